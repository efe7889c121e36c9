/*
 * Settles the thread count: a set count wins, then the environment, then the processor affinity.
 * Until one is set, each ThreadCount call reads the environment again.
 */
#include "engine/thread_count.h"

#include <sched.h>

#include <cstdlib>

namespace ombrix {

namespace {

unsigned chosen = 0;

unsigned FromEnvironment() {
  unsigned count;
  if (const char* text = std::getenv("OMBRIX_THREADS"); text && ReadThreadCount(text, count)) return count;
  // The processors the process may run on.
  cpu_set_t set;
  const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return processors < 1 ? 1 : processors < static_cast<int>(kMaxThreads) ? static_cast<unsigned>(processors) : kMaxThreads;
}

}  // namespace

bool ReadThreadCount(const char* text, unsigned& count) {
  unsigned long value = 0;
  for (const char* digit = text; *digit; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    value = value * 10 + static_cast<unsigned>(*digit - '0');
    // Tested at each digit, so value never passes 256 * 10 + 9 = 2569 and long input can't
    // overflow it.
    if (value > kMaxThreads) return false;
  }
  // Empty text and zero fail too; count is written only on success.
  if (!*text || value < 1) return false;
  count = static_cast<unsigned>(value);
  return true;
}

unsigned ThreadCount() { return chosen ? chosen : FromEnvironment(); }

void SetThreadCount(unsigned count) { chosen = count < kMaxThreads ? count : kMaxThreads; }

}  // namespace ombrix
