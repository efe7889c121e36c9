#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTextBlock>
#include <QWindow>
#include <clocale>

#include "engine/run_mode.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"
#include "image/image_copy.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/debug_dialog.h"
#include "platform/qt/dialog_flags.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/latin1.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/preview_window.h"
#include "platform/qt/result_window.h"
#include "platform/qt/window_placement.h"

namespace ombrix {

namespace {

// The executor drains every 4097 instructions, thousands of times a second on a
// fast machine; looking at the event queue only after this many milliseconds
// keeps the windows as responsive to the eye at a fraction of the cost.
constexpr qint64 kDrainIntervalMs = 8;

// How long a wait for events sleeps at most before it lets its caller look
// again.
constexpr int kWaitIntervalMs = 10;

// How long a new window may take to be exposed, which paints it.
constexpr qint64 kExposeWaitMs = 250;

// The DEVCON variable whose value `image` is, as PREVIEW passes it.
std::string VariableOf(const ImageRecord& image) {
  for (const NamedNode* node = VariableList; node; node = node->next)
    if (node->key == kDevcon && node->name && node->payload == reinterpret_cast<const uint8_t*>(&image))
      return node->name;
  return {};
}

// A live run goes on while the user types: its windows open beside the
// editor, their places taken from the editor's right edge instead of the
// screen's left one, where there is room for them; on it otherwise.
QRect BesideEditor(const QWidget* owner, const QRect& asked) {
  if (!owner) return asked;
  const QRect editor = owner->window()->frameGeometry();
  const QScreen* screen = owner->window()->screen();
  if (!screen) return asked;
  const QRect available = screen->availableGeometry();
  QRect beside = asked.translated(editor.right() + 1 - available.left(), 0);
  if (beside.right() <= available.right()) return beside;
  beside = asked.translated(editor.left() - 1 - asked.right(), 0);
  return beside.left() >= available.left() ? beside : asked;
}

}  // namespace

QtPlatform::QtPlatform(QWidget* owner) : owner_(owner) {
  wakeUp_.setSingleShot(true);
  wakeUp_.setInterval(kWaitIntervalMs);
  if (owner) AttachMessageWindow(owner);
}

QtPlatform::~QtPlatform() {
  delete progress_.data();
  CloseKeptPreviews();
}

void QtPlatform::SetEditor(QPlainTextEdit* editor) { editor_ = editor; }

void QtPlatform::AttachMessageWindow(QWidget* mainWindow) {
  if (!messageWindow_) messageWindow_ = new MessageWindow(mainWindow);
}

// Only what a run shows while it goes belongs to its log: the message that
// ends it is the editor's to report.
void QtPlatform::ShowMessage(const std::string& text) {
  const QString shown = FromLatin1(text);
  if (log_ && RunningFlag) log_(shown, true);
  WaitOnBox(shown, QMessageBox::Warning);
}

void QtPlatform::ShowScriptMessage(const std::string& text) {
  const QString shown = FromLatin1(text);
  if (log_) log_(shown, false);
  if (messagesInBoxes_) WaitOnBox(shown, QMessageBox::Information);
}

void QtPlatform::WaitOnBox(const QString& text, QMessageBox::Icon icon) {
  WaitForUser([&] {
    ShowBox(text, icon);
    return true;
  });
}

// The text is data: never a format, never markup.
void QtPlatform::ShowBox(const QString& text, QMessageBox::Icon icon) {
  ModalDialog<QMessageBox> box(icon, QStringLiteral("Ombrix"), text, QMessageBox::Ok, owner_.data());
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::WindowModal);
  box->setWindowFlags(kDialogFlags);  // after the modality, which sets the flags again
  box.Run(QMessageBox::Ok);
}

void QtPlatform::DrainEvents() {
  if (sinceDrain_.isValid() && sinceDrain_.elapsed() < kDrainIntervalMs) return;
  QCoreApplication::processEvents();
  sinceDrain_.start();
}

void QtPlatform::WaitForEvents() { WaitAWhile(QEventLoop::AllEvents); }

void QtPlatform::WaitAWhile(QEventLoop::ProcessEventsFlags flags) {
  wakeUp_.start();  // wakes the wait when nothing else does
  QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
  wakeUp_.stop();
  sinceDrain_.start();
}

// Window systems expose a new window some time after it is shown; waiting for
// that (a little, user input left queued) lets it show its contents before the
// script goes on.
void QtPlatform::ShowExposed(QWidget* window) {
  window->show();
  QElapsedTimer waited;
  waited.start();
  while (!window->windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs)
    WaitAWhile(QEventLoop::ExcludeUserInputEvents);
}

bool QtPlatform::OpenProgressDialog(void (*pressStop)()) {
  delete progress_.data();
  progress_ = new ProgressDialog(owner_.data(), pressStop);
  ShowExposed(progress_);
  progress_->activateWindow();
  return true;
}

void QtPlatform::CloseProgressDialog() { delete progress_.data(); }

void QtPlatform::SetProgressElapsed(const std::string& hhmmss) {
  if (progress_) progress_->SetElapsed(FromLatin1(hhmmss));
}

void QtPlatform::SetProgressText(const std::string& text) {
  if (progress_) progress_->SetText(FromLatin1(text));
}

