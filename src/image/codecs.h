// The readers and writers of the formats other than BMP, each through the
// library made for it. Readers check the declared size before decoding;
// writers keep what the format can hold (see each .cpp).
#pragma once

#include "image/image_formats.h"

namespace ombrix {

ImageReadResult ReadPng(ByteSource& source);
bool WritePng(const ImageRecord& image, int quality, EncodedFile& file);

ImageReadResult ReadJpeg(ByteSource& source);
bool WriteJpeg(const ImageRecord& image, int quality, EncodedFile& file);

ImageReadResult ReadTiff(ByteSource& source);
bool WriteTiff(const ImageRecord& image, int quality, EncodedFile& file);

ImageReadResult ReadWebp(ByteSource& source);
bool WriteWebp(const ImageRecord& image, int quality, EncodedFile& file);

}  // namespace ombrix
