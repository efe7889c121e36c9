// HEIF (HEIC) and AVIF files through libheif and the decoders Debian gives
// it: the primary image, turned by the file's rotation and mirror unless
// --keep-orientation (see heif_codec.cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadHeif(ByteSource& source);

}  // namespace ombrix
