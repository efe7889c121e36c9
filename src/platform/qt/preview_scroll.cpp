/*
 * Turns scroll requests into positions, and positions into the part of the image to draw, without
 * keeping any state. ScrolledPosition proposes a place and bounds it by ScrollLimit; VisibleSource
 * takes one position per axis and flips the vertical one into bottom-up rows.
 */
#include "platform/qt/preview_scroll.h"

#include <algorithm>
#include <limits>

namespace ombrix {

namespace {
constexpr long long kLineStep = 10;
}  // namespace

int ScrolledPosition(ScrollRequest request, int position, int extent, int client, int thumb) {
  // Wide arithmetic: extents come from image headers and may be near the int limits.
  const long long pos = position, size = extent, page = client;
  long long next = pos;
  switch (request) {
    case ScrollRequest::kLineBack: next = pos > kLineStep ? pos - kLineStep : pos; break;
    case ScrollRequest::kLineForward: next = pos < size - page - kLineStep ? pos + kLineStep : pos; break;
    case ScrollRequest::kPageBack: next = page < pos ? pos - page : 0; break;
    // With extent 500, client 200 and position 150, a whole page no longer fits (150 < 100 fails),
    // so the jump ends at 300. An image smaller than the client gives a negative value here, which
    // the clamp below turns into 0.
    case ScrollRequest::kPageForward: next = pos < size - 2 * page ? pos + page : size - page; break;
    case ScrollRequest::kThumbPosition: next = thumb; break;
    case ScrollRequest::kOther: break;
  }
  return static_cast<int>(std::clamp<long long>(next, 0, ScrollLimit(extent, client)));
}

int ScrollLimit(int extent, int client) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(extent) - client, 0,
                                                std::numeric_limits<int>::max()));
}

bool NeedsScrollBar(int extent, int outerSize) { return extent > outerSize; }

SourceRect VisibleSource(int imageWidth, int imageHeight, int hpos, int vpos, int clientWidth,
                         int clientHeight) {
  const auto shown = [](int extent, int pos, int client) {
    // A negative client size counts as 0, since std::clamp needs its upper bound not to lie below
    // the lower one.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(extent) - pos, 0, std::max(0, client)));
  };
  const int width = shown(imageWidth, hpos, clientWidth);
  const int height = shown(imageHeight, vpos, clientHeight);
  if (width == 0 || height == 0) return {0, 0, 0, 0};
  // For height 100, vpos 10 and 30 lines shown, the row is 60; the top line shown is then row 89.
  return {hpos, imageHeight - vpos - height, width, height};
}

}  // namespace ombrix
