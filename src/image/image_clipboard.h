// The clipboard side of LOADIMAGE and SAVEIMAGE, through the platform layer.
#pragma once

#include <string>

#include "image/image_record.h"

namespace ombrix {

// Waits, handling events, until the clipboard has changed since the last save
// to it and offers an image, or until the run is stopped; taking the image
// empties the clipboard. `name` is the script's spelling, for the error.
void LoadClipboard(const std::string& name, ImageRecord& image);

// Puts a copy of the whole image block on the clipboard; false when the image
// has no pixel data or the platform has no clipboard or refuses it.
bool SaveClipboard(const ImageRecord& image);

}  // namespace ombrix
