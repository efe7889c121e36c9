#include "runtime_ui/debugger.h"

#include "engine/executor.h"
#include "engine/run_state.h"
#include "runtime_ui/debug_listing.h"

namespace ombrix {

namespace {

// Calls under way: each holds its return index on the operand stack, or in
// the return stack while its RETURN is being computed.
size_t PendingCalls() {
  size_t calls = ReturnDepth;
  for (const StackWord* word = OperandStack; word != StackPointer; ++word) calls += IsReturnIndex(*word);
  return calls;
}

}  // namespace

Debugger::~Debugger() {
  if (hooked_) SetInstructionHook(nullptr);
}

// A condition that stays as it was keeps its code: one set again at every
// stop of a run is compiled once.
void Debugger::SetBreakpoints(const std::map<unsigned, std::string>& breakpoints) {
  std::map<unsigned, BreakpointCondition> kept;
  breakAt_.assign(breakpoints.empty() ? 0 : breakpoints.rbegin()->first + 1, 0);
  for (const auto& [line, condition] : breakpoints) {
    const auto old = breakpoints_.find(line);
    if (old != breakpoints_.end() && old->second.Text() == condition) kept.emplace(line, std::move(old->second));
    else kept.emplace(line, BreakpointCondition(condition));
    breakAt_[line] = 1;
  }
  breakpoints_ = std::move(kept);
}

void Debugger::BeginRun(ResumeMode mode, unsigned line) {
  // Before the first instruction no FUNCTION is under way to step out of.
  mode_ = mode == ResumeMode::kStepOut ? ResumeMode::kContinue : mode;
  stoppedLine_ = 0;  // no line of the script: a step stops at the first that runs
  targetLine_ = line;
  stopNote_.clear();
  for (auto& [at, condition] : breakpoints_) condition.Reset();
  hooked_ = !breakpoints_.empty() || probe_ || mode_ != ResumeMode::kContinue;
  SetInstructionHook(hooked_ ? InstructionHook([this](int32_t position) { OnInstruction(position); })
                             : InstructionHook());
}

void Debugger::EndRun() {
  SetInstructionHook(nullptr);
  hooked_ = false;
  mode_ = ResumeMode::kContinue;
}

void Debugger::Resume(ResumeMode mode, unsigned line) {
  mode_ = mode;
  stoppedLine_ = InstructionLines[CurrentPosition];
  targetLine_ = line;
  if (mode == ResumeMode::kStepOut) {
    // In the main part no call is under way and the run simply goes on.
    callsAtStop_ = PendingCalls();
    if (callsAtStop_ == 0) mode_ = ResumeMode::kContinue;
  }
  // Breakpoints or a probe set at the stop are watched from here on.
  if (mode_ == ResumeMode::kContinue && !hooked_ && breakpoints_.empty() && !probe_) return;
  if (!hooked_) {
    hooked_ = true;
    SetInstructionHook([this](int32_t position) { OnInstruction(position); });
    AttachHookToRun();
  }
}

// A line counts as reached at an instruction that begins its run of
// instructions in the table: a call returning into the middle of a line
// does not reach it again.
void Debugger::OnInstruction(int32_t position) {
  const uint32_t line = InstructionLines[position];
  const bool lineStart = position == 0 || InstructionLines[position - 1] != line;
  bool stop = false;
  switch (mode_) {
    case ResumeMode::kContinue: break;
    case ResumeMode::kStep: stop = lineStart || line != stoppedLine_; break;
    case ResumeMode::kStepOut: stop = PendingCalls() < callsAtStop_; break;
    case ResumeMode::kRunToLine: stop = lineStart && line == targetLine_; break;
  }
  stopNote_.clear();
  if (!stop && lineStart && line < breakAt_.size() && breakAt_[line]) stop = BreakpointHolds(line);
  if (const char* access = !stop && probe_ ? ProbedPixelAccess(*probe_, position) : nullptr) {
    stop = true;
    stopNote_ = std::string(access) + " at the probe's pixel " + std::to_string(probe_->x) + ", " +
                std::to_string(probe_->y) + " of " + probe_->image;
  }
  if (stop) Stop(line);
}

bool Debugger::BreakpointHolds(unsigned line) {
  const auto found = breakpoints_.find(line);
  if (found == breakpoints_.end() || found->second.Text().empty()) return true;
  std::string error;
  const bool holds = found->second.Holds(line, error);
  if (!error.empty()) stopNote_ = "Condition " + found->second.Text() + ": " + error;
  return holds;
}

void Debugger::Stop(unsigned line) {
  mode_ = ResumeMode::kContinue;
  StopAtLine(line);
}

}  // namespace ombrix
