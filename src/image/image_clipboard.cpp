#include "image/image_clipboard.h"

#include <cstdint>
#include <vector>

#include "engine/named_list.h"
#include "image/bmp_reader.h"
#include "image/clipboard_counter.h"
#include "image/image_arguments.h"
#include "image/image_formats.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

// Other programs offer image files (PNG, JPEG, ...); our own blocks and
// converted bitmaps come as packed bitmaps, which begin with their header size.
ImageReadResult ReadClipboardData(const std::vector<uint8_t>& data) {
  if (!IsImageFile(data.data(), data.size())) return ReadPackedDib(data.data(), data.size());
  MemorySource source(data.data(), data.size());
  return ReadImage(source);
}

}  // namespace

void LoadClipboard(const std::string& name, ImageRecord& image) {
  Platform& platform = CurrentPlatform();
  if (!platform.HasClipboard()) {
    ReportError("Error: Loading image '%s'", name.c_str());
    return;
  }
  std::vector<uint8_t> block;
  while (!ErrorList) {
    // The clipboard's block is checked like a file: other programs put it there.
    if (ClipboardChangeCount() != 0 && platform.TakeClipboardImage(block)) {
      AttachLoadedImage(ReadClipboardData(block), name, image);
      return;
    }
    platform.WaitForEvents();
  }
}

bool SaveClipboard(const ImageRecord& image) {
  Platform& platform = CurrentPlatform();
  if (!image.bits || !platform.HasClipboard() ||
      !platform.PutClipboardImage(image.memory->bytes, image.memory->size))
    return false;
  ClearClipboardChanges();
  return true;
}

}  // namespace ombrix
