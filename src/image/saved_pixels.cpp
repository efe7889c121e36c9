/*
 * Gives writers an image's lines from the top, though its rows are kept bottom line first.
 * SavedKindOf chooses the form: grey and indexed lines can be copied straight from StoredLine,
 * while ExportLine turns blue-first pixels or table indices into R, G, B bytes.
 */
#include "image/saved_pixels.h"

#include "image/dib_layout.h"
#include "image/pixel_access.h"

namespace ombrix {

namespace {

// The ramp needs 256 entries, each equal to its index, so that a stored index is itself the grey
// level.
bool HasGreyRamp(const ImageRecord& image) {
  if (UsableTableEntries(image) != 256) return false;
  for (uint32_t i = 0; i < 256; ++i) {
    const uint8_t* entry = image.palette + i * kPaletteEntryBytes;
    if (entry[0] != i || entry[1] != i || entry[2] != i) return false;
  }
  return true;
}

}  // namespace

SavedKind SavedKindOf(const ImageRecord& image) {
  const uint16_t bitCount = HeaderOf(image)->biBitCount;
  if (bitCount <= 8) return bitCount == 8 && HasGreyRamp(image) ? SavedKind::kGrey : SavedKind::kIndexed;
  return HasAlpha(image) ? SavedKind::kAlpha : SavedKind::kColour;
}

const uint8_t* StoredLine(const ImageRecord& image, uint32_t y) {
  const uint32_t row = static_cast<uint32_t>(HeaderOf(image)->biHeight) - 1 - y;
  return image.bits + static_cast<size_t>(row) * static_cast<uint32_t>(image.stride);
}

void ExportLine(const ImageRecord& image, uint32_t y, bool withAlpha, uint8_t* out) {
  const BitmapInfoHeader& header = *HeaderOf(image);
  const uint32_t width = static_cast<uint32_t>(header.biWidth);
  if (header.biBitCount == 24 && !withAlpha) {  // the common case, without the detour
    const uint8_t* pixel = StoredLine(image, y);
    for (uint32_t x = 0; x < width; ++x, pixel += 3, out += 3) out[0] = pixel[2], out[1] = pixel[1], out[2] = pixel[0];
    return;
  }
  const bool indexed = header.biBitCount <= 8;
  for (uint32_t x = 0; x < width; ++x) {
    uint32_t rgb;
    if (indexed) {
      uint8_t colour[3];
      TableColour(image, ReadPixelValue(image, x, y), colour);
      rgb = colour[0] | colour[1] << 8 | colour[2] << 16;
    } else {
      rgb = ReadPixelColour(image, x, y);
    }
    *out++ = static_cast<uint8_t>(rgb);
    *out++ = static_cast<uint8_t>(rgb >> 8);
    *out++ = static_cast<uint8_t>(rgb >> 16);
    if (withAlpha) *out++ = static_cast<uint8_t>(ReadPixelAlpha(image, x, y));
  }
}

void TableColour(const ImageRecord& image, uint32_t index, uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  // A pixel may hold an index past the table; the zeroes set above then stand.
  if (index >= UsableTableEntries(image)) return;
  const uint8_t* entry = image.palette + index * kPaletteEntryBytes;
  rgb[0] = entry[2], rgb[1] = entry[1], rgb[2] = entry[0];
}

}  // namespace ombrix
