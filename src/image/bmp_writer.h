// The BMP file SAVEIMAGE writes: a 14-byte file header, the image's 40 header
// bytes as they stand, what follows them in the block in place of a colour
// table, and the rows. An image with alpha gets a V5 header with its four
// masks instead, which other programs read with its transparency.
#pragma once

#include "image/image_formats.h"

namespace ombrix {

// False for an image without pixel data. The file's parts point into the
// image block; the quality is not used.
bool WriteBmpFile(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
