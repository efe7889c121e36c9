// The platform of the command-line runner and the tests: messages on standard
// output, progress and debug listings on standard error, no windows, no
// clipboard.
#pragma once

#include <csignal>

#include "platform/console/line_reader.h"
#include "platform/platform.h"

namespace ombrix {

class ConsolePlatform : public Platform {
 public:
  void ShowMessage(const std::string& text) override;
  void DrainEvents() override;
  void WaitForEvents() override;
  bool OpenProgressDialog(void (*pressStop)()) override;
  void CloseProgressDialog() override;
  void SetProgressElapsed(const std::string& hhmmss) override;
  void SetProgressText(const std::string& text) override;
  void DrawProgressBar(unsigned percent, bool filling) override;
  int ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) override;
  void SelectScriptLine(unsigned) override {}
  PreviewWindow* ShowPreview(PreviewWindow*, const ImageRecord&, const std::string&, int, int, int,
                             int) override {
    return nullptr;
  }
  void DestroyPreview(PreviewWindow*) override {}
  bool HasClipboard() const override { return false; }
  bool TakeClipboardImage(std::vector<uint8_t>&) override { return false; }
  bool CopyClipboardImage(std::vector<uint8_t>&) override { return false; }
  bool PutClipboardImage(const uint8_t*, size_t) override { return false; }
  std::string GetOpenFileName(const std::string& title) override;
  void RequestClose() override {}

  // SIGINT, SIGTERM and SIGHUP ask the run to stop: the next drain calls
  // `onInterrupt`, which reports the stop; a second one ends the process.
  // SIGXFSZ is ignored, so that a write past a file-size limit fails.
  static void InstallInterruptHandler(void (*onInterrupt)());

  // Whether a message, a listing or the bar could not be written whole.
  static bool OutputFailed();

 private:
  void RedrawBar();
  void EraseBar();

  bool barShown_ = false;
  unsigned percent_ = 0;
  std::string text_;
  std::string elapsed_;
  bool outputOnBarTerminal_ = false;  // messages are written on the bar's terminal
  bool barChanged_ = false;
  std::string shownLine_;  // the bar as it stands on the terminal, empty when erased
  bool drawnBefore_ = false;
  uint32_t drawnAt_ = 0;
  LineReader input_{0};    // standard input, for GetOpenFileName
};

}  // namespace ombrix
