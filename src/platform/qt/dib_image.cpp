/*
 * Reads packed bitmaps in place and converts them to 32-bit QImage pixels. PixelsOfImage and
 * PixelsOfPackedDib describe a block as a DibPixels and check that its rows lie within the block;
 * the conversions rely on that and do not check the rows again. ConvertInto builds the colour
 * table once, then ConvertRow handles each line by its bit depth. A DibPixels only points into the
 * block, which must outlive it.
 */
#include "platform/qt/dib_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include <QtEndian>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "image/dib_layout.h"

namespace ombrix {

namespace {

bool IsDrawnBitCount(uint32_t bitCount) {
  switch (bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// Masks follow the header when the header says so and the block holds them;
// otherwise the fixed 5-5-5 and 8-8-8 layouts apply.
void ReadMasks(DibPixels& dib, const uint8_t* afterHeader, const uint8_t* end) {
  BitmapInfoHeader header = dib.header;
  // Clearing the compression in the local copy selects the fixed layouts; dib.header keeps the
  // value the block has.
  if (end - afterHeader < static_cast<ptrdiff_t>(MaskBytes(header))) header.biCompression = 0;
  dib.masks = MasksOf(header, afterHeader);
}

// Every row lies within the `available` bytes from bits.
bool RowsFit(const DibPixels& dib, size_t available) {
  const BitmapInfoHeader& header = dib.header;
  // A negative height, which marks a top-down bitmap, is refused here too, so later code can count
  // rows from the bottom.
  if (header.biWidth <= 0 || header.biHeight <= 0 || !IsDrawnBitCount(header.biBitCount)) return false;
  // The last row's pixels must fit as well as its stride: 5 pixels of 24 bits need 15 bytes, which
  // a stride of 16 holds. Stride and height are both below 2^31, so their product cannot overflow
  // 64 bits.
  const uint64_t rowBytes = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 7) / 8;
  return dib.stride > 0 && static_cast<uint64_t>(dib.stride) >= rowBytes &&
         static_cast<uint64_t>(dib.stride) * static_cast<uint64_t>(header.biHeight) <= available;
}

// `dib.bits` must not lie past `end`: the negative difference would become a huge size and let any
// rows pass. Both callers rule this out first.
std::optional<DibPixels> Checked(DibPixels dib, const uint8_t* end) {
  if (!RowsFit(dib, static_cast<size_t>(end - dib.bits))) return std::nullopt;
  return dib;
}

using ColourTable = std::array<QRgb, 256>;

ColourTable TableOf(const DibPixels& dib) {
  // Always 256 entries, so an 8-bit index from the pixels cannot run past the table, however few
  // colours the block stores.
  ColourTable table;
  table.fill(qRgb(0, 0, 0));
  const uint32_t count = std::min<uint32_t>(dib.colourCount, table.size());
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = dib.colours + 4 * i;
    table[i] = qRgb(entry[2], entry[1], entry[0]);
  }
  return table;
}

// Blue, green and red are the low three bytes of a little-endian word read at
// the pixel; from `x` on, the pixels of a row whose word would end past it
// are read byte by byte.
void ConvertBgrTail(const uint8_t* pixels, int x, int width, QRgb* out) {
  // The word's top byte is the next pixel's blue, overwritten by the opaque alpha. The last pixel
  // has no next one, and in the block's last row its word could end past the block.
  for (; x + 1 < width; ++x) {
    uint32_t word;
    std::memcpy(&word, pixels + 3 * static_cast<size_t>(x), sizeof word);
    out[x] = qFromLittleEndian(word) | 0xFF000000u;
  }
  if (x < width) {
    const uint8_t* pixel = pixels + 3 * static_cast<size_t>(x);
    out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
  }
}

#if defined(__x86_64__)
// Four pixels at a time, through one byte shuffle; while 16 bytes can be read.
__attribute__((target("ssse3"))) void ConvertBgrRowShuffled(const uint8_t* pixels, int width, QRgb* out) {
  // An index of -1 yields a zero byte, the place where the opaque alpha is merged in.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  // Each load reads 16 bytes but uses 12. Six remaining pixels are 18 bytes, five only 15, hence
  // the 6. With a width of 10, the steps at 0 and 4 convert pixels 0 to 7 and the tail does 8 and
  // 9.
  for (; x + 6 <= width; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 3 * static_cast<size_t>(x)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
  }
  ConvertBgrTail(pixels, x, width, out);
}
#endif

void ConvertBgrRow(const uint8_t* pixels, int width, QRgb* out) {
#if defined(__x86_64__)
  // Asked once and kept. The shuffled version is compiled for SSSE3 and must not run on a
  // processor without it.
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) return ConvertBgrRowShuffled(pixels, width, out);
#endif
  ConvertBgrTail(pixels, 0, width, out);
}

void ConvertRow(const DibPixels& dib, const ColourTable& table, const uint8_t* row, int column,
                int width, QRgb* out) {
  const unsigned bitCount = dib.header.biBitCount;
  if (bitCount == 8) {
    for (int x = 0; x < width; ++x) out[x] = table[row[column + x]];
    return;
  }
  if (bitCount < 8) {
    const unsigned indexMask = (1u << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
      const uint64_t bit = static_cast<uint64_t>(column + x) * bitCount;
      // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 starts at bit 8, so it is
      // byte 1 shifted by 4; pixel 3 starts at bit 12, the same byte shifted by 0.
      const unsigned shift = 8 - bitCount - bit % 8;
      out[x] = table[(row[bit / 8] >> shift) & indexMask];
    }
    return;
  }
  if (bitCount == 24) {
    ConvertBgrRow(row + 3 * static_cast<size_t>(column), width, out);
    return;
  }
  const PixelMasks& masks = dib.masks;
  // Without an alpha mask the pixels are made opaque, whatever their unused bits hold.
  const bool alpha = masks.alpha.Present();
  const size_t bytes = bitCount / 8;
  for (int x = 0; x < width; ++x) {
    const uint8_t* pixel = row + bytes * static_cast<size_t>(column + x);
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(pixel[i]) << (8 * i);
    out[x] = qRgba(static_cast<int>(masks.red.Of(value)), static_cast<int>(masks.green.Of(value)),
                   static_cast<int>(masks.blue.Of(value)), alpha ? static_cast<int>(masks.alpha.Of(value)) : 255);
  }
}

}  // namespace

