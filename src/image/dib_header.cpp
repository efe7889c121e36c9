#include "image/dib_header.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/byte_order.h"
#include "image/dib_layout.h"
#include "io/checked_size.h"

namespace ombrix {

namespace {

constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte table entries
constexpr uint32_t kOs2HeaderSize = 64;   // OS/2 2.x: compressions 3 and 4 are Huffman and RLE24
constexpr uint32_t kLargestHeaderSize = 124;
constexpr uint32_t kFirstHeaderWithAlphaMask = 56;
constexpr uint32_t kCoreEntryBytes = 3;

bool IsKnownHeaderSize(uint32_t size) {
  switch (size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: return true;
    default: return false;
  }
}

bool IsKnownBitCount(uint32_t bitCount) {
  switch (bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

bool CanDecode(uint32_t compression, uint32_t bitCount, uint32_t headerSize) {
  switch (compression) {
    case 0: return true;
    case kRle8: return bitCount == 8;
    case kRle4: return bitCount == 4;
    case kBitFields: case kAlphaBitFields:
      return headerSize != kOs2HeaderSize && (bitCount == 16 || bitCount == 32);
    default: return false;  // JPEG, PNG and the OS/2 codings
  }
}

void ReadCoreHeader(const uint8_t* raw, BitmapInfoHeader& header) {
  header.biWidth = ReadLe16(raw + 4);
  header.biHeight = ReadLe16(raw + 6);
  header.biPlanes = ReadLe16(raw + 8);
  header.biBitCount = ReadLe16(raw + 10);
}

// The 16-byte OS/2 2.x header is the start of the 40-byte one; the fields it
// lacks read as zero.
void ReadInfoHeader(const uint8_t* raw, BitmapInfoHeader& header) {
  header.biWidth = static_cast<int32_t>(ReadLe32(raw + 4));
  header.biHeight = static_cast<int32_t>(ReadLe32(raw + 8));
  header.biPlanes = ReadLe16(raw + 12);
  header.biBitCount = ReadLe16(raw + 14);
  header.biCompression = ReadLe32(raw + 16);
  header.biSizeImage = ReadLe32(raw + 20);
  header.biXPelsPerMeter = static_cast<int32_t>(ReadLe32(raw + 24));
  header.biYPelsPerMeter = static_cast<int32_t>(ReadLe32(raw + 28));
  header.biClrUsed = ReadLe32(raw + 32);
}

// OS/2 1.x tables hold as many entries as fit before the rows, at most the
// bit count's number.
uint32_t CoreTableEntries(uint32_t bitCount, uint64_t rowsOffset) {
  const uint32_t entries = DefaultTableEntries(bitCount);
  if (rowsOffset < kCoreHeaderSize + kCoreEntryBytes) return entries;
  return static_cast<uint32_t>(std::min<uint64_t>(entries, (rowsOffset - kCoreHeaderSize) / kCoreEntryBytes));
}

}  // namespace

uint64_t StoredTableBytes(const DibDescription& dib) { return SizeProduct(dib.tableEntries, dib.entryBytes); }

bool DescribeDib(const uint8_t* dib, size_t available, uint64_t rowsOffset, DibDescription& out) {
  out = DibDescription{};
  if (available < 4) return false;
  out.headerSize = ReadLe32(dib);
  if (!IsKnownHeaderSize(out.headerSize)) return false;
  // The header and the masks that may follow a 40-byte one; what the data
  // lacks reads as zero.
  uint8_t raw[kLargestHeaderSize + 16] = {};
  const size_t rawSize = out.headerSize == kInfoHeaderSize ? kInfoHeaderSize + 16 : out.headerSize;
  std::memcpy(raw, dib, std::min(available, rawSize));
  BitmapInfoHeader& header = out.header;
  const bool core = out.headerSize == kCoreHeaderSize;
  if (core) ReadCoreHeader(raw, header);
  else ReadInfoHeader(raw, header);
  header.biSize = kInfoHeaderSize;

  const uint32_t compression = header.biCompression;
  if (!IsKnownBitCount(header.biBitCount) || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biHeight == INT32_MIN || !CanDecode(compression, header.biBitCount, out.headerSize))
    return false;
  out.topDown = header.biHeight < 0;
  header.biHeight = std::abs(header.biHeight);

  out.tableOffset = out.headerSize;
  if (compression == kRle8 || compression == kRle4) {
    if (out.topDown) return false;  // run-length rows are bottom-up by definition
    out.rowsCompression = compression;
    header.biCompression = 0;
  } else if (compression == kBitFields || compression == kAlphaBitFields) {
    // Masks lie at offset 40 both inside the longer headers and right after
    // the 40-byte one. An alpha mask, where the header has one, keeps the
    // image's transparency.
    const bool alphaStored = compression == kAlphaBitFields || out.headerSize >= kFirstHeaderWithAlphaMask;
    for (int i = 0; i < (alphaStored ? 4 : 3); ++i) out.masks[i] = ReadLe32(raw + kInfoHeaderSize + 4 * i);
    if (out.headerSize == kInfoHeaderSize) out.tableOffset += compression == kBitFields ? kBitFieldsBytes : kAlphaBitFieldsBytes;
    header.biCompression = out.masks[3] ? kAlphaBitFields : kBitFields;
  }

  if (core) {
    out.entryBytes = kCoreEntryBytes;
    out.tableEntries = CoreTableEntries(header.biBitCount, rowsOffset);
    if (out.tableEntries < DefaultTableEntries(header.biBitCount)) header.biClrUsed = out.tableEntries;
  } else {
    out.entryBytes = kPaletteEntryBytes;
    out.tableEntries = StoredTableEntries(header);
  }
  return true;
}

}  // namespace ombrix
