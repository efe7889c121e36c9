#include "image/image_record.h"

#include <cstdlib>
#include <cstring>

#include "image/nearest_colour.h"
#include "platform/platform.h"

namespace ombrix {

ImageBlock* NewImageBlock(size_t size) {
  auto* block = static_cast<ImageBlock*>(std::calloc(1, sizeof(ImageBlock)));
  if (!block) return nullptr;
  block->bytes = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  if (!block->bytes) {
    std::free(block);
    return nullptr;
  }
  block->size = size;
  block->references = 1;
  return block;
}

void RetainImage(const ImageRecord& image) {
  if (image.memory) ++image.memory->references;
}

void ReleaseImage(ImageRecord& image) {
  ImageBlock* block = image.memory;
  if (block && --block->references == 0) {
    if (block->preview) CurrentPlatform().DestroyPreview(block->preview);
    FreeNearestEntries(block);
    std::free(block->bytes);
    std::free(block);
  }
  std::memset(&image, 0, sizeof image);
}

uint64_t StrideFor(uint32_t width, uint32_t bitCount) {
  return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
}

}  // namespace ombrix
