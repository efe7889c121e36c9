// The system clipboard's image, as the packed DIB block LOADIMAGE and
// SAVEIMAGE "CLIPBOARD" hand over (see clipboard.cpp for the formats).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrix {

// False, `block` untouched, when the clipboard holds no image.
bool CopyImageFromClipboard(std::vector<uint8_t>& block);
// As CopyImageFromClipboard, then empties the clipboard.
bool TakeImageFromClipboard(std::vector<uint8_t>& block);
// False for a block too small or too large to be an image.
bool PutImageOnClipboard(const uint8_t* block, size_t size);

}  // namespace ombrix
