/*
 * Works out where masks, colour table and rows lie in a block from its 40-byte header alone.
 * AttachBlock turns those offsets into an image's pointers, so the header must be complete first.
 * UsableTableEntries then bounds table access through the attached image.
 */
#include "image/dib_layout.h"

#include <algorithm>

#include "io/checked_size.h"

namespace ombrix {

uint32_t DefaultTableEntries(uint32_t bitCount) { return bitCount <= 8 ? 1u << bitCount : 0; }

uint32_t StoredTableEntries(const BitmapInfoHeader& header) {
  return header.biClrUsed ? header.biClrUsed : DefaultTableEntries(header.biBitCount);
}

uint32_t MaskBytes(const BitmapInfoHeader& header) {
  switch (header.biCompression) {
    case kBitFields: return kBitFieldsBytes;
    case kAlphaBitFields: return kAlphaBitFieldsBytes;
    default: return 0;
  }
}

uint16_t PaletteCountFor(uint32_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

uint64_t RowsOffset(const BitmapInfoHeader& header) {
  // A biClrUsed above what the bit count indexes still pushes the rows down. With biClrUsed 0 and
  // no masks, 8-bit rows start at 40 + 0 + 256 * 4 = 1064.
  return SizeSum(kInfoHeaderSize, MaskBytes(header), SizeProduct(StoredTableEntries(header), kPaletteEntryBytes));
}

void AttachBlock(ImageRecord& image, ImageBlock* block) {
  const BitmapInfoHeader& header = *reinterpret_cast<const BitmapInfoHeader*>(block->bytes);
  image.memory = block;
  image.header = block->bytes;
  image.palette = block->bytes + kInfoHeaderSize + MaskBytes(header);
  image.paletteCount = PaletteCountFor(header.biBitCount);
  image.stride = static_cast<int32_t>(StrideFor(header.biWidth, header.biBitCount));
  image.bits = block->bytes + RowsOffset(header);
}

uint32_t UsableTableEntries(const ImageRecord& image) {
  if (!image.bits) return 0;
  const BitmapInfoHeader& header = *HeaderOf(image);
  // With 16 bits or more the default is 0, so a stored table there is never usable.
  return std::min(StoredTableEntries(header), DefaultTableEntries(header.biBitCount));
}

}  // namespace ombrix
