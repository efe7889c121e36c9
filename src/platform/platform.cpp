#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ombrix {

namespace {
Platform* current = nullptr;
}  // namespace

Platform& CurrentPlatform() {
  if (!current) {
    // A program that asks before installing its own: a mistake of the program.
    std::fputs("Ombrix: no platform installed\n", stderr);
    std::abort();
  }
  return *current;
}

Platform* SetPlatform(Platform* platform) {
  Platform* const before = current;
  current = platform;
  return before;
}

uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits; unsigned subtraction still gives the elapsed time across a
  // wrap.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace ombrix
