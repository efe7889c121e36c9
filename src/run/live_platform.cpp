#include "run/live_platform.h"

#include <algorithm>

#include "image/image_copy.h"

namespace ombrix {

LivePlatform::LivePlatform(Output output) : output_(std::move(output)) {}

LivePlatform::~LivePlatform() { CloseWindows(); }

void LivePlatform::BeginRun(Platform& shown) {
  if (&shown != shown_) {
    CloseWindows();
    shown_ = &shown;
  }
  for (Window& window : windows_) window.used = false;
}

void LivePlatform::CloseUnusedWindows() {
  for (Window& window : windows_)
    if (!window.used && window.kept.memory) Close(window);
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const Window& w) { return !w.window; }),
                 windows_.end());
}

void LivePlatform::CloseWindows() {
  for (Window& window : windows_)
    if (window.kept.memory) Close(window);
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const Window& w) { return !w.window; }),
                 windows_.end());
}

size_t LivePlatform::KeptWindowCount() const {
  return static_cast<size_t>(std::count_if(windows_.begin(), windows_.end(),
                                           [](const Window& window) { return window.kept.memory; }));
}

void LivePlatform::Close(Window& window) {
  shown_->DestroyPreview(window.window);
  ReleaseImage(window.kept);
  window.window = nullptr;
}

void LivePlatform::ShowMessage(const std::string& text) { output_(text); }

void LivePlatform::SetProgressText(const std::string& text) { output_(text); }

int LivePlatform::ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) {
  output_("line: " + std::to_string(line));
  for (const std::string& variableLine : variableLines) output_(variableLine);
  return 1;
}

std::vector<LivePlatform::Window>::iterator LivePlatform::Find(PreviewWindow* window) {
  return std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.window == window; });
}

std::vector<LivePlatform::Window>::iterator LivePlatform::FindKept(const std::string& caption) {
  auto found = windows_.end();
  for (auto it = windows_.begin(); it != windows_.end(); ++it)
    if (it->kept.memory && it->caption == caption && (found == windows_.end() || it->order < found->order))
      found = it;
  return found;
}

PreviewWindow* LivePlatform::ShowPreview(PreviewWindow* window, const ImageRecord& image,
                                         const std::string& caption, int x, int y, int width, int height) {
  auto entry = window ? Find(window) : FindKept(caption);
  if (entry == windows_.end()) {
    window = shown_->ShowPreview(window, image, caption, x, y, width, height);
    if (window && Find(window) == windows_.end())
      windows_.push_back({window, caption, nextOrder_++, image, ImageRecord{}, true});
    return window;
  }
  // A kept window shows the new image where it stands; its copy goes after.
  PreviewWindow* shownIn = shown_->ShowPreview(entry->window, image, entry->caption, x, y, width, height);
  entry->shown = image;
  entry->used = true;
  ReleaseImage(entry->kept);
  return shownIn;
}

// The script lets go of its image just before the image is freed: the window
// keeps a copy of it, or goes when there is no memory for one.
void LivePlatform::DestroyPreview(PreviewWindow* window) {
  const auto entry = Find(window);
  if (entry == windows_.end()) {
    shown_->DestroyPreview(window);
    return;
  }
  if (!entry->shown.memory || !CopyImage(entry->shown, entry->kept)) {
    shown_->DestroyPreview(window);
    windows_.erase(entry);
    return;
  }
  entry->shown = ImageRecord{};
  shown_->ShowPreview(window, entry->kept, entry->caption, 0, 0, 0, 0);
}

}  // namespace ombrix
