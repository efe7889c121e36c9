/*
 * Measures a run in milliseconds without the time spent waiting, from a supplied source or a
 * steady timer; waits may nest, and only the outermost one is timed.
 */
#include "app/run_clock.h"

namespace ombrix {

RunClock::RunClock(Source source) : source_(std::move(source)) { steady_.start(); }

qint64 RunClock::Now() const { return source_ ? source_() : steady_.elapsed(); }

void RunClock::Start() {
  start_ = Now();
  waited_ = 0;
  waits_ = 0;
}

void RunClock::BeginWait() {
  if (waits_++ == 0) waitStart_ = Now();
}

void RunClock::EndWait() {
  // An end without a begin is ignored, so the count stays at 0.
  if (waits_ == 0) return;
  if (--waits_ == 0) waited_ += Now() - waitStart_;
}

// A wait still open counts up to now.
qint64 RunClock::WaitingMs() const { return waited_ + (waits_ ? Now() - waitStart_ : 0); }

qint64 RunClock::RunningMs() const { return Now() - start_ - WaitingMs(); }

}  // namespace ombrix
