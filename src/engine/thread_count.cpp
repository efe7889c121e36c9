#include "engine/thread_count.h"

#include <cstdlib>
#include <thread>

namespace ombrix {

namespace {

constexpr unsigned kMaxThreads = 256;

unsigned chosen = 0;

unsigned FromEnvironment() {
  if (const char* text = std::getenv("OMBRIX_THREADS")) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(text, &end, 10);
    if (*text && !*end && count >= 1) return count < kMaxThreads ? static_cast<unsigned>(count) : kMaxThreads;
  }
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : processors < kMaxThreads ? processors : kMaxThreads;
}

}  // namespace

unsigned ThreadCount() { return chosen ? chosen : FromEnvironment(); }

void SetThreadCount(unsigned count) { chosen = count < kMaxThreads ? count : kMaxThreads; }

}  // namespace ombrix
