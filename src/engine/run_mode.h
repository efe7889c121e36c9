// Whether the run under way is a live one: started by the editor while the
// script is being typed, it must change nothing outside the program (no file
// written, no clipboard taken or filled, no dialog, no close) and may work on
// reduced copies of the images it loads.
#pragma once

#include <cstdint>

namespace ombrix {

bool IsLiveRun();

// The largest image a live run works on, in pixels: that of the place its
// result shows in. 0 for no bound.
struct LiveImageBound {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The factor a live run loads a `width` x `height` image at: its reduction,
// or the smallest power of two above it that brings the image within the
// bound; 1 outside live runs.
unsigned LiveReductionFor(uint32_t width, uint32_t height);
// The largest factor an image of the live run under way was loaded at: its
// reduction when none went below it.
unsigned LargestLiveReduction();

// The runs made while one of these lives are live ones, loading images
// `imageReduction` (1, 2, 4, ...) times smaller, or more to fit `bound`.
class LiveRunMode {
 public:
  explicit LiveRunMode(unsigned imageReduction, LiveImageBound bound = {});
  ~LiveRunMode();
  LiveRunMode(const LiveRunMode&) = delete;
  LiveRunMode& operator=(const LiveRunMode&) = delete;
};

}  // namespace ombrix
