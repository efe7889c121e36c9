#include "image/image_record.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "engine/type_codes.h"
#include "image/nearest_colour.h"
#include "image/photo_metadata.h"
#include "platform/platform.h"

namespace ombrix {

static_assert(sizeof(ImageRecord) == kImageRecordSize, "a DEVCON's block holds one record");

namespace {

// Blocks from this size on are mapped from the kernel by themselves: they
// come zero-filled without being written, and pages nothing touches (the
// rows of a new image that is only saved) are never made.
constexpr size_t kMappedBlockSize = size_t{2} << 20;

uint8_t* AllocateBytes(size_t size) {
  if (size < kMappedBlockSize) return static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return bytes == MAP_FAILED ? nullptr : static_cast<uint8_t*>(bytes);
}

void FreeBytes(uint8_t* bytes, size_t size) {
  if (size < kMappedBlockSize) std::free(bytes);
  else ::munmap(bytes, size);
}

}  // namespace

ImageBlock* NewImageBlock(size_t size) {
  auto* block = static_cast<ImageBlock*>(std::calloc(1, sizeof(ImageBlock)));
  if (!block) return nullptr;
  block->bytes = AllocateBytes(size);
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
    FreeCarriedPhoto(block);
    FreeBytes(block->bytes, block->size);
    std::free(block);
  }
  std::memset(&image, 0, sizeof image);
}

uint64_t StrideFor(uint32_t width, uint32_t bitCount) {
  return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
}

}  // namespace ombrix
