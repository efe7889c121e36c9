// The platform of live runs. It wraps the editor's own so that a live run
// opens no dialog, selects no line while the user types and closes nothing:
// messages, progress texts and Debug listings go to an output, line by line.
//
// Preview windows outlive the runs: a window the script lets go of keeps a
// copy of its last image, and the next PREVIEW under the same caption shows
// its image there, where the window stands. Such a window goes on showing
// the previous result while the run works, and takes the new one only when
// the run has gone to its end, so that results swap without flicker and a
// run that fails or is stopped leaves the last good one. Windows made by the
// run itself follow the script as it goes.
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
  // of another platform are closed first).
  void BeginRun(Platform& shown);
  // The run has released every image. After one that went to its end
  // (`completed`), its results show and the windows it did not use close;
  // otherwise the windows keep what they showed.
  void EndRun(bool completed);
  void CloseWindows();
  size_t KeptWindowCount() const;

  void ShowMessage(const std::string& text) override;
  void DrainEvents() override { shown_->DrainEvents(); }
  void WaitForEvents() override { shown_->WaitForEvents(); }
  bool OpenProgressDialog(void (*)()) override { return true; }  // its texts go to the output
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
    uint64_t order;        // windows of one caption are taken in the order they were made
    ImageRecord owner;     // the script's image while it holds the window
    ImageRecord kept;      // the copy on screen when the window does not follow the script
    ImageRecord finished;  // a copy of what this run let go of, for when it has ended
    bool made;             // made by the run under way: follows the script
    bool used;             // taken by the run under way
  };

  std::vector<Window>::iterator Find(PreviewWindow* window);
  std::vector<Window>::iterator FindFree(const std::string& caption);
  void Show(Window& window, const ImageRecord& image);
  void Close(Window& window);
  void CloseWhere(const std::function<bool(const Window&)>& condition);

  Platform* shown_ = nullptr;  // where the windows are shown, from the first run on
  Output output_;
  std::vector<Window> windows_;
  uint64_t nextOrder_ = 0;
};

}  // namespace ombrix
