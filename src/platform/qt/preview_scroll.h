// Scrolling and source arithmetic of a preview window, in image pixels. A
// scroll position is the image column (or line, counted from the top) shown at
// the top-left corner of the client area.
#pragma once

namespace ombrix {

enum class ScrollRequest { kLineBack, kLineForward, kPageBack, kPageForward, kThumbPosition, kOther };

// The position after `request` from `position`, along a bar whose image extent
// is `extent` and client size `client`; `thumb` is where a thumb drag ended.
// The result stays within 0 ... ScrollLimit.
int ScrolledPosition(ScrollRequest request, int position, int extent, int client, int thumb);

// The largest scroll position: extent - client, 0 when the image fits.
int ScrollLimit(int extent, int client);

// A window gets a scroll bar along an axis when the image is larger than the
// window's outer size there.
bool NeedsScrollBar(int extent, int outerSize);

// The part of the image that shows in the client area: `width` x `height`
// pixels from `column`, whose lowest line is block row `row` (rows are stored
// bottom line first). Empty when the image does not reach the client area.
struct SourceRect {
  int column;
  int row;
  int width;
  int height;
};
SourceRect VisibleSource(int imageWidth, int imageHeight, int hpos, int vpos, int clientWidth,
                         int clientHeight);

}  // namespace ombrix
