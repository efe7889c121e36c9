// Single pixels and colour-table entries of an image, as the pixel and palette
// built-ins see them. Coordinates wrap: column x mod width, line y mod height,
// line 0 at the top of the picture.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

// True for images with pixel data at 1, 2, 4, 8, 16, 24 or 32 bits; the pixel
// built-ins leave every other image alone.
bool HasPixelAccess(const ImageRecord& image);

struct PixelPlace {
  uint8_t* row;
  uint32_t column;
  uint16_t bitCount;
};

// Divides only for coordinates outside the image.
inline uint32_t Wrap(uint32_t coordinate, uint32_t size) { return coordinate < size ? coordinate : coordinate % size; }

// Where pixel (x, y) of an image with pixel access lies.
inline PixelPlace Locate(const ImageRecord& image, uint32_t x, uint32_t y) {
  const BitmapInfoHeader& header = *HeaderOf(image);
  const uint32_t width = static_cast<uint32_t>(header.biWidth);
  const uint32_t height = static_cast<uint32_t>(header.biHeight);
  const uint32_t row = height - 1 - Wrap(y, height);  // the block's first row is the bottom line
  return {image.bits + static_cast<size_t>(row) * static_cast<uint32_t>(image.stride), Wrap(x, width),
          header.biBitCount};
}

// The blue, green and red bytes of a 24-bit pixel, in line for pixel loops;
// null for every other image.
inline uint8_t* Pixel24(const ImageRecord& image, uint32_t x, uint32_t y) {
  if (!image.bits || HeaderOf(image)->biBitCount != 24) return nullptr;
  const PixelPlace place = Locate(image, x, y);
  return place.row + static_cast<size_t>(place.column) * 3;
}

// The stored value: the index of indexed pixels, red + 256 green + 65536 blue
// at 24 bits, the whole 16- or 32-bit word otherwise.
uint32_t ReadPixelValue(const ImageRecord& image, uint32_t x, uint32_t y);
void WritePixelValue(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t value);

// As an RGB word: 1-bit pixels are black or white, indexed ones the colour of
// their table entry, 16- and 32-bit ones their channels scaled to 0..255.
uint32_t ReadPixelColour(const ImageRecord& image, uint32_t x, uint32_t y);
// 1-bit pixels take light or dark from the red byte, indexed ones the nearest
// table entry; 16- and 32-bit ones keep their alpha.
void WritePixelColour(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t rgb);

// Images whose pixels carry alpha (an alpha mask); alpha is 0..255 and reads
// 255 on every other image. Writing needs an image with alpha.
bool HasAlpha(const ImageRecord& image);
uint32_t ReadPixelAlpha(const ImageRecord& image, uint32_t x, uint32_t y);
void WritePixelAlpha(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t alpha);

// Table entries outside the usable table read black and are not written.
uint32_t ReadTableEntry(const ImageRecord& image, int32_t index);
void WriteTableEntry(const ImageRecord& image, int32_t index, uint32_t rgb);

}  // namespace ombrix
