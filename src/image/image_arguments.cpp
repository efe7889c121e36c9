/*
 * Moves images between the operand stack and the image code, and words the errors on the way.
 * Operators take arguments with PopImage and get an empty record from PushNewImageResult, which
 * AttachLoadedImage can then fill.
 */
#include "image/image_arguments.h"

#include <cstring>

#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/values.h"
#include "image/dib_layout.h"
#include "image/image_values.h"
#include "image/failure_reason.h"

namespace ombrix {

// The value is popped even when null is returned; the error is already reported by then.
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
  // Frees the image left in this node before the memset below wipes the only pointer seen here to
  // its block.
  if (result->key == kNewImage) ReleaseImage(ImageOf(result));
  std::memset(result->payload, 0, sizeof(ImageRecord));
  return ImageOf(PushResult(kNewImage));
}

void AttachLoadedImage(const ImageReadResult& read, const std::string& name, ImageRecord& image) {
  switch (read.status) {
    case ImageReadStatus::kLoaded: AttachBlock(image, read.block); break;
    case ImageReadStatus::kInvalid: ReportErrorWithReason(LoadingMessage(name), read.reason); break;
    case ImageReadStatus::kNoMemory: ReportError("Error: Not enought memory to create image"); break;
    // Reports nothing; as with the failures above, the record is left untouched.
    case ImageReadStatus::kStopped: break;
  }
}

std::string LoadingMessage(const std::string& name) { return "Error: Loading image '" + name + "'"; }

std::string WritingMessage(const std::string& name) { return "Error: Writing image '" + name + "'"; }

}  // namespace ombrix
