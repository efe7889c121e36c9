// PNG files through libspng. The reader checks the declared size before it
// decodes; the writer keeps what the format can hold (see png_codec.cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadPng(ByteSource& source);
bool WritePng(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
