// JPEG files through libjpeg-turbo. The reader checks the declared size before it
// decodes; the writer keeps what the format can hold (see jpeg_codec.cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadJpeg(ByteSource& source);
bool WriteJpeg(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
