// Turning a loaded picture upright by its EXIF Orientation, so that scripts
// address pixels as a viewer shows them.
#pragma once

#include "image/image_read_result.h"

namespace ombrix {

// The block of a successful `read` replaced by its upright picture when it
// carries an Orientation of 2..8, unless --keep-orientation; the metadata
// then records the turn.
ImageReadResult Upright(ImageReadResult read);

}  // namespace ombrix
