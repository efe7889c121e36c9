// Run-length coded rows (BI_RLE8, BI_RLE4) decoded into plain bottom-up rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrix {

struct RowsTarget {
  uint8_t* rows;  // zero-filled, height rows of stride bytes, bottom line first
  size_t stride;
  uint32_t width;
  uint32_t height;
};

// `bitCount` is 8 or 4. Pixels the data skips stay 0, runs that reach past a
// row's end are cut there, and decoding stops at the end of the data, at the
// end-of-bitmap code or above the top row, so no data can write outside the
// rows.
void DecodeRle(const uint8_t* data, size_t size, uint32_t bitCount, const RowsTarget& target);

}  // namespace ombrix