std::optional<DibPixels> PixelsOfImage(const ImageRecord& image) {
  if (!image.header || !image.bits || !image.memory) return std::nullopt;
  const uint8_t* begin = image.memory->bytes;
  const uint8_t* end = begin + image.memory->size;
  if (image.header < begin || end - image.header < static_cast<ptrdiff_t>(kInfoHeaderSize) ||
      image.bits < image.header || image.bits > end)
    return std::nullopt;
  DibPixels dib;
  std::memcpy(&dib.header, image.header, sizeof dib.header);
  dib.colours = image.palette;
  // A colour table outside the block counts as empty, and one that runs past its end is cut to the
  // whole entries that fit.
  dib.colourCount = dib.colours && dib.colours >= begin && dib.colours <= end
                        ? std::min<uint32_t>(UsableTableEntries(image),
                                             static_cast<uint32_t>((end - dib.colours) / kPaletteEntryBytes))
                        : 0;
  dib.bits = image.bits;
  dib.stride = image.stride;
  ReadMasks(dib, image.header + kInfoHeaderSize, end);
  return Checked(dib, end);
}

std::optional<DibPixels> PixelsOfPackedDib(const uint8_t* block, size_t size) {
  if (size < kInfoHeaderSize) return std::nullopt;
  DibPixels dib;
  std::memcpy(&dib.header, block, sizeof dib.header);
  const BitmapInfoHeader& header = dib.header;
  // Checked before any pointer is formed from the offset, so `bits` lies at most at the end of the
  // block.
  if (header.biSize != kInfoHeaderSize || RowsOffset(header) > size) return std::nullopt;
  dib.colours = block + kInfoHeaderSize + MaskBytes(header);
  dib.colourCount = std::min(StoredTableEntries(header), DefaultTableEntries(header.biBitCount));
  dib.bits = block + RowsOffset(header);
  const uint64_t stride = StrideFor(header.biWidth, header.biBitCount);
  if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
  dib.stride = static_cast<int32_t>(stride);
  ReadMasks(dib, block + kInfoHeaderSize, block + size);
  return Checked(dib, block + size);
}

bool WithinPicture(const DibPixels& dib, const SourceRect& part) {
  const BitmapInfoHeader& header = dib.header;
  // Subtracting the column from the picture's width avoids a sum that could overflow. In a picture
  // 10 wide, column 8 allows a width of 2 but not 3.
  return part.column >= 0 && part.row >= 0 && part.width > 0 && part.height > 0 &&
         part.width <= header.biWidth - part.column && part.height <= header.biHeight - part.row;
}

QRgb ColourOfZero(const DibPixels& dib) {
  // Four bytes hold one pixel of the deepest format; for indexed depths the result is table entry
  // 0.
  const uint8_t zero[4] = {};
  QRgb colour;
  ConvertRow(dib, TableOf(dib), zero, 0, 1, &colour);
  return colour;
}

QImage::Format PictureFormat(const DibPixels& dib) {
  return dib.masks.alpha.Present() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

QImage DibToImage(const DibPixels& dib, const SourceRect& source) {
  if (!WithinPicture(dib, source)) return QImage();
  QImage image(source.width, source.height, PictureFormat(dib));
  if (!image.isNull()) ConvertInto(dib, source, image);
  return image;
}

void ConvertInto(const DibPixels& dib, const SourceRect& part, QImage& picture) {
  const ColourTable table = TableOf(dib);
  for (int y = 0; y < part.height; ++y) {
    const int64_t blockRow = part.row + part.height - 1 - y;
    ConvertRow(dib, table, dib.bits + blockRow * dib.stride, part.column, part.width,
               reinterpret_cast<QRgb*>(picture.scanLine(y)));
  }
}

QImage DibToImage(const DibPixels& dib) {
  return DibToImage(dib, {0, 0, dib.header.biWidth, dib.header.biHeight});
}

}  // namespace ombrix
