/*
 * Holds the installed platform by a pointer it never frees, and derives ticks from a steady clock.
 */
#include "platform/platform.h"

#include <chrono>

#include "platform/console/console_platform.h"

namespace ombrix {

namespace {
Platform* current = nullptr;
}  // namespace

Platform& CurrentPlatform() {
  static ConsolePlatform console;
  return current ? *current : console;
}

void SetPlatform(Platform* platform) { current = platform; }

uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits; unsigned subtraction still gives the elapsed time across a
  // wrap.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace ombrix
