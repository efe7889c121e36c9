// Packed device-independent bitmaps (40-byte header, masks or colour table,
// bottom-up rows), as image blocks and the clipboard hold them, and QImage.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "image/image_record.h"
#include "image/pixel_masks.h"
#include "platform/qt/preview_scroll.h"

namespace ombrix {

// What drawing a packed bitmap needs, checked to lie within its bytes.
struct DibPixels {
  BitmapInfoHeader header;
  const uint8_t* colours;  // colour-table entries: blue, green, red, reserved
  uint32_t colourCount;    // entries stored; indexes past them show black
  const uint8_t* bits;     // the bottom line
  int32_t stride;
  PixelMasks masks;        // the channels of 16- and 32-bit pixels
};

// The pixels of an image; none when it has no pixel data or its rows do not
// fit in its block.
std::optional<DibPixels> PixelsOfImage(const ImageRecord& image);

// The pixels of `size` bytes laid out as an image block; none when they are
// not such a block.
std::optional<DibPixels> PixelsOfPackedDib(const uint8_t* block, size_t size);

// The `source` part of the picture, top line first (null when out of range or
// out of memory), and the whole picture; with alpha when the image has it.
QImage DibToImage(const DibPixels& dib, const SourceRect& source);
QImage DibToImage(const DibPixels& dib);

// Whether `part` lies within the picture and holds a pixel.
bool WithinPicture(const DibPixels& dib, const SourceRect& part);
// The colour a pixel of zero bytes shows.
QRgb ColourOfZero(const DibPixels& dib);
// The format DibToImage gives the picture.
QImage::Format PictureFormat(const DibPixels& dib);
// Converts `part`, which lies within the picture, into the top-left corner of
// `picture`, which has the format DibToImage gives and room for it.
void ConvertInto(const DibPixels& dib, const SourceRect& part, QImage& picture);

}  // namespace ombrix
