// Everything the engine, the image library and the run-time windows ask of the
// window system. The desktop program installs the Qt implementation, the
// command-line runner and the tests the console one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

class PreviewWindow;
struct ImageRecord;

class Platform {
 public:
  virtual ~Platform() = default;

  // The program's one message box: caption "Ombrix", warning icon, OK, modal.
  // The text is shown exactly as given.
  virtual void ShowMessage(const std::string& text) = 0;

  // A text of the script's own (DSPMES); the message box unless the platform
  // shows such texts another way.
  virtual void ShowScriptMessage(const std::string& text) { ShowMessage(text); }

  // Lets the window system handle every waiting event (the executor's drain).
  virtual void DrainEvents() = 0;

  // Handles at least one event, sleeping until one arrives; used by waits that
  // have nothing else to do (the clipboard wait of LOADIMAGE).
  virtual void WaitForEvents() = 0;

  // Progress dialog. The logic (when to open, what to show) is the caller's;
  // these only put things on the screen. Its "Stop!" calls `pressStop`.
  virtual bool OpenProgressDialog(void (*pressStop)()) = 0;  // false when it cannot be made
  virtual void CloseProgressDialog() = 0;
  virtual void SetProgressElapsed(const std::string& hhmmss) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  // Redraws the bar for `percent` (as stored, 16-bit); `filling` false draws the
  // outlined empty bar.
  virtual void DrawProgressBar(unsigned percent, bool filling) = 0;

  // Debug dialog: lists the variable lines, in the order given, and returns
  // 1 for Continue, 2 for Stop.
  virtual int ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) = 0;

  // Selects script line `line` (1-based) in the editor.
  virtual void SelectScriptLine(unsigned line) = 0;

  // Shows `image` in `window`, creating the window at x, y with the outer size
  // width x height when `window` is null; refreshes it synchronously. Returns
  // the window (null when none could be made).
  virtual PreviewWindow* ShowPreview(PreviewWindow* window, const ImageRecord& image,
                                     const std::string& caption, int x, int y, int width,
                                     int height) = 0;
  virtual void DestroyPreview(PreviewWindow* window) = 0;

  // Clipboard exchange of packed device-independent bitmaps. Without a
  // clipboard, LOADIMAGE and SAVEIMAGE of "CLIPBOARD" report their errors.
  virtual bool HasClipboard() const = 0;
  // Takes the clipboard's image (emptying the clipboard); false when it has none.
  virtual bool TakeClipboardImage(std::vector<uint8_t>& block) = 0;
  // The same, leaving the clipboard as it is.
  virtual bool CopyClipboardImage(std::vector<uint8_t>& block) = 0;
  virtual bool PutClipboardImage(const uint8_t* block, size_t size) = 0;

  // Open-file dialog titled `title`; the chosen path, or empty on cancel.
  virtual std::string GetOpenFileName(const std::string& title) = 0;

  // Asks the main window to close once the run is over (EXIT).
  virtual void RequestClose() = 0;
};

// The platform in use. Each program installs its own before anything runs;
// asking with none installed ends the process. SetPlatform returns the one it
// replaces, so that a stand-in can put it back.
Platform& CurrentPlatform();
Platform* SetPlatform(Platform* platform);

// Milliseconds of a monotonic clock, 32-bit and wrapping.
uint32_t TickCount();

}  // namespace ombrix
