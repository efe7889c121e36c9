// Image files as SAVEIMAGE writes them, for everything that saves an image.
#pragma once

#include <string>

#include "image/image_record.h"
#include "io/atomic_file.h"

namespace ombrix {

// Writes `image` to the file `name` (a script's file name: "\" separates
// folders too) in the format its extension names, replacing the file only
// once it is complete; kFailed comes with `reason`.
WriteStatus WriteImageFile(const std::string& name, const ImageRecord& image, int quality, std::string& reason);

// Reads the image file at `path` (a native path) into `image`, outside any
// run: false, with `reason`, when it cannot be read or is no image.
bool ReadImageFile(const std::string& path, ImageRecord& image, std::string& reason);

}  // namespace ombrix
