#include "image/bmp_writer.h"

#include <cstring>

#include "image/byte_order.h"
#include "image/dib_layout.h"

namespace ombrix {

namespace {

// The table follows the bit count alone, not biClrUsed: a short table is
// written at full size with the block's bytes after it. Bit fields write their
// three masks instead.
size_t SavedTableBytes(const BitmapInfoHeader& header) {
  if (header.biCompression == kBitFields) return kBitFieldsBytes;
  if (header.biBitCount <= 8) return size_t{kPaletteEntryBytes} << header.biBitCount;
  return 0;
}

}  // namespace

bool LayOutBmpFile(const ImageRecord& image, BmpFileParts& parts) {
  if (!image.bits) return false;
  const BitmapInfoHeader& header = *HeaderOf(image);
  parts.table = image.header + kInfoHeaderSize;
  parts.tableBytes = SavedTableBytes(header);
  parts.rows = image.bits;
  parts.rowBytes = static_cast<size_t>(image.stride) * static_cast<uint32_t>(header.biHeight);

  const uint32_t rowsOffset = static_cast<uint32_t>(kBmpHeadBytes + parts.tableBytes);
  uint8_t* head = parts.head;
  head[0] = 'B';
  head[1] = 'M';
  WriteLe32(head + 2, static_cast<uint32_t>(rowsOffset + parts.rowBytes));
  WriteLe32(head + 6, 0);  // both reserved words
  WriteLe32(head + 10, rowsOffset);
  std::memcpy(head + 14, image.header, kInfoHeaderSize);
  return true;
}

}  // namespace ombrix
