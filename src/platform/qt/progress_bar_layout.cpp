/*
 * Computes edges, split and label from the canvas size and percent alone.
 */
#include "platform/qt/progress_bar_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace ombrix {

ProgressBarLayout LayOutProgressBar(int width, int height, unsigned percent) {
  ProgressBarLayout bar;
  bar.left = 1;
  bar.top = 1;
  bar.right = width - 2;
  bar.bottom = height;
  // 0xFFFF reads as -1 and becomes 0.
  const int clamped = std::clamp<int>(static_cast<int16_t>(percent & 0xFFFF), 0, 100);
  // Multiplying first keeps the fraction: width 112 at 50 percent gives 1 + 109 * 50 / 100 = 55.
  bar.split = bar.left + (bar.right - bar.left) * clamped / 100;
  bar.textX = static_cast<int>(bar.right * 0.45);
  bar.textY = static_cast<int>(bar.bottom * 0.25);
  char label[16];
  std::snprintf(label, sizeof label, "%2d%%", static_cast<int>(percent & 0xFFFF));
  // The format yields at least three characters: 5 gives " 5%", 100 gives "100".
  bar.text.assign(label, 3);
  return bar;
}

}  // namespace ombrix
