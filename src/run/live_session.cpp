/*
 * Runs a script on the live platform in place of the current one, then puts the former platform
 * and exit flag back. The time measured and the reduction reached feed the choice of reduction for
 * the next run.
 */
#include "run/live_session.h"

#include "engine/named_list.h"
#include "engine/run_mode.h"
#include "engine/run_state.h"
#include "image/save_stand_ins.h"
#include "run/run_script.h"

namespace ombrix {

LiveSession::LiveSession(LivePlatform::Output output) : platform_(std::move(output)) {}

LiveRunResult LiveSession::Run(char* text, unsigned reduction, LiveImageBound bound) {
  LiveRunResult result;
  if (ScriptRunActive()) return result;
  result.ran = true;
  result.reduction = reduction;
  Platform& before = CurrentPlatform();
  platform_.BeginRun(before);
  SetPlatform(&platform_);
  // EXIT's flag would close the window after the next normal run.
  const bool exitBefore = ExitFlag;
  running_ = true;
  stopRequested_ = false;
  const uint32_t start = TickCount();
  {
    const LiveRunMode mode(reduction, bound);
    const LiveLoads::InUse loads(loads_);
    result.line = RunScript(text, &result.message);
    result.reduction = LargestLiveReduction();
    ReleaseSaveStandIns();
  }
  result.milliseconds = TickCount() - start;
  running_ = false;
  ExitFlag = exitBefore;
  result.stopped = stopRequested_;
  const bool completed = !result.stopped && result.message == kEndMessage;
  platform_.EndRun(completed);
  // A run the next keystroke stopped, or a line half typed, tells nothing
  // of the files the script loads.
  if (completed) loads_.EndRun();
  SetPlatform(&before);
  return result;
}

void LiveSession::Stop() {
  // RunningFlag falls before running_ does, so a stop arriving in the run's last drain of events
  // is ignored and the run can still count as completed.
  if (!running_ || !RunningFlag || stopRequested_) return;
  stopRequested_ = true;
  ReportError("%s", kStoppedMessage);
}

unsigned NextLiveReduction(const LiveRunResult& previous) {
  const uint64_t ms = previous.milliseconds;
  if (!previous.ran || (previous.stopped && ms < kLiveRunBudgetMs)) return previous.reduction;
  // Time is taken to grow with the pixel count, the inverse square of the reduction. After 45 ms
  // at reduction 2, full size is estimated at 180 ms; that is over the 150 ms allowed for growing,
  // so 2 stays. After 400 ms at 1, reduction 2 is estimated at 100 ms and is chosen.
  const uint64_t fullSize = ms * previous.reduction * previous.reduction;
  for (uint64_t reduction = 1; reduction < kLargestLiveReduction; reduction *= 2) {
    const uint64_t estimate = fullSize / (reduction * reduction);
    const uint64_t allowed = reduction < previous.reduction ? kLiveRunBudgetMs * 3 / 4 : kLiveRunBudgetMs;
    if (estimate <= allowed) return static_cast<unsigned>(reduction);
  }
  return kLargestLiveReduction;
}

}  // namespace ombrix
