// CREATEIMAGE: a new image block with a grey colour table and zero pixels.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

enum class NewImageStatus {
  kMade,
  kUnsupportedBitCount,  // made all the same, without pixel data
  kInvalidSize,          // width or height below 1; nothing made
  kNoMemory,             // too large for the format, or no memory; nothing made
};

// Marks a 32-bit block as holding alpha: the standard masks after its header.
void SetAlphaLayout(uint8_t* block);

// Fills the empty record `image` with a new width x height image.
NewImageStatus MakeNewImage(int32_t width, int32_t height, int32_t bitCount, ImageRecord& image);

}  // namespace ombrix
