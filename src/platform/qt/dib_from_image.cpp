/*
 * Converts a QImage to a packed bottom-up bitmap in one buffer. The image's format decides the
 * depth, and Qt first converts the pixels to a format whose rows can be copied as they are, or
 * with red and blue swapped for 24 bits. Header, colour table and rows then go into a zero-filled
 * block, so whatever is not written stays zero.
 */
#include "platform/qt/dib_from_image.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "image/create_image.h"
#include "image/dib_layout.h"

namespace ombrix {

namespace {

// The header room and a full colour table, as every converted block has.
constexpr uint64_t kBlockReserve = kInfoHeaderSize + 256 * kPaletteEntryBytes;

// Entries the image's table lacks keep their zero bytes and show black. The fourth byte of an
// entry is not written, so the alpha of a table colour is lost.
void WriteColourTable(const QImage& image, uint8_t* table, int entries) {
  const QList<QRgb> colours = image.colorTable();
  const int stored = std::min<int>(entries, static_cast<int>(colours.size()));
  for (int i = 0; i < stored; ++i) {
    uint8_t* entry = table + kPaletteEntryBytes * i;
    entry[0] = static_cast<uint8_t>(qBlue(colours[i]));
    entry[1] = static_cast<uint8_t>(qGreen(colours[i]));
    entry[2] = static_cast<uint8_t>(qRed(colours[i]));
  }
}

void WriteRow(const uchar* line, int width, int bitCount, uint8_t* row) {
  if (bitCount != 24) {
    // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2. The padding up to the
    // stride is left zero.
    std::memcpy(row, line, (static_cast<size_t>(width) * bitCount + 7) / 8);
    return;
  }
  for (int x = 0; x < width; ++x, line += 3, row += 3) {
    row[0] = line[2];
    row[1] = line[1];
    row[2] = line[0];
  }
}

}  // namespace

std::vector<uint8_t> DibFromImage(const QImage& image) {
  if (image.isNull()) return {};
  QImage source;
  int bitCount;
  switch (image.format()) {
    case QImage::Format_Mono: case QImage::Format_MonoLSB:
      // Format_Mono keeps the leftmost pixel in the highest bit, the order a bitmap needs; MonoLSB
      // has it reversed.
      source = image.convertToFormat(QImage::Format_Mono), bitCount = 1;
      break;
    case QImage::Format_Indexed8:
      source = image, bitCount = 8;
      break;
    default:
      // Stored as 0xAARRGGBB words: blue, green, red and alpha bytes, as a
      // block with alpha holds them.
      if (image.hasAlphaChannel()) {
        source = image.convertToFormat(QImage::Format_ARGB32), bitCount = 32;
        break;
      }
      source = image.convertToFormat(QImage::Format_RGB888), bitCount = 24;
      break;
  }
  if (source.isNull()) return {};
  const int width = source.width(), height = source.height();
  const uint64_t stride = StrideFor(width, bitCount);
  const uint64_t imageBytes = stride * static_cast<uint64_t>(height);
  // Bounds the whole block to a signed 32-bit size, so biSizeImage below cannot be cut short.
  if (imageBytes + kBlockReserve > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return {};

  std::vector<uint8_t> block(imageBytes + kBlockReserve);
  BitmapInfoHeader header{};
  header.biSize = kInfoHeaderSize;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bitCount);
  header.biSizeImage = static_cast<uint32_t>(imageBytes);
  if (bitCount == 32) header.biCompression = kAlphaBitFields;
  std::memcpy(block.data(), &header, sizeof header);
  if (bitCount == 32) SetAlphaLayout(block.data());
  const int entries = static_cast<int>(DefaultTableEntries(bitCount));
  WriteColourTable(source, block.data() + kInfoHeaderSize, entries);
  uint8_t* bits = block.data() + RowsOffset(header);
  for (int y = 0; y < height; ++y)
    WriteRow(source.constScanLine(y), width, bitCount, bits + static_cast<size_t>(height - 1 - y) * stride);
  return block;
}

}  // namespace ombrix
