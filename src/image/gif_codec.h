// GIF files through giflib: the first frame as the canvas shows it, its
// palette kept, its transparent index as alpha; images of 8 bits or fewer
// written (see gif_codec.cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadGif(ByteSource& source);
bool WriteGif(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
