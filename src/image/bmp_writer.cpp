#include "image/bmp_writer.h"

#include <cstring>

#include "image/byte_order.h"
#include "image/dib_layout.h"

namespace ombrix {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kV5HeaderBytes = 124;
constexpr uint32_t kSrgbColourSpace = 0x73524742;  // 'sRGB'
constexpr uint32_t kPictureIntent = 4;             // LCS_GM_IMAGES

// The table follows the bit count alone, not biClrUsed: a short table is
// written at full size with the block's bytes after it. Bit fields write their
// three masks instead.
size_t SavedTableBytes(const BitmapInfoHeader& header) {
  if (header.biCompression == kBitFields) return kBitFieldsBytes;
  if (header.biBitCount <= 8) return size_t{kPaletteEntryBytes} << header.biBitCount;
  return 0;
}

// The 40 header bytes as they stand, then the masks and an sRGB colour space.
void WriteV5Header(const ImageRecord& image, uint8_t* out) {
  std::memcpy(out, image.header, kInfoHeaderSize);
  WriteLe32(out, kV5HeaderBytes);
  WriteLe32(out + 16, kBitFields);
  std::memcpy(out + kInfoHeaderSize, image.header + kInfoHeaderSize, kAlphaBitFieldsBytes);
  WriteLe32(out + 56, kSrgbColourSpace);
  WriteLe32(out + 108, kPictureIntent);
}

}  // namespace

bool WriteBmpFile(const ImageRecord& image, int, EncodedFile& file) {
  if (!image.bits) return false;
  const BitmapInfoHeader& header = *HeaderOf(image);
  const bool alpha = header.biCompression == kAlphaBitFields;
  const size_t infoBytes = alpha ? kV5HeaderBytes : kInfoHeaderSize;
  const size_t tableBytes = alpha ? 0 : SavedTableBytes(header);
  const size_t rowBytes = static_cast<size_t>(image.stride) * static_cast<uint32_t>(header.biHeight);
  const uint32_t rowsOffset = static_cast<uint32_t>(kFileHeaderBytes + infoBytes + tableBytes);

  file.bytes.assign(kFileHeaderBytes + infoBytes, 0);
  uint8_t* head = file.bytes.data();
  head[0] = 'B';
  head[1] = 'M';
  WriteLe32(head + 2, static_cast<uint32_t>(rowsOffset + rowBytes));
  WriteLe32(head + 10, rowsOffset);
  if (alpha) WriteV5Header(image, head + kFileHeaderBytes);
  else std::memcpy(head + kFileHeaderBytes, image.header, kInfoHeaderSize);
  file.parts = {{file.bytes.data(), file.bytes.size()},
                {image.header + kInfoHeaderSize, tableBytes},
                {image.bits, rowBytes}};
  return true;
}

}  // namespace ombrix
