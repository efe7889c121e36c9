/*
 * Runs one job at a time on the calling thread and a set of pool threads that grows on demand. Run
 * publishes the job and its lane count, then raises a generation number that the threads in Serve
 * watch; the caller works as lane 0 and then polls a countdown. Calls must not overlap or nest,
 * since there is one job slot and Run changes the thread list without the lock.
 */
#include "engine/worker_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ombrix {

namespace {

inline void Pause() {
#if defined(__x86_64__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins before sleeping: the jobs of a loop over the lines of an image follow
// each other within microseconds.
constexpr int kSpins = 1 << 15;

class Pool {
 public:
  unsigned Run(unsigned lanes, const std::function<void(unsigned)>& job, const std::function<void()>& waiting) {
    while (threads_.size() + 1 < lanes) {
      try {
        threads_.emplace_back([this, lane = static_cast<unsigned>(threads_.size() + 1)] { Serve(lane); });
      } catch (const std::system_error&) {
        // Growth stops for this call only: lanes is cut to the threads that exist, and a later
        // call that wants more tries again.
        break;
      }
    }
    if (threads_.size() + 1 < lanes) lanes = static_cast<unsigned>(threads_.size() + 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      lanes_ = lanes;
      // Threads without a lane in this job count too, because Serve decrements this whether or not
      // it ran the job.
      remaining_.store(static_cast<unsigned>(threads_.size()), std::memory_order_relaxed);
      generation_.fetch_add(1, std::memory_order_release);
    }
    // A thread raises sleepers_ under mutex_. If it locked before the block above, its count is
    // visible here; if after, its wait predicate sees the new generation and it does not sleep.
    if (sleepers_.load(std::memory_order_relaxed)) wake_.notify_all();
    job(0);
    auto last = std::chrono::steady_clock::now();
    for (int spin = 0; remaining_.load(std::memory_order_acquire) != 0; ++spin) {
      if (spin < kSpins) {
        Pause();
        continue;
      }
      std::this_thread::yield();
      const auto now = std::chrono::steady_clock::now();
      if (now - last >= std::chrono::milliseconds(1)) {
        last = now;
        waiting();
      }
    }
    return lanes;
  }

 private:
  void Serve(unsigned lane) {
    uint64_t seen = 0;
    for (;;) {
      uint64_t generation;
      for (int spin = 0; (generation = generation_.load(std::memory_order_acquire)) == seen; ++spin) {
        if (spin < kSpins) {
          Pause();
          continue;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1, std::memory_order_relaxed);
        wake_.wait(lock, [&] { return generation_.load(std::memory_order_relaxed) != seen; });
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        spin = 0;
      }
      seen = generation;
      if (lane < lanes_) (*job_)(lane);
      remaining_.fetch_sub(1, std::memory_order_acq_rel);
    }
  }

  // Serve never returns, so these threads stay joinable, and destroying the vector would call
  // std::terminate.
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<uint64_t> generation_{0};
  std::atomic<unsigned> remaining_{0};
  std::atomic<unsigned> sleepers_{0};
  const std::function<void(unsigned)>* job_ = nullptr;
  unsigned lanes_ = 0;
};

}  // namespace

unsigned RunOnLanes(unsigned lanes, const std::function<void(unsigned)>& job, const std::function<void()>& waiting) {
  // Lives as long as the process: its threads wait in it until the end.
  static Pool* const pool = new Pool;
  return pool->Run(lanes, job, waiting);
}

}  // namespace ombrix
