// The executor's loop without a hook: threaded over the step table that
// fusion.h describes, built for the compiled table when the loop starts.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/fusion.h"
#include "engine/run_state.h"
#include "platform/platform.h"

namespace ombrix {

// Runs from CurrentPosition until a message is reported, as ExecuteProgram
// describes; CurrentPosition and StackPointer are left where the run stopped.
void RunThreaded(Platform& platform);

// Beyond the step table's steps, the addresses of a step table's entry can
// be the NEXT of a loop that runs its passes on several threads, and the end
// of such a pass.
constexpr StepId kParallelNextStep = static_cast<StepId>(kStepCount);
constexpr StepId kPassEndStep = static_cast<StepId>(kStepCount + 1);
constexpr size_t kLabelCount = kStepCount + 2;

// Where a run of the threaded loop starts and what it reached. RunLane runs
// one pass of a parallel loop on the calling thread's own run state, through
// `code` (the step address of every entry, the pass end at the loop's NEXT).
struct StepLane {
  void* const* code;
  int32_t pc;
  StackWord* sp;
  unsigned countdown;
  const std::atomic<bool>* cancel;  // read at every expired countdown of a pass
  uint64_t executed;                // instructions, added to at the pass end
  enum Outcome { kReported, kPassEnded, kCancelled } outcome;
};

void RunLane(StepLane& lane);

}  // namespace ombrix
