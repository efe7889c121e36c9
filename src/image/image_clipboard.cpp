/*
 * Passes whole images between records and the platform's clipboard as packed DIB blocks; a save
 * clears the change count that the next load waits on.
 */
#include "image/image_clipboard.h"

#include <cstdint>
#include <vector>

#include "engine/named_list.h"
#include "image/bmp_reader.h"
#include "image/clipboard_counter.h"
#include "image/image_arguments.h"
#include "platform/platform.h"

namespace ombrix {

void LoadClipboard(const std::string& name, ImageRecord& image) {
  Platform& platform = CurrentPlatform();
  if (!platform.HasClipboard()) {
    ReportError("Error: Loading image '%s'", name.c_str());
    return;
  }
  std::vector<uint8_t> block;
  // Any listed error ends the wait, and the record then stays without an image.
  while (!ErrorList) {
    // The clipboard's block is checked like a file: other programs put it there.
    if (ClipboardChangeCount() != 0 && platform.TakeClipboardImage(block)) {
      AttachLoadedImage(ReadPackedDib(block.data(), block.size()), name, image);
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
  // Cleared only after the platform took the image, so a refused save leaves earlier changes for
  // the next load to see.
  ClearClipboardChanges();
  return true;
}

}  // namespace ombrix
