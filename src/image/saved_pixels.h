// An image's pixels as the writers of foreign formats take them: rows from
// the top, as stored indices or grey levels, or as R, G, B (and A) bytes.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

enum class SavedKind {
  kIndexed,  // 1, 2, 4 or 8 bits with a colour table
  kGrey,     // 8 bits whose table is the grey ramp 0..255
  kColour,   // R, G, B
  kAlpha,    // R, G, B, A
};

SavedKind SavedKindOf(const ImageRecord& image);

// Line `y` (0 the top) as stored: packed indices, the leftmost pixel in the
// high bits, as PNG and TIFF keep them too.
const uint8_t* StoredLine(const ImageRecord& image, uint32_t y);

// Line `y` as R, G, B bytes, and A after each when `withAlpha`.
void ExportLine(const ImageRecord& image, uint32_t y, bool withAlpha, uint8_t* out);

// Colour-table entry `index` as R, G, B (black past the stored table).
void TableColour(const ImageRecord& image, uint32_t index, uint8_t rgb[3]);

}  // namespace ombrix
