// The desktop implementation of the platform layer: message boxes, the
// progress and debug dialogs, preview windows, the open-file dialog and the
// clipboard, all owned by the editor's main window.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/platform.h"
#include "platform/qt/message_window.h"
#include "platform/qt/progress_dialog.h"
#include "platform/qt/window_places.h"

namespace ombrix {

class ResultWindow;

class QtPlatform : public Platform {
 public:
  explicit QtPlatform(QWidget* owner = nullptr);  // owner of boxes and dialogs: the main window
  ~QtPlatform() override;

  void SetEditor(QPlainTextEdit* editor);  // where script lines are selected; may stay null
  // The script the next runs belong to: the windows the user moves reopen
  // where they were put, per script and caption.
  void SetScriptName(const QString& name) { scriptName_ = name; }
  WindowPlaces& Places() { return places_; }

  // Shows the stops of runs (Debug statements, breakpoints) in place of the
  // modal debug dialog when given; answers as ShowDebugDialog does.
  using DebugStopHandler = std::function<int(unsigned line, const std::vector<std::string>& variableLines)>;
  void SetDebugStopHandler(DebugStopHandler handler) { debugStopHandler_ = std::move(handler); }

  // Previews that stay after the run: while on (set around an editor run),
  // a preview the run lets go of once it has finished becomes a result
  // window with a copy of its image, which lasts until the user closes it
  // or the previews are closed.
  void SetKeepPreviews(bool keep) { keepPreviews_ = keep; }
  void CloseKeptPreviews();
  QList<ResultWindow*> KeptPreviews() const;
  // The inner size of the largest preview shown (empty for none).
  QSize LargestPreviewView() const;
  // A pixel of a preview chosen for the probe (Alt+click or the context
  // menu), during the run or after it.
  using ProbeRequest = std::function<void(const std::string& variable, int x, int y)>;
  void SetProbeRequest(ProbeRequest request) { probeRequest_ = std::move(request); }
  // The pixel under the pointer in a preview of the run, as a text to show
  // (empty: over none); kept previews show it in their own status bar.
  using PixelReadoutHandler = std::function<void(const QString& text)>;
  void SetPixelReadout(PixelReadoutHandler handler) { pixelReadout_ = std::move(handler); }

  // Gives `mainWindow` the hidden message window (done by the constructor when
  // an owner is given).
  void AttachMessageWindow(QWidget* mainWindow);

  // Where the texts a run shows are written as well (the editor's Output
  // pane); `warning` is false for the script's own texts.
  using MessageLog = std::function<void(const QString& text, bool warning)>;
  void SetMessageLog(MessageLog log) { log_ = std::move(log); }
  // Whether the script's own texts open a box and wait (the default) or only
  // reach the log.
  void SetMessagesInBoxes(bool on) { messagesInBoxes_ = on; }
  // Told when the run begins and ends waiting for the user: a message box,
  // the debug stop, the file dialog.
  using WaitObserver = std::function<void(bool waiting)>;
  void SetWaitObserver(WaitObserver observer) { waitObserver_ = std::move(observer); }

  // Warnings and errors: logged during a run, shown with the warning icon.
  void ShowMessage(const std::string& text) override;
  // DSPMES: logged, and shown with the information icon when boxes are on.
  void ShowScriptMessage(const std::string& text) override;
  void DrainEvents() override;
  void WaitForEvents() override;
  bool OpenProgressDialog(void (*pressStop)()) override;
  void CloseProgressDialog() override;
  void SetProgressElapsed(const std::string& hhmmss) override;
  void SetProgressText(const std::string& text) override;
  void DrawProgressBar(unsigned percent, bool filling) override;
  int ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) override;
  void SelectScriptLine(unsigned line) override;
  PreviewWindow* ShowPreview(PreviewWindow* window, const ImageRecord& image,
                             const std::string& caption, int x, int y, int width,
                             int height) override;
  void DestroyPreview(PreviewWindow* window) override;
  bool HasClipboard() const override { return true; }
  bool TakeClipboardImage(std::vector<uint8_t>& block) override;
  bool CopyClipboardImage(std::vector<uint8_t>& block) override;
  bool PutClipboardImage(const uint8_t* block, size_t size) override;
  std::string GetOpenFileName(const std::string& title) override;
  void RequestClose() override;

 protected:
  // The one message box, modal to the main window only, so that previews
  // can still be looked at; the text is plain.
  virtual void ShowBox(const QString& text, QMessageBox::Icon icon);

 private:
  // Handles events, sleeping until one comes but no longer than a moment.
  void WaitAWhile(QEventLoop::ProcessEventsFlags flags);
  void ShowExposed(QWidget* window);
  // Shows the box, the wait told to the observer.
  void WaitOnBox(const QString& text, QMessageBox::Icon icon);
  // The observer around `wait`.
  template <class Wait>
  auto WaitForUser(Wait wait) {
    if (waitObserver_) waitObserver_(true);
    const auto answer = wait();
    if (waitObserver_) waitObserver_(false);
    return answer;
  }
  // Where a new window of the run titled `caption` opens, asked at `asked`.
  QRect PlaceOf(const QString& caption, const QRect& asked) const;
  QString PlaceKey(const QString& caption) const { return scriptName_ + QLatin1Char('\n') + caption; }

  QPointer<QWidget> owner_;
  DebugStopHandler debugStopHandler_;
  QPointer<QPlainTextEdit> editor_;
  QPointer<ProgressDialog> progress_;
  QPointer<MessageWindow> messageWindow_;
  QElapsedTimer sinceDrain_;
  QTimer wakeUp_;
  MessageLog log_;
  WaitObserver waitObserver_;
  bool messagesInBoxes_ = true;
  bool keepPreviews_ = false;
  QList<QPointer<ResultWindow>> kept_;
  ProbeRequest probeRequest_;
  PixelReadoutHandler pixelReadout_;
  // The DEVCON variable each preview was made for, for the probe.
  std::map<PreviewWindow*, std::string> previewVariables_;
  QString scriptName_;
  WindowPlaces places_;
};

// QApplication takes the numeric locale from the environment; scripts format
// numbers with "%g" and parse them with from_chars, which need the C one. Call
// it right after the QApplication is made.
void UseCNumericLocale();

}  // namespace ombrix
