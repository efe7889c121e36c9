// Whether the run under way is a live one: started by the editor while the
// script is being typed, it must change nothing outside the program (no file
// written, no clipboard taken or filled, no dialog, no close) and may work on
// reduced copies of the images it loads.
#pragma once

namespace ombrix {

bool IsLiveRun();

// 1 for full-size images; 2 or 4 when a live run loads every image at that
// fraction of its width and height.
unsigned LiveImageReduction();

// The runs made while one of these lives are live ones.
class LiveRunMode {
 public:
  explicit LiveRunMode(unsigned imageReduction);
  ~LiveRunMode();
  LiveRunMode(const LiveRunMode&) = delete;
  LiveRunMode& operator=(const LiveRunMode&) = delete;
};

}  // namespace ombrix
