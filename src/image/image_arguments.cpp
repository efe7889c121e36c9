#include "image/image_arguments.h"

#include <cstring>

#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/values.h"
#include "image/dib_layout.h"
#include "image/image_values.h"

namespace ombrix {

ImageRecord* PopImage() {
  const NamedNode* value = PopNode();
  if (!IsImage(value)) {
    ReportError("Error: Argument not image");
    return nullptr;
  }
  ImageRecord& image = ImageOf(value);
  if (!image.header) {
    ReportError("Error: Empty image");
    return nullptr;
  }
  return &image;
}

ImageRecord& PushNewImageResult() {
  NamedNode* result = CurrentOperand().node;
  if (result->key == kNewImage) ReleaseImage(ImageOf(result));
  std::memset(result->payload, 0, sizeof(ImageRecord));
  return ImageOf(PushResult(kNewImage));
}

void AttachLoadedImage(const BmpReadResult& read, const std::string& name, ImageRecord& image) {
  switch (read.status) {
    case BmpReadStatus::kLoaded: AttachBlock(image, read.block); break;
    case BmpReadStatus::kInvalid: ReportError("Error: Loading image '%s'", name.c_str()); break;
    case BmpReadStatus::kNoMemory: ReportError("Error: Not enought memory to create image"); break;
  }
}

}  // namespace ombrix
