// The BMP file SAVEIMAGE writes: a 14-byte file header, the image's 40 header
// bytes as they stand, what follows them in the block in place of a colour
// table, and the rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

constexpr size_t kBmpHeadBytes = 14 + 40;

struct BmpFileParts {
  uint8_t head[kBmpHeadBytes];  // file header and information header
  const uint8_t* table;         // in the block: colour table or bit-field masks
  size_t tableBytes;
  const uint8_t* rows;          // in the block
  size_t rowBytes;
};

// False for an image without pixel data.
bool LayOutBmpFile(const ImageRecord& image, BmpFileParts& parts);

}  // namespace ombrix
