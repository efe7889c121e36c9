// Geometry and label of the progress bar, for a canvas of width x height
// pixels. Rectangles run from their left/top edge up to, not including, their
// right/bottom edge.
#pragma once

#include <string>

namespace ombrix {

struct ProgressBarLayout {
  int left, top, right, bottom;  // the inner area
  int split;                     // gray from left to split, white from split to right
  int textX, textY;              // top-left corner of the label
  std::string text;              // the first three characters of "%2d%%"
};

// `percent` is the 16-bit value as stored: the label shows it as it is, the
// bar reads it as signed and clamps it to 0 ... 100.
ProgressBarLayout LayOutProgressBar(int width, int height, unsigned percent);

}  // namespace ombrix
