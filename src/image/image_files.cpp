// LOADIMAGE and SAVEIMAGE: BMP files, or the clipboard for the name
// "CLIPBOARD" in any letter case.
#include <strings.h>

#include <string>

#include "engine/handlers.h"
#include "engine/run_mode.h"
#include "engine/named_list.h"
#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/file_io.h"
#include "image/image_arguments.h"
#include "image/image_clipboard.h"
#include "image/image_copy.h"
#include "image/save_stand_ins.h"
#include "image/script_path.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

bool NamesClipboard(const std::string& name) { return strcasecmp(name.c_str(), "CLIPBOARD") == 0; }

void LoadFile(const std::string& name, ImageRecord& image) {
  FileBytes bytes;
  size_t size = 0;
  switch (ReadWholeFile(ToNativePath(name), bytes, size)) {
    case ReadStatus::kRead: break;
    case ReadStatus::kFailed: ReportError("Error: Loading image '%s'", name.c_str()); return;
    case ReadStatus::kNoMemory: ReportError("Error: Not enought memory to create image"); return;
  }
  AttachLoadedImage(ReadBmpFile(bytes.get(), size), name, image);
}

bool SaveFile(const std::string& name, const ImageRecord& image) {
  BmpFileParts parts;
  return LayOutBmpFile(image, parts) &&
         ReplaceFile(ToNativePath(name), {{parts.head, sizeof parts.head},
                                          {parts.table, parts.tableBytes},
                                          {parts.rows, parts.rowBytes}});
}

// A live run writes nothing: the image a file would get shows in the file's
// stand-in window, and the clipboard keeps what it has. What a save refuses
// is refused all the same.
bool SaveLive(const std::string& name, bool clipboard, const ImageRecord& image) {
  if (!image.bits) return false;
  if (clipboard) return CurrentPlatform().HasClipboard();
  if (!ShowSaveStandIn(name, image)) ReportError("Error: Not enought memory to create image");
  return true;
}

}  // namespace

// Replaces the name on the stack by the new image.
void OpLoadImage() {
  std::string name;
  const bool hasName = PopText(name);
  ImageRecord& image = PushNewImageResult();
  if (!hasName) return;
  if (NamesClipboard(name)) LoadClipboard(name, image);
  else LoadFile(name, image);
  if (image.memory && !ReduceImage(image, LiveImageReduction()))
    ReportError("Error: Not enought memory to create image");
}

void OpSaveImage() {
  std::string name;
  const bool hasName = PopText(name);
  const ImageRecord* image = PopImage();
  if (!hasName || !image) return;
  const bool clipboard = NamesClipboard(name);
  const bool saved = IsLiveRun() ? SaveLive(name, clipboard, *image)
                     : clipboard ? SaveClipboard(*image)
                                 : SaveFile(name, *image);
  if (!saved) ReportError("Error: Writing image '%s'", name.c_str());
}

}  // namespace ombrix
