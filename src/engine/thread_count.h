// How many threads the passes of a loop may run on.
#pragma once

namespace ombrix {

constexpr unsigned kMaxThreads = 256;

// The count set last, else OMBRIX_THREADS when it holds a number from 1,
// else the machine's processors.
unsigned ThreadCount();

// 0 goes back to the environment's count (ombrix-run --threads sets one).
void SetThreadCount(unsigned count);

// A count as OMBRIX_THREADS and --threads give it: digits, 1 to kMaxThreads.
bool ReadThreadCount(const char* text, unsigned& count);

}  // namespace ombrix
