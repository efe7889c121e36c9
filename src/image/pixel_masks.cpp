/*
 * Converts between packed 16- or 32-bit pixels and 8-bit channel values. MasksOf builds the four
 * channels from stored masks or a fixed layout, and PixelMasks applies red, green and blue in turn
 * to a pixel.
 */
#include "image/pixel_masks.h"

#include "image/byte_order.h"
#include "engine/colour_models.h"
#include "image/dib_layout.h"

namespace ombrix {

// A mask of 0 gets shift 0, as __builtin_ctz is undefined there, and top 1, so that Of does not
// divide by 0.
Channel::Channel(uint32_t mask) : mask_(mask), shift_(mask ? __builtin_ctz(mask) : 0) {
  top_ = mask ? mask >> shift_ : 1;
}

// With mask 0x7C00 a stored 16 gives (4080 + 15) / 31 = 132, and With turns 132 back into 4219 /
// 255 = 16.
uint32_t Channel::Of(uint32_t pixel) const {
  const uint64_t value = (pixel & mask_) >> shift_;
  return static_cast<uint32_t>((value * 255 + top_ / 2) / top_);
}

uint32_t Channel::With(uint32_t pixel, uint32_t value) const {
  const uint64_t stored = (static_cast<uint64_t>(value) * top_ + 127) / 255;
  return (pixel & ~mask_) | (static_cast<uint32_t>(stored << shift_) & mask_);
}

uint32_t PixelMasks::Colour(uint32_t pixel) const {
  return PackRgb(red.Of(pixel), green.Of(pixel), blue.Of(pixel));
}

uint32_t PixelMasks::WithColour(uint32_t pixel, uint32_t rgb) const {
  pixel = red.With(pixel, rgb & 0xFF);
  pixel = green.With(pixel, rgb >> 8 & 0xFF);
  return blue.With(pixel, rgb >> 16 & 0xFF);
}

PixelMasks MasksOf(const BitmapInfoHeader& header, const uint8_t* afterHeader) {
  const uint32_t stored = MaskBytes(header) / 4;
  if (stored) {
    // Three stored masks leave alpha with mask 0, which Present reports as absent.
    return {Channel(ReadLe32(afterHeader)), Channel(ReadLe32(afterHeader + 4)), Channel(ReadLe32(afterHeader + 8)),
            Channel(stored > 3 ? ReadLe32(afterHeader + 12) : 0)};
  }
  if (header.biBitCount == 16) return {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()};
  return {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel()};
}

PixelMasks MasksOf(const ImageRecord& image) {
  return MasksOf(*HeaderOf(image), image.header + kInfoHeaderSize);
}

}  // namespace ombrix
