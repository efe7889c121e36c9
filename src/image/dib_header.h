// The information header of a BMP file or packed bitmap, in any of the sizes
// that programs write, brought to the one 40-byte form that image blocks hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;

struct DibDescription {
  BitmapInfoHeader header;  // biSize 40, biHeight positive, masks as biCompression 3
                            // (6 with an alpha mask), decoded rows as biCompression 0
  uint32_t masks[4];        // red, green, blue and alpha when biCompression is 3 or 6
  uint32_t headerSize;      // as stored
  uint32_t rowsCompression; // 0, kRle8 or kRle4
  bool topDown;             // rows stored from the top line down
  uint32_t tableOffset;     // from the start of the header to the first colour-table entry
  uint32_t entryBytes;      // 3 for OS/2 1.x tables, else 4
  uint32_t tableEntries;    // entries to store in the block
};

// Reads and checks the header at `dib` (`available` bytes, missing ones read as
// zero; the colour table is the caller's to find in the data). `rowsOffset`, the distance from the header to the pixel rows when it
// is known (0 otherwise), bounds OS/2 1.x tables, which have no count of their
// own. False for anything that is not a readable bitmap.
bool DescribeDib(const uint8_t* dib, size_t available, uint64_t rowsOffset, DibDescription& out);

// The bytes of the colour table as stored, from `tableOffset` on.
uint64_t StoredTableBytes(const DibDescription& dib);

}  // namespace ombrix
