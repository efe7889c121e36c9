/*
 * Builds a second image block from an existing one, either byte for byte or thinned to a fraction
 * of its pixels. In both cases the new block is finished, carried photo included, before the
 * caller's record changes, so running out of memory leaves that record as it was. A record's
 * header, palette and bits point into its block, so they are rebased onto the new bytes whenever
 * the block changes.
 */
#include "image/image_copy.h"

#include <cstring>

#include "image/dib_layout.h"
#include "image/photo_metadata.h"

namespace ombrix {

namespace {

// The depths CopyPixel can address: whole bytes, or a divisor of 8, so that no pixel straddles two
// bytes.
bool IsPackable(uint32_t bitCount) {
  switch (bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

}  // namespace

void CopyPixel(const uint8_t* sourceRow, uint32_t sourceColumn, uint8_t* targetRow,
               uint32_t targetColumn, uint32_t bitCount) {
  if (bitCount >= 8) {
    const uint32_t bytes = bitCount / 8;
    std::memcpy(targetRow + targetColumn * bytes, sourceRow + sourceColumn * bytes, bytes);
    return;
  }
  // With 4 bits, column 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
  const uint64_t sourceBit = static_cast<uint64_t>(sourceColumn) * bitCount;
  const uint64_t targetBit = static_cast<uint64_t>(targetColumn) * bitCount;
  const unsigned mask = (1u << bitCount) - 1;
  const unsigned value = (sourceRow[sourceBit / 8] >> (8 - bitCount - sourceBit % 8)) & mask;
  const unsigned shift = 8 - bitCount - targetBit % 8;
  uint8_t& target = targetRow[targetBit / 8];
  // Only the target pixel's own bits are cleared, as its neighbours in the byte may be written
  // already.
  target = static_cast<uint8_t>((target & ~(mask << shift)) | (value << shift));
}

bool CopyImage(const ImageRecord& source, ImageRecord& copy) {
  const ImageBlock& from = *source.memory;
  ImageBlock* block = NewImageBlock(from.size);
  if (!block) return false;
  std::memcpy(block->bytes, from.bytes, from.size);
  if (!CarryPhoto(block, SharedPhotoOf(&from))) {
    // ReleaseImage works on records, so the half-built block is wrapped in one; dropping its
    // single reference frees bytes and block together.
    ImageRecord failed{};
    failed.memory = block;
    ReleaseImage(failed);
    return false;
  }
  // Keeps each pointer's offset within the block; a null one, such as the palette of an image
  // without colour table, stays null.
  const auto moved = [&](uint8_t* at) { return at ? block->bytes + (at - from.bytes) : nullptr; };
  copy = source;
  copy.memory = block;
  copy.header = moved(source.header);
  copy.palette = moved(source.palette);
  copy.bits = moved(source.bits);
  return true;
}

bool ReduceImage(ImageRecord& image, unsigned factor) {
  if (factor <= 1 || !image.bits) return true;
  const BitmapInfoHeader& header = *HeaderOf(image);
  if (!IsPackable(header.biBitCount)) return true;
  // Rounding up keeps the last sample inside the source: width 10 by factor 4 gives 3 columns,
  // taken from 0, 4 and 8.
  const uint32_t width = (static_cast<uint32_t>(header.biWidth) + factor - 1) / factor;
  const uint32_t height = (static_cast<uint32_t>(header.biHeight) + factor - 1) / factor;
  const uint64_t stride = StrideFor(width, header.biBitCount);
  // Everything from the header up to the pixels is copied unchanged; the new block starts at the
  // header, so the palette is later rebased from there.
  const uint64_t rowsOffset = static_cast<uint64_t>(image.bits - image.header);
  ImageBlock* block = NewImageBlock(rowsOffset + stride * height);
  if (!block) return false;
  if (!CarryPhoto(block, SharedPhotoOf(image.memory))) {
    ImageRecord failed{};
    failed.memory = block;
    ReleaseImage(failed);
    return false;
  }

  std::memcpy(block->bytes, image.header, rowsOffset);
  BitmapInfoHeader& reduced = *reinterpret_cast<BitmapInfoHeader*>(block->bytes);
  reduced.biWidth = static_cast<int32_t>(width);
  reduced.biHeight = static_cast<int32_t>(height);
  if (reduced.biSizeImage) reduced.biSizeImage = static_cast<uint32_t>(stride * height);
  uint8_t* rows = block->bytes + rowsOffset;
  // Rows are stored bottom line first; lines are sampled from the top.
  const uint32_t sourceHeight = static_cast<uint32_t>(header.biHeight);
  for (uint32_t line = 0; line < height; ++line) {
    const uint8_t* sourceRow = image.bits + (sourceHeight - 1 - line * factor) * static_cast<uint64_t>(image.stride);
    uint8_t* targetRow = rows + (height - 1 - line) * stride;
    for (uint32_t column = 0; column < width; ++column)
      CopyPixel(sourceRow, column * factor, targetRow, column, header.biBitCount);
  }

  ImageRecord smaller = image;
  smaller.memory = block;
  smaller.header = block->bytes;
  smaller.palette = image.palette ? block->bytes + (image.palette - image.header) : nullptr;
  smaller.bits = rows;
  smaller.stride = static_cast<int32_t>(stride);
  // The old block must last until here, since `header` and the source rows lie in it. The new
  // record is filled beforehand because releasing zeroes `image`.
  ReleaseImage(image);
  image = smaller;
  return true;
}

}  // namespace ombrix
