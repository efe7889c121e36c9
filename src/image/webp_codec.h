// WebP files through libwebp. The reader checks the declared size before it
// decodes; the writer keeps what the format can hold (see webp_codec.cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadWebp(ByteSource& source);
bool WriteWebp(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
