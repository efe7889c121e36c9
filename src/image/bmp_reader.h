// BMP files and packed bitmaps (the clipboard's form) read into image blocks.
// Every size is checked before anything is allocated or copied; data shorter
// than the file says leaves the missing bytes zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

enum class BmpReadStatus { kLoaded, kInvalid, kNoMemory };

struct BmpReadResult {
  BmpReadStatus status;
  ImageBlock* block;  // when loaded: one reference, for AttachBlock
};

// A whole BMP file: the 14-byte file header, then a packed bitmap whose rows
// start at the header's bfOffBits.
BmpReadResult ReadBmpFile(const uint8_t* data, size_t size);

// A packed bitmap: information header, masks, colour table, rows.
BmpReadResult ReadPackedDib(const uint8_t* data, size_t size);

}  // namespace ombrix
