// BMP files and packed bitmaps (the clipboard's form) read into image blocks.
// Every size is checked before anything is allocated or read; only the bytes
// the image needs are read, and data shorter than the file says leaves the
// missing bytes zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_read_result.h"
#include "io/byte_source.h"

namespace ombrix {

// A whole BMP file: the 14-byte file header, then a packed bitmap whose rows
// start at the header's bfOffBits.
ImageReadResult ReadBmpFile(ByteSource& source);
ImageReadResult ReadBmpFile(const uint8_t* data, size_t size);

// A packed bitmap: information header, masks, colour table, rows.
ImageReadResult ReadPackedDib(const uint8_t* data, size_t size);

}  // namespace ombrix
