// The platform of live runs. It wraps the editor's own so that a live run
// opens no dialog, selects no line while the user types and closes nothing:
// messages, progress texts and Debug listings go to an output, line by line.
// The preview windows a run lets go of stay where they are, showing a copy of
// their last image, until a later run shows an image under the same caption
// in them again, so that live results update in place without flicker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "platform/platform.h"

namespace ombrix {

class LivePlatform : public Platform {
 public:
  using Output = std::function<void(const std::string& line)>;

  explicit LivePlatform(Output output);
  ~LivePlatform() override;  // closes the kept windows
  LivePlatform(const LivePlatform&) = delete;
  LivePlatform& operator=(const LivePlatform&) = delete;

  // A run begins on `shown`, the platform its windows show on (the kept ones
  // of another platform are closed first); no kept window is in use yet.
  void BeginRun(Platform& shown);
  // After a run that went to its end, the windows it did not show anything in
  // belong to no result any longer.
  void CloseUnusedWindows();
  void CloseWindows();
  size_t KeptWindowCount() const;

  void ShowMessage(const std::string& text) override;
  void DrainEvents() override { shown_->DrainEvents(); }
  void WaitForEvents() override { shown_->WaitForEvents(); }
  bool OpenProgressDialog() override { return true; }  // its texts go to the output
  void CloseProgressDialog() override {}
  void SetProgressElapsed(const std::string&) override {}
  void SetProgressText(const std::string& text) override;
  void DrawProgressBar(unsigned, bool) override {}
  int ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) override;
  void SelectScriptLine(unsigned) override {}
  PreviewWindow* ShowPreview(PreviewWindow* window, const ImageRecord& image, const std::string& caption,
                             int x, int y, int width, int height) override;
  void DestroyPreview(PreviewWindow* window) override;
  bool HasClipboard() const override { return shown_->HasClipboard(); }
  bool TakeClipboardImage(std::vector<uint8_t>& block) override { return shown_->CopyClipboardImage(block); }
  bool CopyClipboardImage(std::vector<uint8_t>& block) override { return shown_->CopyClipboardImage(block); }
  bool PutClipboardImage(const uint8_t*, size_t) override { return true; }
  std::string GetOpenFileName(const std::string&) override { return {}; }
  void RequestClose() override {}

 private:
  struct Window {
    PreviewWindow* window;
    std::string caption;
    uint64_t order;     // windows of one caption are reused in the order they were made
    ImageRecord shown;  // the script's image while it owns the window
    ImageRecord kept;   // the copy shown once the script has let go of it
    bool used;          // shown in by the run under way
  };

  std::vector<Window>::iterator Find(PreviewWindow* window);
  std::vector<Window>::iterator FindKept(const std::string& caption);
  void Close(Window& window);

  Platform* shown_ = &CurrentPlatform();
  Output output_;
  std::vector<Window> windows_;
  uint64_t nextOrder_ = 0;
};

}  // namespace ombrix
