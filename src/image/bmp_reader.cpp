#include "image/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/byte_order.h"
#include "image/decoded_image.h"
#include "image/dib_header.h"
#include "image/dib_layout.h"
#include "image/rle_decoder.h"
#include "io/checked_size.h"

namespace ombrix {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kRowsOffsetField = 10;  // bfOffBits
constexpr size_t kSmallestHeader = 12;
constexpr size_t kLargestHeaderRead = 124 + 16;  // a V5 header, or a 40-byte one and four masks
constexpr uint64_t kSpareBytes = 2048;
constexpr uint64_t kLargestTableBytes = 1024;
constexpr uint64_t kLargestCoreTable = 256 * 3;
constexpr uint64_t kTopDownPiece = uint64_t{8} << 20;
constexpr uint32_t kLargestUncheckedTable = 256;

// Reads what the source holds of `count` bytes at `from`; the rest of `to`
// stays as it is (zero in a new block).
bool CopyOut(ByteSource& source, uint64_t from, uint8_t* to, uint64_t count) {
  size_t got;
  return source.Read(from, to, static_cast<size_t>(count), got) == SourceStatus::kRead;
}

// A plain bottom-up file with a 40-byte header is read as it always was: the
// 1024 bytes after the header in one piece, then everything from the rows on
// over them, as far as the block reaches. What lies between the colour table
// and the rows of a small image thus stays in the block, and a later save
// writes it out again in the table's place.
bool IsClassicLayout(const DibDescription& dib) {
  return dib.headerSize == kInfoHeaderSize && !dib.topDown && dib.rowsCompression == 0 &&
         dib.tableOffset == kInfoHeaderSize + MaskBytes(dib.header);
}

bool CopyTable(ByteSource& source, uint64_t dibStart, const DibDescription& dib, uint8_t* block) {
  uint8_t* out = block + kInfoHeaderSize;
  for (uint32_t i = 0; i < MaskBytes(dib.header) / 4; ++i, out += 4) WriteLe32(out, dib.masks[i]);
  const uint64_t tableStart = dibStart + dib.tableOffset;
  if (dib.entryBytes == kPaletteEntryBytes)
    return CopyOut(source, tableStart, out, StoredTableBytes(dib));
  uint8_t core[kLargestCoreTable] = {};  // 3-byte entries widen to 4
  if (!CopyOut(source, tableStart, core, StoredTableBytes(dib))) return false;
  for (uint32_t i = 0; i < dib.tableEntries; ++i) std::memcpy(out + i * kPaletteEntryBytes, core + i * dib.entryBytes, dib.entryBytes);
  return true;
}

// Run-length data long enough for the worst coding of every pixel, and the
// codes that end lines and the bitmap.
uint64_t LongestRleData(const BitmapInfoHeader& header) {
  return SizeSum(SizeProduct(SizeSum(SizeProduct(2, header.biWidth), 4), static_cast<uint32_t>(header.biHeight)), 2);
}

// Top-down rows are read in large pieces and turned over; where the data
// ends, the rows left stay zero.
bool CopyTopDownRows(ByteSource& source, uint64_t rowsStart, uint64_t stride, uint32_t height, uint8_t* rows) {
  const uint64_t linesPerPiece = std::max<uint64_t>(1, kTopDownPiece / stride);
  std::vector<uint8_t> piece;
  for (uint32_t line = 0; line < height;) {
    const uint64_t lines = std::min<uint64_t>(linesPerPiece, height - line);
    piece.resize(static_cast<size_t>(lines * stride));
    size_t got;
    if (source.Read(rowsStart + line * stride, piece.data(), piece.size(), got) != SourceStatus::kRead) return false;
    for (uint64_t i = 0; i * stride < got; ++i)
      std::memcpy(rows + (height - 1 - line - i) * stride, piece.data() + i * stride,
                  static_cast<size_t>(std::min<uint64_t>(stride, got - i * stride)));
    if (got < piece.size()) return true;
    line += static_cast<uint32_t>(lines);
    if (source.StopRequested()) return false;
  }
  return true;
}

bool CopyRows(ByteSource& source, uint64_t rowsStart, const DibDescription& dib, ImageBlock* block) {
  const BitmapInfoHeader& header = dib.header;
  const uint64_t stride = StrideFor(header.biWidth, header.biBitCount);
  const uint32_t height = static_cast<uint32_t>(header.biHeight);
  uint8_t* rows = block->bytes + RowsOffset(header);
  if (dib.rowsCompression) {
    std::vector<uint8_t> coded;
    try {
      if (!ReadAppending(source, coded, std::min(LongestRleData(header), kMaxImageBlockSize), rowsStart)) return false;
    } catch (const std::bad_alloc&) {
      return false;
    }
    DecodeRle(coded.data(), coded.size(), header.biBitCount, {rows, stride, static_cast<uint32_t>(header.biWidth), height});
    return true;
  }
  if (dib.topDown) return CopyTopDownRows(source, rowsStart, stride, height, rows);
  return CopyOut(source, rowsStart, rows, block->size - (rows - block->bytes));
}

// `rowsStart` is where the rows begin in the data, or 0 when they follow the
// colour table directly.
ImageReadResult ReadDib(ByteSource& source, uint64_t dibStart, uint64_t rowsStart) {
  uint8_t raw[kLargestHeaderRead] = {};
  size_t available;
  if (source.Read(dibStart, raw, sizeof raw, available) != SourceStatus::kRead) return SourceFailure(source);
  if (available < kSmallestHeader) return Refused("file too short for a bitmap header");
  DibDescription dib;
  const uint64_t rowsOffset = rowsStart > dibStart ? rowsStart - dibStart : 0;
  if (!DescribeDib(raw, available, rowsOffset, dib)) return Refused("not a bitmap this program reads");
  BitmapInfoHeader& header = dib.header;
  const uint64_t rowBytes = SizeProduct(StrideFor(header.biWidth, header.biBitCount), static_cast<uint32_t>(header.biHeight));
  const uint64_t tableBytes = SizeSum(MaskBytes(header), SizeProduct(dib.tableEntries, kPaletteEntryBytes));
  const uint64_t blockSize = SizeSum(kInfoHeaderSize, rowBytes, std::max(kSpareBytes, tableBytes));
  if (blockSize > kMaxImageBlockSize) return Refused("image too large");
  // A table beyond the largest usual one must be in the data (counted, as
  // ever, from the header), whether its length is known or not.
  if (dib.tableEntries > kLargestUncheckedTable) {
    const uint64_t end = SizeSum(dibStart, StoredTableBytes(dib));
    uint64_t held;
    if (source.Holds(end, held) != SourceStatus::kRead) return SourceFailure(source);
    if (held < end) return Refused("not a bitmap this program reads");
  }
  if (dib.rowsCompression) header.biSizeImage = static_cast<uint32_t>(rowBytes);
  if (!rowsStart) rowsStart = SizeSum(dibStart, dib.tableOffset, StoredTableBytes(dib));

  ImageBlock* block = NewImageBlock(blockSize);
  if (!block) return {ImageReadStatus::kNoMemory, nullptr, {}};
  std::memcpy(block->bytes, &header, sizeof header);
  const bool read = IsClassicLayout(dib) ? CopyOut(source, dibStart + kInfoHeaderSize, block->bytes + kInfoHeaderSize,
                                                   std::max(kLargestTableBytes, tableBytes))
                                         : CopyTable(source, dibStart, dib, block->bytes);
  if (!read || !CopyRows(source, rowsStart, dib, block)) return Discard(block, SourceFailure(source));
  return {ImageReadStatus::kLoaded, block, {}};
}

}  // namespace

ImageReadResult ReadBmpFile(ByteSource& source) {
  uint8_t head[kFileHeaderSize];
  size_t got;
  if (source.Read(0, head, sizeof head, got) != SourceStatus::kRead) return SourceFailure(source);
  if (got < kFileHeaderSize) return Refused("file too short for a bitmap header");
  return ReadDib(source, kFileHeaderSize, ReadLe32(head + kRowsOffsetField));
}

ImageReadResult ReadBmpFile(const uint8_t* data, size_t size) {
  MemorySource source(data, size);
  return ReadBmpFile(source);
}

ImageReadResult ReadPackedDib(const uint8_t* data, size_t size) {
  MemorySource source(data, size);
  return ReadDib(source, 0, 0);
}

}  // namespace ombrix
