// LOADIMAGE and SAVEIMAGE: image files of every known format, or the
// clipboard for the name "CLIPBOARD" in any letter case.
#include <strings.h>

#include <string>

#include "image/image_handlers.h"
#include "engine/named_list.h"
#include "engine/run_mode.h"
#include "image/dib_layout.h"
#include "image/failure_reason.h"
#include "image/image_arguments.h"
#include "image/image_clipboard.h"
#include "image/image_copy.h"
#include "image/image_files.h"
#include "image/image_formats.h"
#include "image/live_loads.h"
#include "image/photo_metadata.h"
#include "image/run_stop.h"
#include "image/save_stand_ins.h"
#include "image/script_path.h"
#include "io/atomic_file.h"
#include "io/input_file.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

bool NamesClipboard(const std::string& name) { return strcasecmp(name.c_str(), "CLIPBOARD") == 0; }

void LoadFile(const std::string& name, ImageRecord& image) {
  InputFile file(RunStopCheck{});
  if (!file.Open(ToNativePath(name))) {
    ReportErrorWithReason(LoadingMessage(name), file.Reason());
    return;
  }
  AttachLoadedImage(ReadImage(file), name, image);
}

void SaveFile(const std::string& name, const ImageRecord& image, int quality) {
  std::string reason;
  switch (WriteImageFile(name, image, quality, reason)) {
    case WriteStatus::kWritten: break;
    case WriteStatus::kFailed: ReportErrorWithReason(WritingMessage(name), reason); break;
    case WriteStatus::kStopped: break;  // reported as the stop it is
  }
}

// A live run writes nothing: the image a file would get shows in the file's
// stand-in window, and the clipboard keeps what it has. What a save refuses
// is refused all the same.
bool SaveLive(const std::string& name, bool clipboard, const ImageRecord& image) {
  if (clipboard) return CurrentPlatform().HasClipboard();
  if (const std::string reason = UnwrittenFormatReason(name); !reason.empty()) {
    ReportErrorWithReason(WritingMessage(name), reason);
    return true;
  }
  if (!ShowSaveStandIn(name, image)) ReportError("Error: Not enought memory to create image");
  return true;
}

// A live run works on the image reduced; the factor it was reduced by, 0
// when memory ran out.
unsigned ReduceLoaded(ImageRecord& image) {
  if (!image.header) return 1;
  const BitmapInfoHeader& header = *HeaderOf(image);
  const unsigned factor =
      LiveReductionFor(static_cast<uint32_t>(header.biWidth), static_cast<uint32_t>(header.biHeight));
  if (ReduceImage(image, factor)) return factor;
  ReportError("Error: Not enought memory to create image");
  return 0;
}

}  // namespace

bool ReadImageFile(const std::string& path, ImageRecord& image, std::string& reason) {
  InputFile file([] { return false; });
  if (!file.Open(path)) {
    reason = file.Reason();
    return false;
  }
  const ImageReadResult read = ReadImage(file);
  if (read.status != ImageReadStatus::kLoaded) {
    reason = read.status == ImageReadStatus::kNoMemory ? "not enough memory" : read.reason;
    return false;
  }
  image = {};
  AttachBlock(image, read.block);
  return true;
}

WriteStatus WriteImageFile(const std::string& name, const ImageRecord& image, int quality, std::string& reason) {
  reason = UnwrittenFormatReason(name);
  if (!reason.empty()) return WriteStatus::kFailed;
  const RunStopCheck stopRequested;
  EncodedFile encoded;
  encoded.stopRequested = stopRequested;
  encoded.photo = PhotoForSaving(image);
  if (!FormatForName(name).write(image, quality, encoded)) {
    reason = encoded.reason;
    return encoded.stopped ? WriteStatus::kStopped : WriteStatus::kFailed;
  }
  return WriteFileAtomically(ToNativePath(name), encoded.Pieces(), reason, stopRequested);
}

// Replaces the name on the stack by the new image.
void OpLoadImage() {
  std::string name;
  const bool hasName = PopFileName(name);
  ImageRecord& image = PushNewImageResult();
  if (!hasName) return;
  if (NamesClipboard(name)) {
    LoadClipboard(name, image);
    ReduceLoaded(image);
    return;
  }
  LiveLoads* const kept = CurrentLiveLoads();
  const std::string path = ToNativePath(name);
  if (!kept || !kept->Take(path, image)) {
    const LiveLoads::Stamp stamp = kept ? LiveLoads::StampOf(path) : LiveLoads::Stamp{};
    LoadFile(name, image);
    const uint32_t width = image.header ? static_cast<uint32_t>(HeaderOf(image)->biWidth) : 0;
    const uint32_t height = image.header ? static_cast<uint32_t>(HeaderOf(image)->biHeight) : 0;
    const unsigned factor = ReduceLoaded(image);
    if (kept && image.bits && factor) kept->Keep(path, stamp, width, height, factor, image);
  }
  RememberLoadedPhoto(image);
}

// The quality (JPEG and WebP) is on top, supplied as none when the script
// gives two values.
void OpSaveImage() {
  const int32_t quality = PopInteger();
  std::string name;
  const bool hasName = PopFileName(name);
  const ImageRecord* image = PopImage();
  if (!hasName || !image) return;
  const bool clipboard = NamesClipboard(name);
  if (!image->bits) {
    ReportErrorWithReason(WritingMessage(name), "the image has no pixel data");
  } else if (IsLiveRun()) {
    if (!SaveLive(name, clipboard, *image)) ReportError("%s", WritingMessage(name).c_str());
  } else if (clipboard) {
    if (!SaveClipboard(*image)) ReportError("%s", WritingMessage(name).c_str());
  } else {
    SaveFile(name, *image, quality);
  }
}

}  // namespace ombrix
