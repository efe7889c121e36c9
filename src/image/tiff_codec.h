// TIFF files through libtiff. The reader checks the declared size before it
// decodes; the writer keeps what the format can hold (see tiff_codec.cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadTiff(ByteSource& source);
bool WriteTiff(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
