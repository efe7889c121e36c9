#include "platform/console/console_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace ombrix {

namespace {

volatile std::sig_atomic_t interruptRequested = 0;
void (*interruptReport)() = nullptr;

void OnInterrupt(int) { interruptRequested = 1; }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace

void ConsolePlatform::InstallInterruptHandler(void (*onInterrupt)()) {
  interruptReport = onInterrupt;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;  // the second Ctrl+C gets the default: the end
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void ConsolePlatform::ShowMessage(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ConsolePlatform::DrainEvents() {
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
  percent_ = 0;
  text_.clear();
  elapsed_ = "00:00:00";
  return true;
}

void ConsolePlatform::CloseProgressDialog() {
  if (barShown_) std::fputs("\r\033[K", stderr);
  barShown_ = false;
}

void ConsolePlatform::SetProgressElapsed(const std::string& hhmmss) {
  elapsed_ = hhmmss;
  RedrawBar();
}

void ConsolePlatform::SetProgressText(const std::string& text) {
  text_ = text;
  RedrawBar();
}

void ConsolePlatform::DrawProgressBar(unsigned percent, bool) {
  percent_ = percent;
  RedrawBar();
}

void ConsolePlatform::RedrawBar() {
  if (!barShown_) return;
  constexpr int kWidth = 30;
  // The stored percent is the low 16 bits of the script's value.
  const int percent = static_cast<int16_t>(percent_);
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  std::fprintf(stderr, "\r\033[K%s [%s%s] %3d%% %s", text_.c_str(), std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), percent, elapsed_.c_str());
  std::fflush(stderr);
}

int ConsolePlatform::ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) {
  std::fprintf(stderr, "line: %u\n", line);
  for (const std::string& text : variableLines) std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  return 1;
}

std::string ConsolePlatform::GetOpenFileName(const std::string& title) {
  if (isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s: ", title.c_str());
    std::fflush(stderr);
  }
  std::string line;
  if (!std::getline(std::cin, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace ombrix
