// The channels of 16- and 32-bit pixels: the image's bit-field masks, or the
// fixed 5-5-5 and 8-8-8 layouts of images without them.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

// One channel, scaled between its stored bits and 0..255 with rounding.
class Channel {
 public:
  explicit Channel(uint32_t mask = 0);
  bool Present() const { return mask_ != 0; }
  uint32_t Of(uint32_t pixel) const;
  // `pixel` with this channel set to `value` (0..255), other bits kept.
  uint32_t With(uint32_t pixel, uint32_t value) const;

 private:
  uint32_t mask_;
  int shift_;
  uint32_t top_;  // the channel's largest stored value
};

struct PixelMasks {
  Channel red, green, blue, alpha;
  uint32_t Colour(uint32_t pixel) const;  // as an RGB word
  uint32_t WithColour(uint32_t pixel, uint32_t rgb) const;
};

// Also for the header and masks of a packed bitmap (`afterHeader` its bytes
// after the 40-byte header).
PixelMasks MasksOf(const BitmapInfoHeader& header, const uint8_t* afterHeader);
PixelMasks MasksOf(const ImageRecord& image);

}  // namespace ombrix
