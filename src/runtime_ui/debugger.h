// Breakpoints, stepping and the pixel probe of a run. The debugger watches a
// run through the executor's instruction hook, installed only when it has
// something to watch, and stops it as a Debug statement does: the front end
// shows the stop (Platform::ShowDebugDialog) and, before it lets the stop end
// with Continue, tells the debugger how to go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime_ui/breakpoint_condition.h"
#include "runtime_ui/pixel_probe.h"

namespace ombrix {

enum class ResumeMode {
  kContinue,   // to the next breakpoint
  kStep,       // to the next line that runs
  kStepOut,    // until the current FUNCTION has returned
  kRunToLine,  // to the given line (or an earlier breakpoint)
};

class Debugger {
 public:
  Debugger() = default;
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Script line -> condition text; an empty condition always stops. May be
  // called during a run: a run that has no hook yet watches them from its
  // next stop on (Resume).
  void SetBreakpoints(const std::map<unsigned, std::string>& breakpoints);
  void SetProbe(std::optional<PixelProbe> probe) { probe_ = std::move(probe); }
  const std::optional<PixelProbe>& Probe() const { return probe_; }

  // Around each run, which goes on from its start as from a stop by `mode`
  // (Step or Run to cursor chosen before the run). The hook is installed
  // only for breakpoints, a probe or such a start.
  void BeginRun(ResumeMode mode = ResumeMode::kContinue, unsigned line = 0);
  void EndRun();

  // How the run goes on from the stop under way (a breakpoint, a step, the
  // probe or a Debug statement). Attaches the hook when the run has none and
  // there is something to watch.
  void Resume(ResumeMode mode, unsigned line = 0);

  // Why the run stopped, for the front end: empty at a breakpoint or a step,
  // a condition's error, or the probe's access.
  const std::string& StopNote() const { return stopNote_; }

 private:
  void OnInstruction(int32_t position);
  bool BreakpointHolds(unsigned line);
  void Stop(unsigned line);

  std::map<unsigned, BreakpointCondition> breakpoints_;
  std::vector<uint8_t> breakAt_;  // by line, for the hook
  std::optional<PixelProbe> probe_;
  std::string stopNote_;

  ResumeMode mode_ = ResumeMode::kContinue;
  uint32_t stoppedLine_ = 0;
  unsigned targetLine_ = 0;
  size_t callsAtStop_ = 0;  // step out: the calls under way at the stop
  bool hooked_ = false;
};

}  // namespace ombrix
