// The value of a DEVCON variable: one image held as a packed device-independent
// bitmap (40-byte header, colour table, bottom-up pixel rows, spare bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace ombrix {

class PreviewWindow;  // owned by the platform layer

// Layout of the 40-byte information header at the start of every image block.
struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the header is stored byte for byte");

// The storage behind one image. Several variables may name the same block after
// `A = B`; the reference count makes the last of them release it, and the
// preview window lives here so that every name shows and releases one window.
struct NearestEntries;  // nearest_colour.cpp
struct CarriedPhoto;    // photo_metadata.h

// The bytes written since the preview last painted the block, as offsets from
// its start, so that it converts and draws only the rows they lie in. A byte
// before the first row (header, masks, colour table) changes the whole
// picture; all zero, as in a new block, counts as such a byte.
struct WrittenBytes {
  size_t first;
  size_t last;  // nothing written while first > last
};

struct ImageBlock {
  uint8_t* bytes;       // zero-filled when allocated
  size_t size;
  int references;
  PreviewWindow* preview;
  NearestEntries* nearest;  // colours SETPIXEL has looked up in the table, or null
  CarriedPhoto* photo;      // profile and metadata of the file it was loaded from, or null
  WrittenBytes written;
  // Until the preview first paints the block, every row outside the written
  // bytes holds only zero bytes: a new image whose pixels start that way.
  bool zeroOutsideWritten;
};

// Every write into the bytes of an existing block records a byte it wrote:
// any byte of a changed row, or of the changed header or table entry.
inline void MarkWritten(ImageBlock* block, const uint8_t* at) {
  const size_t offset = static_cast<size_t>(at - block->bytes);
  if (offset < block->written.first) block->written.first = offset;
  if (offset > block->written.last) block->written.last = offset;
}

constexpr WrittenBytes kNothingWritten{std::numeric_limits<size_t>::max(), 0};

// The preview shows every byte as it is now.
inline void MarkPainted(ImageBlock* block) {
  block->written = kNothingWritten;
  block->zeroOutsideWritten = false;
}

// A new block whose rows hold only zero bytes.
inline void MarkRowsZero(ImageBlock* block) {
  block->written = kNothingWritten;
  block->zeroOutsideWritten = true;
}

// Lives inside a zero-filled payload: all fields zero means "no image".
struct ImageRecord {
  uint8_t* header;        // start of the block, a BitmapInfoHeader
  uint8_t* bits;          // first pixel row; null when the image has no pixel data
  ImageBlock* memory;     // owning block, or null
  uint16_t paletteCount;  // colour-table entries used by pixel access: 2, 16, 256 or 0
  uint8_t* palette;       // first colour-table entry
  int32_t stride;         // bytes per pixel row
};

inline BitmapInfoHeader* HeaderOf(const ImageRecord& image) {
  return reinterpret_cast<BitmapInfoHeader*>(image.header);
}

// Allocates a zero-filled block of `size` bytes with one reference; null when
// memory is exhausted.
ImageBlock* NewImageBlock(size_t size);

// Another variable now names this image.
void RetainImage(const ImageRecord& image);

// Drops one reference; the last one destroys the preview window and frees the
// block. The record is zeroed either way, so it then holds no image.
void ReleaseImage(ImageRecord& image);

// Image blocks stay within the format's signed 32-bit sizes.
constexpr uint64_t kMaxImageBlockSize = 0x7FFFFFFF;

// Bytes per pixel row: width x bit count rounded up to whole 32-bit words.
// Computed without overflow so that sizes can be checked before use.
uint64_t StrideFor(uint32_t width, uint32_t bitCount);

}  // namespace ombrix
