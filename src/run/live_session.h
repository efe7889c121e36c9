// Live runs: the editor runs the script again whenever it changes, each run
// a live one (engine/run_mode.h) on the live platform, so that it changes
// nothing outside the program and its windows stay in place from one run to
// the next.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run_mode.h"
#include "image/live_loads.h"
#include "run/live_platform.h"

namespace ombrix {

struct LiveRunResult {
  bool ran = false;      // false when another run was under way and nothing ran
  bool stopped = false;  // stopped by Stop(): the result says nothing about the script
  std::string message;   // the message that ended the run ("End" included)
  unsigned line = 0;     // its script line, 0 for none
  unsigned reduction = 1;  // the largest an image was loaded reduced by
  uint32_t milliseconds = 0;  // compiling and running
};

class LiveSession {
 public:
  // Messages, progress texts and Debug listings go to `output`; windows show
  // on the platform current when a run starts.
  explicit LiveSession(LivePlatform::Output output);

  // Compiles and runs the zero-terminated, writable `text` as a live run whose
  // images load reduced by `reduction` (1, 2, 4, ...) or more, to fit
  // `bound`. A file loaded again, unchanged since the last run that loaded
  // it, is not decoded again. Nothing runs while another run is under way. A run that ends with "End" shows its results and closes
  // the windows it no longer uses; any other end keeps the last results on
  // screen.
  LiveRunResult Run(char* text, unsigned reduction, LiveImageBound bound = {});

  // Stops the live run under way at its next instruction, the way Stop! does.
  void Stop();
  bool Running() const { return running_; }

  // Closes every window kept from earlier runs and lets go of the images
  // they loaded (not during a run).
  void CloseWindows() {
    platform_.CloseWindows();
    loads_.Clear();
  }
  size_t KeptWindowCount() const { return platform_.KeptWindowCount(); }

 private:
  LivePlatform platform_;
  LiveLoads loads_;
  bool running_ = false;
  bool stopRequested_ = false;
};

// The reduction for the next live run: the largest image size (1 before 2
// before 4 and on, down to 1/kLargestLiveReduction) whose run, estimated from the previous one at its reduction,
// stays within the budget; a run stopped before the budget was spent tells
// nothing, and the reduction stays. Growing needs a clear margin, so that a
// run near the budget does not swing between two sizes.
constexpr uint32_t kLiveRunBudgetMs = 200;
constexpr unsigned kLargestLiveReduction = 32;
unsigned NextLiveReduction(const LiveRunResult& previous);

}  // namespace ombrix
