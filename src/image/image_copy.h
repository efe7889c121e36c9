// Copies of images that live apart from the script's variables: what a live
// run shows in place of a saved file or a closed preview, and the reduced
// images it works on.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

// Fills the empty record `copy` with a new block holding the same bytes as
// `source`'s (one reference, no preview window); false when memory is
// exhausted.
bool CopyImage(const ImageRecord& source, ImageRecord& copy);

// Replaces the image in `image` (its only reference, no preview window yet)
// by one `factor` times smaller in width and height, rounded up, made of every
// factor-th pixel of every factor-th line from the top-left corner, with the
// same header fields, masks and colour table. Images without pixel data stay
// as they are. False, with the image unchanged, when memory is exhausted.
bool ReduceImage(ImageRecord& image, unsigned factor);

// The pixel at `sourceColumn` of `sourceRow` into `targetColumn` of
// `targetRow`, bit for bit; pixels below 8 bits are packed from the high bits
// of each byte down.
void CopyPixel(const uint8_t* sourceRow, uint32_t sourceColumn, uint8_t* targetRow, uint32_t targetColumn,
               uint32_t bitCount);

}  // namespace ombrix
