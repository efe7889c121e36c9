// Copies of images that live apart from the script's variables: what a live
// run shows in place of a saved file or a closed preview, and the reduced
// images it works on.
#pragma once

#include "image/image_record.h"

namespace ombrix {

// Fills the empty record `copy` with a new block holding the same bytes as
// `source`'s (one reference, no preview window); false when memory is
// exhausted.
bool CopyImage(const ImageRecord& source, ImageRecord& copy);

// Replaces the image in `image` (its only reference, no preview window yet)
// by one `factor` times smaller in width and height, rounded up, made of every
// factor-th pixel of every factor-th line from the top-left corner, with the
// same header fields, masks and colour table. Images without pixel data stay
// as they are. False, with the image unchanged, when memory is exhausted.
bool ReduceImage(ImageRecord& image, unsigned factor);

}  // namespace ombrix
