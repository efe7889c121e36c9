/*
 * Turns a freshly decoded picture upright by building a second block and copying each pixel to its
 * new place. The loop runs over upright coordinates and asks for the stored position behind each,
 * so every target pixel is written once. Both blocks exist until the copy is done; then the stored
 * one is discarded and the new one carries a copy of the metadata, marked as turned. A failed
 * read, or one that needs no turn, passes through as it came.
 */
#include "image/orientation.h"

#include <cstring>
#include <memory>
#include <utility>

#include "image/decoded_image.h"
#include "image/dib_layout.h"
#include "image/image_copy.h"
#include "image/photo_metadata.h"

namespace ombrix {

namespace {

struct Point {
  uint32_t x, y;
};

// Where pixel (x, y) of the upright picture lies in the stored one, `width`
// and `height` being the stored picture's (EXIF: row 0 and column 0 of the
// stored picture are shown at the named sides).
Point StoredPoint(uint16_t orientation, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  // With orientation 6 and a stored picture of 4 by 3, upright (0, 0) comes from (0, 2) and
  // upright (2, 3) from (3, 0): x stays below the stored height and y below the stored width.
  switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {y, height - 1 - x};
    case 7: return {width - 1 - y, height - 1 - x};
    case 8: return {width - 1 - y, x};
    default: return {x, y};
  }
}

const BitmapInfoHeader& HeaderIn(const ImageBlock* block) {
  return *reinterpret_cast<const BitmapInfoHeader*>(block->bytes);
}

}  // namespace

ImageReadResult Upright(ImageReadResult read) {
  if (read.status != ImageReadStatus::kLoaded) return read;
  ImageBlock* stored = read.block;
  const PhotoMetadata* photo = PhotoOf(stored);
  if (!photo || photo->orientation < 2 || photo->orientation > 8 || CurrentPhotoOptions().keepOrientation)
    return read;
  const uint16_t orientation = photo->orientation;
  const BitmapInfoHeader& header = HeaderIn(stored);
  const auto width = static_cast<uint32_t>(header.biWidth), height = static_cast<uint32_t>(header.biHeight);
  const bool across = orientation >= 5;  // width and height change places
  const uint32_t uprightWidth = across ? height : width, uprightHeight = across ? width : height;

  const uint64_t rowsOffset = RowsOffset(header);
  const uint64_t stride = StrideFor(width, header.biBitCount);
  const uint64_t uprightStride = StrideFor(uprightWidth, header.biBitCount);
  // Row padding changes the size even at equal pixel counts: 5 by 2 at 24 bits has rows of 16
  // bytes, 32 in all, while 2 by 5 has rows of 8, 40 in all.
  const uint64_t size = rowsOffset + uprightStride * uprightHeight + (stored->size - rowsOffset - stride * height);
  if (size > kMaxImageBlockSize) return Discard(stored, Refused("image too large"));
  ImageBlock* block = NewImageBlock(static_cast<size_t>(size));
  if (!block) return Discard(stored, {ImageReadStatus::kNoMemory, nullptr, {}});
  std::memcpy(block->bytes, stored->bytes, rowsOffset);
  auto& turned = *reinterpret_cast<BitmapInfoHeader*>(block->bytes);
  turned.biWidth = static_cast<int32_t>(uprightWidth);
  turned.biHeight = static_cast<int32_t>(uprightHeight);
  // A size of 0 stays 0, which a header may hold for uncompressed pixels.
  if (turned.biSizeImage) turned.biSizeImage = static_cast<uint32_t>(uprightStride * uprightHeight);
  if (across) std::swap(turned.biXPelsPerMeter, turned.biYPelsPerMeter);

  // Rows run from the bottom up in both blocks.
  const uint8_t* storedRows = stored->bytes + rowsOffset;
  uint8_t* rows = block->bytes + rowsOffset;
  for (uint32_t y = 0; y < uprightHeight; ++y) {
    uint8_t* row = rows + (uprightHeight - 1 - y) * uprightStride;
    for (uint32_t x = 0; x < uprightWidth; ++x) {
      const Point from = StoredPoint(orientation, x, y, width, height);
      CopyPixel(storedRows + (height - 1 - from.y) * stride, from.x, row, x, header.biBitCount);
    }
  }

  auto upright = std::make_shared<PhotoMetadata>(*photo);
  upright->turned = true;
  // The header, the rows and the metadata read above belong to this block, so it goes only after
  // the last pixel and the metadata are copied.
  Discard(stored, {});
  if (!CarryPhoto(block, std::move(upright))) return Discard(block, {ImageReadStatus::kNoMemory, nullptr, {}});
  return {ImageReadStatus::kLoaded, block, {}};
}

}  // namespace ombrix
