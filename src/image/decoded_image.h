// The image block a decoder of a foreign format fills: sized and checked from
// the declared dimensions before anything is decoded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_read_result.h"

namespace ombrix {

struct DecodedShape {
  uint32_t width;
  uint32_t height;
  uint16_t bitCount;  // 1, 4 or 8 with a colour table, 24, or 32 with alpha
  int32_t pelsPerMeter = 0;
};

// Why no block can be made for the shape (sizes of 0, or past the block
// limit), else null.
const char* ShapeRefusal(const DecodedShape& shape);

// A zero-filled block for the shape (colour table, or alpha masks for 32
// bits), or why there is none: sizes of 0, or past the block limit.
ImageReadResult NewDecodedImage(const DecodedShape& shape);

// Line `y` of the picture, counted from the top.
uint8_t* LineOf(ImageBlock* block, uint32_t y);
void SetTableEntry(ImageBlock* block, uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
void SetGreyTable(ImageBlock* block);

// Sample `index` of a row of samples of `bits` (1, 2, 4, 8 or 16; 16-bit
// ones in this machine's order, as the libraries give them), the first in the
// high bits of a byte.
uint32_t StoredSample(const uint8_t* row, size_t index, unsigned bits);

// A sample of `bits` scaled to 0..255, rounded.
uint8_t SampleTo8Bits(uint32_t value, unsigned bits);

// Red, green or blue from its ink and the black ink (0..top, top no light),
// as other programs turn CMYK into RGB, rounded.
uint32_t LightThroughInks(uint32_t ink, uint32_t black, uint32_t top);

// Dots per inch, or per centimetre, as the header's pixels per metre.
int32_t PelsPerMeter(double dotsPerUnit, bool perCentimetre);

// Frees a block whose decoding failed; returns `result` for convenience.
ImageReadResult Discard(ImageBlock* block, ImageReadResult result);

}  // namespace ombrix
