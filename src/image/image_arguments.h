// Taking the image arguments of the image built-ins off the operand stack, and
// handing out their image results; other arguments as every built-in takes
// them (engine/arguments.h).
#pragma once

#include <string>

#include "engine/arguments.h"
#include "image/image_read_result.h"
#include "image/image_record.h"
#include "image/image_values.h"

namespace ombrix {

// The popped image argument; null after reporting "Error: Argument not image"
// or, for a variable that holds no image, "Error: Empty image".
ImageRecord* PopImage();

// An image value, or the hDC member of an image variable (of any other variable
// its payload is no image record).
inline bool IsImage(const NamedNode* value) {
  return value->key == kDevcon || value->key == kNewImage || (value->key == kMemberHdc && HoldsImageRecord(value));
}

// The image PopImage would take from `value`, or null where it would report.
inline ImageRecord* QuietImage(const NamedNode* value) {
  if (!IsImage(value)) return nullptr;
  ImageRecord& image = ImageOf(value);
  return image.header ? &image : nullptr;
}

// Empties the operand's temporary, marks it as a new image and pushes it. The
// image it held since its last run is released first: the temporary owns one
// reference until it is refilled or the run ends.
ImageRecord& PushNewImageResult();

// Gives a read block to the new image, or reports why there is none:
// "Error: Loading image '<name>'" with the decoder's reason, or "Error: Not
// enought memory to create image"; nothing more for a stopped read (the stop
// is reported already).
void AttachLoadedImage(const ImageReadResult& read, const std::string& name, ImageRecord& image);

// "Error: Loading image '<name>'" and "Error: Writing image '<name>'".
std::string LoadingMessage(const std::string& name);
std::string WritingMessage(const std::string& name);

}  // namespace ombrix
