#include "image/bmp_reader.h"

#include <algorithm>
#include <cstring>

#include "image/byte_order.h"
#include "image/dib_header.h"
#include "image/dib_layout.h"
#include "image/rle_decoder.h"

namespace ombrix {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kRowsOffsetField = 10;  // bfOffBits
constexpr size_t kSmallestHeader = 12;
constexpr uint64_t kSpareBytes = 2048;
constexpr uint64_t kLargestTableBytes = 1024;

struct Source {
  const uint8_t* data;
  size_t size;

  // Copies what the data holds of `count` bytes at `from`; the rest of `to`
  // stays as it is (zero in a new block).
  void CopyOut(uint64_t from, uint8_t* to, uint64_t count) const {
    if (from >= size) return;
    std::memcpy(to, data + from, static_cast<size_t>(std::min<uint64_t>(count, size - from)));
  }
};

// A plain bottom-up file with a 40-byte header is read as it always was: the
// 1024 bytes after the header in one piece, then everything from the rows on
// over them, as far as the block reaches. What lies between the colour table
// and the rows of a small image thus stays in the block, and a later save
// writes it out again in the table's place.
bool IsClassicLayout(const DibDescription& dib) {
  return dib.headerSize == kInfoHeaderSize && !dib.topDown && dib.rowsCompression == 0 &&
         dib.tableOffset == kInfoHeaderSize + MaskBytes(dib.header);
}

void CopyTable(const Source& source, uint64_t dibStart, const DibDescription& dib, uint8_t* block) {
  uint8_t* out = block + kInfoHeaderSize;
  if (dib.header.biCompression == kBitFields) {
    for (uint32_t mask : dib.masks) {
      WriteLe32(out, mask);
      out += 4;
    }
  }
  const uint64_t tableStart = dibStart + dib.tableOffset;
  if (dib.entryBytes == kPaletteEntryBytes) {
    source.CopyOut(tableStart, out, static_cast<uint64_t>(dib.tableEntries) * kPaletteEntryBytes);
    return;
  }
  for (uint32_t i = 0; i < dib.tableEntries; ++i)  // 3-byte entries widen to 4
    source.CopyOut(tableStart + static_cast<uint64_t>(i) * dib.entryBytes, out + i * kPaletteEntryBytes,
                   dib.entryBytes);
}

void CopyRows(const Source& source, uint64_t rowsStart, const DibDescription& dib, ImageBlock* block) {
  const BitmapInfoHeader& header = dib.header;
  const uint64_t stride = StrideFor(header.biWidth, header.biBitCount);
  const uint32_t height = static_cast<uint32_t>(header.biHeight);
  uint8_t* rows = block->bytes + RowsOffset(header);
  if (dib.rowsCompression) {
    const size_t start = static_cast<size_t>(std::min<uint64_t>(rowsStart, source.size));
    DecodeRle(source.data + start, source.size - start, header.biBitCount,
              {rows, stride, static_cast<uint32_t>(header.biWidth), height});
  } else if (dib.topDown) {
    for (uint32_t line = 0; line < height; ++line)
      source.CopyOut(rowsStart + line * stride, rows + (height - 1 - line) * stride, stride);
  } else {
    source.CopyOut(rowsStart, rows, block->size - (rows - block->bytes));
  }
}

// `rowsStart` is where the rows begin in the data, or 0 when they follow the
// colour table directly.
BmpReadResult ReadDib(const Source& source, uint64_t dibStart, uint64_t rowsStart) {
  DibDescription dib;
  const uint64_t rowsOffset = rowsStart > dibStart ? rowsStart - dibStart : 0;
  if (!DescribeDib(source.data + dibStart, source.size - dibStart, rowsOffset, dib))
    return {BmpReadStatus::kInvalid, nullptr};
  BitmapInfoHeader& header = dib.header;
  const uint64_t rowBytes = StrideFor(header.biWidth, header.biBitCount) * static_cast<uint32_t>(header.biHeight);
  const uint64_t tableBytes = MaskBytes(header) + static_cast<uint64_t>(dib.tableEntries) * kPaletteEntryBytes;
  const uint64_t blockSize = kInfoHeaderSize + rowBytes + std::max(kSpareBytes, tableBytes);
  if (blockSize > kMaxImageBlockSize) return {BmpReadStatus::kInvalid, nullptr};
  if (dib.rowsCompression) header.biSizeImage = static_cast<uint32_t>(rowBytes);
  if (!rowsStart) rowsStart = dibStart + dib.tableOffset + static_cast<uint64_t>(dib.tableEntries) * dib.entryBytes;

  ImageBlock* block = NewImageBlock(blockSize);
  if (!block) return {BmpReadStatus::kNoMemory, nullptr};
  std::memcpy(block->bytes, &header, sizeof header);
  if (IsClassicLayout(dib))
    source.CopyOut(dibStart + kInfoHeaderSize, block->bytes + kInfoHeaderSize, std::max(kLargestTableBytes, tableBytes));
  else
    CopyTable(source, dibStart, dib, block->bytes);
  CopyRows(source, rowsStart, dib, block);
  return {BmpReadStatus::kLoaded, block};
}

}  // namespace

BmpReadResult ReadBmpFile(const uint8_t* data, size_t size) {
  if (size < kFileHeaderSize + kSmallestHeader) return {BmpReadStatus::kInvalid, nullptr};
  return ReadDib({data, size}, kFileHeaderSize, ReadLe32(data + kRowsOffsetField));
}

BmpReadResult ReadPackedDib(const uint8_t* data, size_t size) {
  if (size < kSmallestHeader) return {BmpReadStatus::kInvalid, nullptr};
  return ReadDib({data, size}, 0, 0);
}

}  // namespace ombrix
