// PNG files: read through libspng, which checks the declared size before it
// decodes (png_codec.cpp); written through libdeflate, keeping what the
// format can hold (png_writer.cpp). The writer's quality is its compression
// level, 1 (fastest) to 12 (smallest); any other counts as none.
#pragma once

#include "image/image_formats.h"

namespace ombrix {

// The keyword of the iTXt chunk that holds XMP.
constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";

ImageReadResult ReadPng(ByteSource& source);
bool WritePng(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
