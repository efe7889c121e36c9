/*
 * Wraps another platform so that preview windows last from one run to the next. BeginRun comes
 * first, then the script's ShowPreview and DestroyPreview calls, then EndRun, which settles what
 * stays open. A window is held by the script while owner.memory is set, and free to be taken again
 * once it is not. The owner record only refers to the script's image and is not released here,
 * while kept and finished are copies that this class releases.
 */
#include "run/live_platform.h"

#include <algorithm>

#include "image/image_copy.h"

namespace ombrix {

LivePlatform::LivePlatform(Output output) : output_(std::move(output)) {}

LivePlatform::~LivePlatform() { CloseWindows(); }

void LivePlatform::BeginRun(Platform& shown) {
  // Close works through shown_, so the old windows must go before shown_ changes.
  if (&shown != shown_) {
    CloseWindows();
    shown_ = &shown;
  }
  for (Window& window : windows_) window.made = window.used = false;
}

void LivePlatform::EndRun(bool completed) {
  for (Window& window : windows_) {
    if (completed && window.finished.memory) {
      // The new image is shown before the old copy is released, so the window is not left on freed
      // pixels.
      Show(window, window.finished);
      ReleaseImage(window.kept);
      window.kept = window.finished;
      window.finished = ImageRecord{};
    } else {
      ReleaseImage(window.finished);
    }
  }
  if (completed) CloseWhere([](const Window& window) { return !window.used && !window.owner.memory; });
}

void LivePlatform::CloseWindows() {
  CloseWhere([](const Window& window) { return !window.owner.memory; });
}

size_t LivePlatform::KeptWindowCount() const {
  return static_cast<size_t>(std::count_if(windows_.begin(), windows_.end(),
                                           [](const Window& window) { return !window.owner.memory; }));
}

void LivePlatform::CloseWhere(const std::function<bool(const Window&)>& condition) {
  for (Window& window : windows_)
    if (condition(window)) Close(window);
  // Close only nulls the window pointer; erasing waits until the loop is over, since it would
  // upset the iteration.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const Window& w) { return !w.window; }),
                 windows_.end());
}

void LivePlatform::Close(Window& window) {
  shown_->DestroyPreview(window.window);
  ReleaseImage(window.kept);
  ReleaseImage(window.finished);
  window.window = nullptr;
}

void LivePlatform::Show(Window& window, const ImageRecord& image) {
  shown_->ShowPreview(window.window, image, window.caption, 0, 0, 0, 0);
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

std::vector<LivePlatform::Window>::iterator LivePlatform::FindFree(const std::string& caption) {
  auto found = windows_.end();
  // The lowest order wins: of two free windows with one caption and orders 3 and 5, the first is
  // taken.
  for (auto it = windows_.begin(); it != windows_.end(); ++it)
    if (!it->owner.memory && it->caption == caption && (found == windows_.end() || it->order < found->order))
      found = it;
  return found;
}

PreviewWindow* LivePlatform::ShowPreview(PreviewWindow* window, const ImageRecord& image,
                                         const std::string& caption, int x, int y, int width, int height) {
  const auto entry = window ? Find(window) : FindFree(caption);
  if (entry == windows_.end()) {
    window = shown_->ShowPreview(window, image, caption, x, y, width, height);
    if (window && Find(window) == windows_.end())
      windows_.push_back({window, caption, nextOrder_++, image, {}, {}, true, true});
    return window;
  }
  entry->owner = image;
  entry->used = true;
  // A window from an earlier run is not redrawn here; its new image waits in finished until
  // EndRun.
  if (entry->made) Show(*entry, image);
  return entry->window;
}

// The script lets go of its image just before the image is freed: the window
// keeps a copy of it, or goes when there is no memory for one.
void LivePlatform::DestroyPreview(PreviewWindow* window) {
  const auto entry = Find(window);
  if (entry == windows_.end()) {
    shown_->DestroyPreview(window);
    return;
  }
  ImageRecord copy{};
  if (!CopyImage(entry->owner, copy)) {
    entry->owner = ImageRecord{};
    Close(*entry);
    windows_.erase(entry);
    return;
  }
  entry->owner = ImageRecord{};
  // A window made by this run shows the copy at once. An older one only stores it, replacing what
  // the same run let go of before.
  ImageRecord& slot = entry->made ? entry->kept : entry->finished;
  if (entry->made) Show(*entry, copy);
  ReleaseImage(slot);
  slot = copy;
}

}  // namespace ombrix
