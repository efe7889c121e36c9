#include "platform/console/console_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Whether standard output writes on the terminal of standard error.
bool StdoutOnStderrTerminal() {
  struct stat out, err;
  return isatty(STDOUT_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_rdev == err.st_rdev;
}

bool outputFailed = false;

// All of `text`, unless a stop signal ends a write that waits for a reader
// who reads nothing: the run is stopping, and the rest is let go rather
// than waited for. Any other failure counts against the exit status.
void Put(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      if (interruptRequested) return;
    } else {
      outputFailed = true;
      return;
    }
  }
}

constexpr char kEraseLine[] = "\r\033[K";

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

bool ConsolePlatform::OutputFailed() { return outputFailed; }

void ConsolePlatform::ShowMessage(const std::string& text) {
  if (outputOnBarTerminal_) EraseBar();
  Put(STDOUT_FILENO, text + '\n');
  if (interruptRequested) DrainEvents();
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

bool ConsolePlatform::OpenProgressDialog(void (*)()) {
  barShown_ = StderrIsTerminal();
  outputOnBarTerminal_ = barShown_ && StdoutOnStderrTerminal();
  percent_ = 0;
  text_.clear();
  elapsed_ = "00:00:00";
  shownLine_.clear();
  drawnBefore_ = false;
  barChanged_ = false;
  return true;
}

void ConsolePlatform::CloseProgressDialog() {
  if (barShown_) Put(STDERR_FILENO, kEraseLine);
  barShown_ = false;
  shownLine_.clear();
}

// Lines written to the bar's terminal start at its left edge; the bar comes
// back at a later drain.
void ConsolePlatform::EraseBar() {
  if (shownLine_.empty()) return;
  Put(STDERR_FILENO, kEraseLine);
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
  Put(STDERR_FILENO, kEraseLine + line);
}

int ConsolePlatform::ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) {
  EraseBar();
  std::string listing = "line: " + std::to_string(line) + '\n';
  for (const std::string& text : variableLines) listing += text + '\n';
  Put(STDERR_FILENO, listing);
  if (interruptRequested) DrainEvents();
  return 1;
}

std::string ConsolePlatform::GetOpenFileName(const std::string& title) {
  if (isatty(STDIN_FILENO)) {
    EraseBar();
    Put(STDERR_FILENO, title + ": ");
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
