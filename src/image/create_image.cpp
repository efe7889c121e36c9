/*
 * Builds a blank image from three script integers and leaves it on the stack as the result.
 * OpCreateImage pops the arguments and pushes an empty record, which MakeNewImage fills with a
 * block, a header and, by bit count, a grey table or opaque alpha. Decoders share SetAlphaLayout,
 * so both kinds of 32-bit block have the same masks.
 */
#include "image/create_image.h"

#include <cstdio>
#include <cstring>

#include "image/image_handlers.h"
#include "engine/named_list.h"
#include "image/byte_order.h"
#include "image/dib_layout.h"
#include "image/image_arguments.h"
#include "io/checked_size.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

// Header, room for the largest colour table and spare bytes, whatever the bit
// count.
constexpr uint64_t kNewImageExtraBytes = kInfoHeaderSize + 1024 + 2048;

// The step is exact for the usual sizes, so the last entry is white: 2 entries give 255, 16 give
// 17 and 256 give 1. One entry would divide by zero. The fourth byte of each entry is left alone.
void FillGreyRamp(uint8_t* palette, uint32_t entries) {
  const uint32_t step = 255 / (entries - 1);
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* entry = palette + i * kPaletteEntryBytes;
    entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i * step);
  }
}

// Black, as every new image starts, but opaque.
void MakeOpaque(uint8_t* bits, size_t bytes) {
  for (size_t at = 3; at < bytes; at += 4) bits[at] = 0xFF;
}

bool IsCreatedBitCount(int32_t bitCount) {
  switch (bitCount) {
    case 1: case 4: case 8: case 24: case 32: return true;
    default: return false;
  }
}

}  // namespace

void SetAlphaLayout(uint8_t* block) {
  auto& header = *reinterpret_cast<BitmapInfoHeader*>(block);
  header.biCompression = kAlphaBitFields;
  const uint32_t masks[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  for (int i = 0; i < 4; ++i) WriteLe32(block + kInfoHeaderSize + 4 * i, masks[i]);
}

NewImageStatus MakeNewImage(int32_t width, int32_t height, int32_t bitCount, ImageRecord& image) {
  if (width < 1 || height < 1) return NewImageStatus::kInvalidSize;
  // The header keeps the low 16 bits; rows are sized for what it says.
  const uint16_t storedBitCount = static_cast<uint16_t>(bitCount);
  // The extra is 40 + 1024 + 2048 = 3112 bytes, so a 24-bit image of 100 x 50, with rows of 300
  // bytes, takes 15000 + 3112 = 18112.
  const uint64_t size = SizeSum(SizeProduct(StrideFor(width, storedBitCount), static_cast<uint64_t>(height)), kNewImageExtraBytes);
  if (size > kMaxImageBlockSize) return NewImageStatus::kNoMemory;
  ImageBlock* block = NewImageBlock(size);
  if (!block) return NewImageStatus::kNoMemory;

  BitmapInfoHeader& header = *reinterpret_cast<BitmapInfoHeader*>(block->bytes);
  header.biSize = kInfoHeaderSize;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = storedBitCount;
  if (bitCount == 32) SetAlphaLayout(block->bytes);
  AttachBlock(image, block);

  // This tests the full number, not the stored 16 bits: 65560 is stored as 24 but still ends here.
  // The block stays attached to the record, with no pixel pointer or palette.
  if (!IsCreatedBitCount(bitCount)) {
    image.bits = nullptr;
    image.paletteCount = 0;
    return NewImageStatus::kUnsupportedBitCount;
  }
  if (const uint16_t entries = PaletteCountFor(bitCount)) FillGreyRamp(image.palette, entries);
  if (bitCount == 32) {
    MakeOpaque(image.bits, image.stride * static_cast<size_t>(height));
  } else {
    MarkRowsZero(block);  // a preview need not read them
  }
  return NewImageStatus::kMade;
}

// Pops bit count, height and width and pushes the new image.
void OpCreateImage() {
  const int32_t bitCount = PopInteger();
  const int32_t height = PopInteger();
  const int32_t width = PopInteger();
  // Pushed before the outcome is known, so the script finds a result on the stack even when
  // nothing could be made.
  ImageRecord& image = PushNewImageResult();
  switch (MakeNewImage(width, height, bitCount, image)) {
    case NewImageStatus::kMade: break;
    case NewImageStatus::kUnsupportedBitCount: {
      char text[256];
      std::snprintf(text, sizeof text, "%d bit di informazione colore non gestiti", bitCount);
      CurrentPlatform().ShowMessage(text);
      break;
    }
    case NewImageStatus::kInvalidSize: ReportError("Error: Invalid image size"); break;
    case NewImageStatus::kNoMemory: ReportError("Error: Not enought memory to create image"); break;
  }
}

}  // namespace ombrix