void QtPlatform::DrawProgressBar(unsigned percent, bool filling) {
  if (progress_) progress_->DrawBar(percent, filling);
}

int QtPlatform::ShowDebugDialog(unsigned line, const std::vector<std::string>& variableLines) {
  return WaitForUser([&] {
    if (debugStopHandler_) return debugStopHandler_(line, variableLines);
    ModalDialog<DebugDialog> dialog(owner_.data(), line, variableLines);
    return dialog.Run(0);
  });
}

void QtPlatform::SelectScriptLine(unsigned line) {
  if (!editor_ || line == 0 || line > static_cast<unsigned>(editor_->blockCount())) return;
  const QTextBlock block = editor_->document()->findBlockByNumber(static_cast<int>(line - 1));
  QTextCursor cursor(block);
  // Up to the character before the next line's first one: the line without its
  // line end, and the last line to the end of the text.
  cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
  editor_->ensureCursorVisible();
}

PreviewWindow* QtPlatform::ShowPreview(PreviewWindow* window, const ImageRecord& image,
                                       const std::string& caption, int x, int y, int width,
                                       int height) {
  // A window without pixels to show belongs to nobody.
  if (!window) {
    const QString title = FromLatin1(caption);
    window = new PreviewWindow(image, title, PlaceOf(title, QRect(x, y, width, height)));
    // A live run goes on while the user types: its windows leave the focus
    // where it is.
    if (IsLiveRun()) {
      window->setAttribute(Qt::WA_ShowWithoutActivating);
      window->winId();  // makes the native window, whose flags are set next
      window->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
    }
    previewVariables_[window] = VariableOf(image);
    window->SetPointerHandlers(
        [this](const QString& text) {
          if (pixelReadout_) pixelReadout_(text);
        },
        [this, window](int px, int py) {
          const auto found = previewVariables_.find(window);
          if (probeRequest_ && found != previewVariables_.end() && !found->second.empty())
            probeRequest_(found->second, px, py);
        });
    // Its first paint, when it is exposed, shows the pixels already.
    window->Refresh(image);
    ShowExposed(window);
    places_.Watch(window, PlaceKey(title));
    return window;
  }
  window->Refresh(image);
  return window;
}

void QtPlatform::DestroyPreview(PreviewWindow* window) {
  std::string variable;
  if (const auto found = previewVariables_.find(window); found != previewVariables_.end()) {
    variable = found->second;
    previewVariables_.erase(found);
  }
  const std::optional<ImageRecord> shown = window ? window->ShownImage() : std::nullopt;
  ImageRecord copy{};
  // Only a finished run's previews stay: a window replaced during the run goes.
  if (keepPreviews_ && !RunningFlag && shown && CopyImage(*shown, copy)) {
    auto* result = new ResultWindow(copy, window->windowTitle(), variable, window->geometry(),
                                    owner_.data(), probeRequest_);
    result->show();
    places_.Watch(result, PlaceKey(result->windowTitle()));
    kept_.append(result);
  }
  // The pointer may have been over it.
  if (window && pixelReadout_) pixelReadout_(QString());
  delete window;
}

QSize QtPlatform::LargestPreviewView() const {
  QSize largest;
  for (const auto& [window, variable] : previewVariables_) {
    const QSize view = window->viewport()->size();
    if (window->isVisible() && (largest.isEmpty() || view.width() * view.height() > largest.width() * largest.height()))
      largest = view;
  }
  return largest;
}

void QtPlatform::CloseKeptPreviews() {
  for (const QPointer<ResultWindow>& window : kept_) delete window.data();
  kept_.clear();
}

QList<ResultWindow*> QtPlatform::KeptPreviews() const {
  QList<ResultWindow*> windows;
  for (const QPointer<ResultWindow>& window : kept_)
    if (window) windows << window.data();
  return windows;
}

bool QtPlatform::TakeClipboardImage(std::vector<uint8_t>& block) { return TakeImageFromClipboard(block); }

bool QtPlatform::CopyClipboardImage(std::vector<uint8_t>& block) { return CopyImageFromClipboard(block); }

bool QtPlatform::PutClipboardImage(const uint8_t* block, size_t size) { return PutImageOnClipboard(block, size); }

std::string QtPlatform::GetOpenFileName(const std::string& title) {
  return WaitForUser([&] { return AskForOpenFileName(owner_.data(), title); });
}

// The user's place wins; the script's holds until then, beside the editor
// or off its text, where the debugger shows the current line.
QRect QtPlatform::PlaceOf(const QString& caption, const QRect& asked) const {
  if (const std::optional<QPoint> place = places_.Place(PlaceKey(caption))) return QRect(*place, asked.size());
  const QRect script = IsLiveRun() ? BesideEditor(owner_.data(), asked) : asked;
  if (!owner_ || !editor_ || !editor_->isVisible()) return script;
  const QScreen* screen = owner_->window()->screen();
  if (!screen) return script;
  const QWidget* text = editor_->viewport();
  return ClearOfText(script, owner_->window()->frameGeometry(), QRect(text->mapToGlobal(QPoint()), text->size()),
                     screen->availableGeometry());
}

void QtPlatform::RequestClose() {
  if (owner_) QMetaObject::invokeMethod(owner_->window(), "close", Qt::QueuedConnection);
}

void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace ombrix
