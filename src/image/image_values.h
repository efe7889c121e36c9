// The image record inside a value's payload, and the image operations the
// engine's values use.
#pragma once

#include "engine/named_list.h"
#include "image/image_record.h"

namespace ombrix {

inline ImageRecord& ImageOf(const NamedNode* node) {
  return *reinterpret_cast<ImageRecord*>(node->payload);
}

// The member Res: dots per inch from the header's pixels per metre.
int32_t ResolutionDpi(const BitmapInfoHeader& header);

// Installs assignment and member access of image values in the engine.
void InstallImageValues();

}  // namespace ombrix
