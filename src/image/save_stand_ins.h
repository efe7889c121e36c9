// SAVEIMAGE in a live run writes no file: each target name gets a window,
// titled with the name and "(live: not written)", that shows a copy of the
// image as it would have been saved.
#pragma once

#include <string>

#include "image/image_record.h"

namespace ombrix {

// Shows `image` as saved to `name`, in that name's window of this run (a new
// one for the first save to it). False when memory is exhausted.
bool ShowSaveStandIn(const std::string& name, const ImageRecord& image);

// Releases the copies and so their windows; the live run does this when it
// ends.
void ReleaseSaveStandIns();

}  // namespace ombrix
