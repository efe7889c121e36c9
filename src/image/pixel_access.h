// Single pixels and colour-table entries of an image, as the pixel and palette
// built-ins see them. Coordinates wrap: column x mod width, line y mod height,
// line 0 at the top of the picture.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

// True for images with pixel data at 1, 4, 8 or 24 bits; the pixel built-ins
// leave every other image alone.
bool HasPixelAccess(const ImageRecord& image);

// The stored value: 0/1, 0..15, 0..255, or red + 256 green + 65536 blue.
uint32_t ReadPixelValue(const ImageRecord& image, uint32_t x, uint32_t y);
void WritePixelValue(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t value);

// As an RGB word: 1-bit pixels are black or white, indexed ones the colour of
// their table entry.
uint32_t ReadPixelColour(const ImageRecord& image, uint32_t x, uint32_t y);
// 1-bit pixels take light or dark from the red byte, indexed ones the nearest
// table entry.
void WritePixelColour(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t rgb);

// Table entries outside the usable table read black and are not written.
uint32_t ReadTableEntry(const ImageRecord& image, int32_t index);
void WriteTableEntry(const ImageRecord& image, int32_t index, uint32_t rgb);

// The lowest index at the smallest distance |dr| + |dg| + |db|.
uint32_t NearestTableEntry(const ImageRecord& image, uint32_t rgb);

}  // namespace ombrix
