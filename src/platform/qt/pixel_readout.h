// What a preview tells about the pixel under the pointer: its place and
// colour as the pixel built-ins read them, with the palette index of
// indexed images and the alpha of images that carry it.
#pragma once

#include <QString>

#include "image/image_record.h"

namespace ombrix {

// "x=3 y=2  r=0 g=0 b=200", then "  index 7" and "  alpha 128" where they
// apply and, for a loaded photo, "  orientation 6 turned upright, ICC
// profile"; empty outside the image or for an image without pixel data.
QString PixelReadout(const ImageRecord& image, int x, int y);

// The context-menu command that sets the probe on pixel x, y.
QString ProbeCommandText(int x, int y);

}  // namespace ombrix
