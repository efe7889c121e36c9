#include "image/save_stand_ins.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/image_copy.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

struct StandIn {
  std::string name;
  ImageRecord copy;
};

std::vector<StandIn> standIns;

// Windows cascade from the top-left corner, each as large as its image and
// its frame need, wide enough to show a file name in the title, and small
// enough to leave the editor in sight (larger images scroll).
constexpr int kFirstPosition = 40;
constexpr int kCascadeStep = 32;
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
constexpr int kMinWidth = 280;
constexpr int kMinHeight = 120;
constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 480;

// The window says that nothing was written: the script's own "Wrote ..."
// would say otherwise.
std::string CaptionOf(const std::string& name) { return name + " (live: not written)"; }

PreviewWindow* Show(PreviewWindow* window, const std::string& name, const ImageRecord& copy,
                    size_t index) {
  const BitmapInfoHeader& header = *HeaderOf(copy);
  const int at = kFirstPosition + kCascadeStep * static_cast<int>(index % 16);
  const auto outer = [](int32_t extent, int frame, int least, int most) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(extent) + frame, least, most));
  };
  return CurrentPlatform().ShowPreview(window, copy, CaptionOf(name), at, at,
                                       outer(header.biWidth, kFrameWidth, kMinWidth, kMaxWidth),
                                       outer(header.biHeight, kFrameHeight, kMinHeight, kMaxHeight));
}

}  // namespace

bool ShowSaveStandIn(const std::string& name, const ImageRecord& image) {
  ImageRecord copy{};
  if (!CopyImage(image, copy)) return false;
  const auto same = std::find_if(standIns.begin(), standIns.end(),
                                 [&](const StandIn& standIn) { return standIn.name == name; });
  if (same == standIns.end()) {
    copy.memory->preview = Show(nullptr, name, copy, standIns.size());
    standIns.push_back({name, copy});
    return true;
  }
  // The window moves to the new copy before the old one goes.
  ImageBlock* old = same->copy.memory;
  copy.memory->preview = Show(old->preview, name, copy, static_cast<size_t>(same - standIns.begin()));
  old->preview = nullptr;
  ReleaseImage(same->copy);
  same->copy = copy;
  return true;
}

void ReleaseSaveStandIns() {
  for (StandIn& standIn : standIns) ReleaseImage(standIn.copy);
  standIns.clear();
}

}  // namespace ombrix
