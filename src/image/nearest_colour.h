// The colour-table entry SETPIXEL stores for a colour in a 4- or 8-bit image.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace ombrix {

// The lowest index at the smallest distance |dr| + |dg| + |db| among the
// usable table entries (0 without any). Answers are remembered with the image
// block until its table changes.
uint32_t NearestTableEntry(const ImageRecord& image, uint32_t rgb);

// Every change of a block's colour table calls this: remembered answers no
// longer hold.
void ForgetNearestEntries(ImageBlock* block);

// Frees what the block remembers, when the block goes.
void FreeNearestEntries(ImageBlock* block);

}  // namespace ombrix
