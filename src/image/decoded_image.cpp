/*
 * Gives image decoders a block to fill and the arithmetic to fill it with. A decoder describes its
 * picture to NewDecodedImage, writes pixels through LineOf and colours through SetTableEntry, and
 * hands the block to Discard if decoding fails. The sample, ink and resolution helpers are pure
 * functions that keep no state.
 */
#include "image/decoded_image.h"

#include <cmath>
#include <cstring>

#include "image/create_image.h"
#include "image/dib_layout.h"
#include "io/checked_size.h"
#include "io/prefault.h"

namespace ombrix {

namespace {

constexpr uint64_t kSpareBytes = 2048;  // as every loaded block has

BitmapInfoHeader& HeaderIn(ImageBlock* block) { return *reinterpret_cast<BitmapInfoHeader*>(block->bytes); }

uint8_t* ColourTableOf(ImageBlock* block) { return block->bytes + kInfoHeaderSize; }

}  // namespace

namespace {

BitmapInfoHeader HeaderFor(const DecodedShape& shape) {
  BitmapInfoHeader header{};
  header.biSize = kInfoHeaderSize;
  header.biWidth = static_cast<int32_t>(shape.width);
  header.biHeight = static_cast<int32_t>(shape.height);
  header.biPlanes = 1;
  header.biBitCount = shape.bitCount;
  // Set here, before BlockSizeFor sees the header, so that the size is worked out from the same
  // layout the block will have.
  header.biCompression = shape.bitCount == 32 ? kAlphaBitFields : 0;
  header.biXPelsPerMeter = header.biYPelsPerMeter = shape.pelsPerMeter;
  return header;
}

uint64_t BlockSizeFor(const BitmapInfoHeader& header) {
  return SizeSum(RowsOffset(header), SizeProduct(StrideFor(header.biWidth, header.biBitCount), header.biHeight), kSpareBytes);
}

}  // namespace

const char* ShapeRefusal(const DecodedShape& shape) {
  // Must come before HeaderFor, whose casts to int32_t would turn larger values negative.
  if (shape.width == 0 || shape.height == 0 || shape.width > INT32_MAX || shape.height > INT32_MAX)
    return "invalid image size";
  if (BlockSizeFor(HeaderFor(shape)) > kMaxImageBlockSize) return "image too large";
  return nullptr;
}

ImageReadResult NewDecodedImage(const DecodedShape& shape) {
  if (const char* refusal = ShapeRefusal(shape)) return Refused(refusal);
  const BitmapInfoHeader header = HeaderFor(shape);
  const uint64_t size = BlockSizeFor(header);
  ImageBlock* block = NewImageBlock(static_cast<size_t>(size));
  if (!block) return {ImageReadStatus::kNoMemory, nullptr, {}};
  // The decoder fills every line: its pages come in with one call.
  Prefault(block->bytes, static_cast<size_t>(size), PageUse::kToWrite);
  HeaderIn(block) = header;
  if (shape.bitCount == 32) SetAlphaLayout(block->bytes);
  return {ImageReadStatus::kLoaded, block, {}};
}

uint8_t* LineOf(ImageBlock* block, uint32_t y) {
  const BitmapInfoHeader& header = HeaderIn(block);
  const uint64_t row = static_cast<uint32_t>(header.biHeight) - 1 - y;
  return block->bytes + RowsOffset(header) + row * StrideFor(header.biWidth, header.biBitCount);
}

void SetTableEntry(ImageBlock* block, uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // Indexes past the table are dropped, as they would land in the pixel rows; SetGreyTable's 256
  // steps rely on this when the table is shorter.
  if (index >= DefaultTableEntries(HeaderIn(block).biBitCount)) return;
  uint8_t* entry = ColourTableOf(block) + index * kPaletteEntryBytes;
  entry[0] = blue, entry[1] = green, entry[2] = red;
}

void SetGreyTable(ImageBlock* block) {
  for (uint32_t i = 0; i < 256; ++i) SetTableEntry(block, i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
}

uint32_t StoredSample(const uint8_t* row, size_t index, unsigned bits) {
  switch (bits) {
    case 16: {
      uint16_t value;
      // Copied rather than read through a pointer, since the row need not be aligned for 16-bit
      // access.
      std::memcpy(&value, row + 2 * index, 2);
      return value;
    }
    case 8: return row[index];
    default: {
      // With 2-bit samples, index 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4 and
      // masked with 3.
      const size_t bit = index * bits;
      return row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
    }
  }
}

uint8_t SampleTo8Bits(uint32_t value, unsigned bits) {
  if (bits == 8) return static_cast<uint8_t>(value);
  // Adding half the divisor rounds to nearest: 32768 gives 128. The depths below 8 need no
  // rounding, as 1, 3 and 15 divide 255 exactly; a 4-bit 9 gives 153.
  if (bits == 16) return static_cast<uint8_t>((value * 255 + 32767) / 65535);
  return static_cast<uint8_t>(value * 255 / ((1u << bits) - 1));
}

// Multiplies the light each ink lets through: with top 255, ink 55 and black 155 give 200 * 100 /
// 255, rounded to 78. Neither ink may exceed `top`, and `top` must not be 0.
uint32_t LightThroughInks(uint32_t ink, uint32_t black, uint32_t top) {
  return static_cast<uint32_t>((static_cast<uint64_t>(top - ink) * (top - black) + top / 2) / top);
}

int32_t PelsPerMeter(double dotsPerUnit, bool perCentimetre) {
  const double perMeter = dotsPerUnit * (perCentimetre ? 100.0 : 100.0 / 2.54);
  // Written as a negated test so that NaN also gives 0, like zero, negative and too large
  // densities. 300 dots per inch become 11811.
  if (!(perMeter > 0) || perMeter > INT32_MAX) return 0;
  return static_cast<int32_t>(std::lround(perMeter));
}

ImageReadResult Discard(ImageBlock* block, ImageReadResult result) {
  // ReleaseImage takes a record, so a temporary one holds the block; the caller must not use the
  // block afterwards.
  ImageRecord owner{};
  owner.memory = block;
  ReleaseImage(owner);
  return result;
}

}  // namespace ombrix
