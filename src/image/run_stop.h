// Long loads and saves ask this as they go, so that Ctrl+C or Stop! ends them
// promptly rather than at the next instruction.
#pragma once

#include <cstdint>

namespace ombrix {

// One check per load or save. Once the operation has taken a while it lets
// the platform handle its events (every few milliseconds), so that a quick
// one never drains; it says whether the run is to stop.
class RunStopCheck {
 public:
  RunStopCheck();
  bool operator()();

 private:
  uint32_t nextDrain_;
};

}  // namespace ombrix
