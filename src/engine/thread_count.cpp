#include "engine/thread_count.h"

#include <cstdlib>
#include <thread>

namespace ombrix {

namespace {

unsigned chosen = 0;

unsigned FromEnvironment() {
  unsigned count;
  if (const char* text = std::getenv("OMBRIX_THREADS"); text && ReadThreadCount(text, count)) return count;
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : processors < kMaxThreads ? processors : kMaxThreads;
}

}  // namespace

bool ReadThreadCount(const char* text, unsigned& count) {
  unsigned long value = 0;
  for (const char* digit = text; *digit; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    value = value * 10 + static_cast<unsigned>(*digit - '0');
    if (value > kMaxThreads) return false;
  }
  if (!*text || value < 1) return false;
  count = static_cast<unsigned>(value);
  return true;
}

unsigned ThreadCount() { return chosen ? chosen : FromEnvironment(); }

void SetThreadCount(unsigned count) { chosen = count < kMaxThreads ? count : kMaxThreads; }

}  // namespace ombrix
