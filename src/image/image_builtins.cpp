// Placeholder image built-ins: they keep the stack discipline and report that
// no image is available.
#include "engine/handlers.h"
#include "engine/values.h"

namespace ombrix {

namespace {

void Drop(int count) {
  while (count--) PopNode();
}

void NoImage(int popped, bool pushesResult) {
  Drop(popped);
  ReportError("Error: Empty image");
  if (pushesResult) {
    NamedNode* result = CurrentOperand().node;
    PushNode(result);
  }
}

}  // namespace

void OpCreateImage() { NoImage(3, true); }
void OpLoadImage() { NoImage(1, true); }
void OpSaveImage() { NoImage(2, false); }
void OpGetPixel() { NoImage(3, true); }
void OpSetPixel() { NoImage(4, false); }
void OpGetPixelVal() { NoImage(3, true); }
void OpSetPixelVal() { NoImage(4, false); }
void OpGetPalette() { NoImage(2, true); }
void OpSetPalette() { NoImage(3, false); }
void OpPreview() { NoImage(6, false); }

}  // namespace ombrix
