// PREVIEW: shows an image in its own window. The window lives with the image
// block, so every variable naming the image shows and releases the same one.
#include <algorithm>
#include <string>

#include "image/image_handlers.h"
#include "image/image_arguments.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

constexpr unsigned kMaxPreviewWidth = 1280;
constexpr unsigned kMaxPreviewHeight = 1024;

// Window numbers keep their low 16 bits, unsigned: -1 becomes 65535.
unsigned PopScreenNumber() { return static_cast<uint32_t>(PopInteger()) & 0xFFFF; }

}  // namespace

void OpPreview() {
  const unsigned height = std::min(PopScreenNumber(), kMaxPreviewHeight);
  const unsigned width = std::min(PopScreenNumber(), kMaxPreviewWidth);
  const unsigned y = PopScreenNumber();
  const unsigned x = PopScreenNumber();
  std::string caption;
  const bool hasCaption = PopText(caption);
  const ImageRecord* image = PopImage();
  if (!hasCaption || !image) return;
  ImageBlock* block = image->memory;
  block->preview = CurrentPlatform().ShowPreview(block->preview, *image, caption, static_cast<int>(x),
                                                 static_cast<int>(y), static_cast<int>(width),
                                                 static_cast<int>(height));
}

}  // namespace ombrix
