// The readers and writers of the formats beyond BMP, with the libraries they
// need. A program either links them in or loads them as a module at the
// first file that needs them, so that a run of BMP files alone never pays
// for loading those libraries.
#pragma once

#include <string>

#include "image/image_formats.h"

namespace ombrix {

struct CodecFunctions {
  ImageReadResult (*read)(ByteSource& source);
  bool (*write)(const ImageRecord& image, int quality, EncodedFile& file);  // null: not written
};

struct ForeignCodecs {
  CodecFunctions png, jpeg, tiff, webp, gif;
  CodecFunctions heif;  // reads only
};

// Called by the codecs themselves as the program starts or the module loads.
void ProvideCodecs(const ForeignCodecs* codecs);

// The codecs, the module loaded if need be; null with `reason` when it
// cannot be.
const ForeignCodecs* Codecs(std::string& reason);

}  // namespace ombrix
