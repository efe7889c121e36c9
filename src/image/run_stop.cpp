/*
 * Makes frequent stop checks cheap: most of the work is one tick comparison, and events are
 * drained only when due.
 */
#include "image/run_stop.h"

#include "engine/named_list.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

constexpr uint32_t kFirstDrainAfter = 100;  // milliseconds
constexpr uint32_t kDrainInterval = 20;

}  // namespace

RunStopCheck::RunStopCheck() : nextDrain_(TickCount() + kFirstDrainAfter) {}

bool RunStopCheck::operator()() {
  const uint32_t now = TickCount();
  // Read as signed, the difference stays right when the tick count wraps.
  if (static_cast<int32_t>(now - nextDrain_) >= 0) {
    nextDrain_ = now + kDrainInterval;
    CurrentPlatform().DrainEvents();
  }
  return ErrorList != nullptr;
}

}  // namespace ombrix
