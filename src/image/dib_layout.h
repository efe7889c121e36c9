// Where things lie in an image block: what follows the 40-byte header (bit-field
// masks, colour table), where the rows start, and how much of the table pixel
// and palette access may touch.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBitFields = 3;        // biCompression of 16/32-bit images with masks
constexpr uint32_t kBitFieldsBytes = 12;  // red, green and blue masks
constexpr uint32_t kAlphaBitFields = 6;   // the same with an alpha mask after them
constexpr uint32_t kAlphaBitFieldsBytes = 16;
constexpr uint32_t kPaletteEntryBytes = 4;

// Colour-table entries an image of this bit count has when biClrUsed is 0.
uint32_t DefaultTableEntries(uint32_t bitCount);

// Entries stored in the block after the header (and masks).
uint32_t StoredTableEntries(const BitmapInfoHeader& header);

uint32_t MaskBytes(const BitmapInfoHeader& header);

// Entries the pixel built-ins address by bit count: 2, 16, 256, else 0.
uint16_t PaletteCountFor(uint32_t bitCount);

// Offset of the first pixel row from the start of the block.
uint64_t RowsOffset(const BitmapInfoHeader& header);

// Fills `image` from a block that holds a complete image: header, masks,
// table and rows.
void AttachBlock(ImageRecord& image, ImageBlock* block);

// Colour-table entries that GETPALETTE/SETPALETTE and the pixel built-ins may
// use: the stored ones, no more than the bit count can index.
uint32_t UsableTableEntries(const ImageRecord& image);

}  // namespace ombrix
