#include "platform/console/console_platform.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "io/atomic_file.h"

namespace ombrix {

namespace {

volatile std::sig_atomic_t interruptRequested = 0;
void (*interruptReport)() = nullptr;

// The first Ctrl+C, SIGTERM or SIGHUP asks the run to stop (a save in
// progress then removes its temporary file); a second one ends the process
// at once, without leaving that file behind.
volatile std::sig_atomic_t stopSignals = 0;

void OnStopSignal(int signal) {
  if (stopSignals == 0) {
    stopSignals = 1;
    interruptRequested = 1;
    return;
  }
  RemovePendingTemporaryFile();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace

void ConsolePlatform::InstallInterruptHandler(void (*onInterrupt)()) {
  interruptReport = onInterrupt;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // Past a file-size limit a write then fails, and the save says so.
  std::signal(SIGXFSZ, SIG_IGN);
}

void ConsolePlatform::ShowMessage(const std::string& text) {
  if (outputOnBarTerminal_) EraseBar();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ConsolePlatform::DrainEvents() {
  RedrawBar();
  if (!interruptRequested) return;
  interruptRequested = 0;
  if (interruptReport) interruptReport();
}

void ConsolePlatform::WaitForEvents() {
  DrainEvents();
  usleep(10000);
}

bool ConsolePlatform::OpenProgressDialog() {
  barShown_ = StderrIsTerminal();
  outputOnBarTerminal_ = barShown_ && StdoutIsTerminal();
  percent_ = 0;
  text_.clear();
  elapsed_ = "00:00:00";
  shownLine_.clear();
  drawnBefore_ = false;
  barChanged_ = false;
  return true;
}

void ConsolePlatform::CloseProgressDialog() {
  if (barShown_) std::fputs("\r\033[K", stderr);
  barShown_ = false;
  shownLine_.clear();
}

// Lines written to the bar's terminal start at its left edge; the bar comes
// back at a later drain.
void ConsolePlatform::EraseBar() {
  if (shownLine_.empty()) return;
  std::fputs("\r\033[K", stderr);
  shownLine_.clear();
  barChanged_ = true;
}

// The bar is drawn at the drains: one line for a whole update, however many
// parts of it changed.
void ConsolePlatform::SetProgressElapsed(const std::string& hhmmss) {
  elapsed_ = hhmmss;
  barChanged_ = true;
}

void ConsolePlatform::SetProgressText(const std::string& text) {
  text_ = text;
  barChanged_ = true;
}

void ConsolePlatform::DrawProgressBar(unsigned percent, bool) {
  percent_ = percent;
  barChanged_ = true;
}

void ConsolePlatform::RedrawBar() {
  constexpr uint32_t kRedrawInterval = 100;  // milliseconds: at most 10 lines a second
  if (!barShown_ || !barChanged_) return;
  const uint32_t now = TickCount();
  if (drawnBefore_ && now - drawnAt_ < kRedrawInterval) return;
  barChanged_ = false;
  constexpr int kWidth = 30;
  // The stored percent is the low 16 bits of the script's value.
  const int percent = static_cast<int16_t>(percent_);
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "] %3d%% ", percent);
  const std::string line = text_ + " [" + std::string(filled, '#') + std::string(kWidth - filled, '.') + numbers + elapsed_;
  if (line == shownLine_) return;
  shownLine_ = line;
  drawnAt_ = now;
  drawnBefore_ = true;
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
}

int ConsolePlatform::ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) {
  EraseBar();
  std::fprintf(stderr, "line: %u\n", line);
  for (const std::string& text : variableLines) std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  return 1;
}

std::string ConsolePlatform::GetOpenFileName(const std::string& title) {
  if (isatty(STDIN_FILENO)) {
    EraseBar();
    std::fprintf(stderr, "%s: ", title.c_str());
    std::fflush(stderr);
  }
  // The script keeps what a STRING holds of it; the bound keeps endless input
  // from filling the memory.
  std::string name = input_.ReadLine(PATH_MAX, interruptRequested);
  // A wait ended by Ctrl+C stops the run here, before the script goes on
  // with an empty name.
  if (interruptRequested) DrainEvents();
  return name;
}

}  // namespace ombrix
