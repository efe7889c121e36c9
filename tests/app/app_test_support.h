// Helpers of the editor tests: the main frame as the program builds it, with
// a platform that records what runs show, and answers to message boxes.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/profile.h"
#include "platform/qt/qt_platform.h"

namespace ombrix::app_test {

// The real desktop platform, but the message boxes of runs are recorded
// instead of shown.
class RecordingPlatform : public QtPlatform {
 public:
  using QtPlatform::QtPlatform;

  QStringList messages;
  QList<QMessageBox::Icon> icons;
  // Called where the box would be shown, to look at the screen then.
  std::function<void()> whileShown;

 protected:
  void ShowBox(const QString& text, QMessageBox::Icon icon) override {
    messages << text;
    icons << icon;
    if (whileShown) whileShown();
  }
};

// A main frame with its own profile, installed as the program installs it;
// the platform outlives the frame, as in the program.
class Editor {
 public:
  Editor();
  ~Editor();

  CMainFrame& Frame() { return *frame_; }
  COmbrixDoc& Doc() { return *frame_->Document(); }
  COmbrixView& View() { return *frame_->View(); }
  RecordingPlatform& Platform() { return *platform_; }
  // Triggers the command as the menu, a key or the toolbar would.
  void Trigger(int id);

 private:
  std::unique_ptr<Profile> profile_;
  std::unique_ptr<RecordingPlatform> platform_;
  ombrix::Platform* before_ = nullptr;
  std::unique_ptr<CMainFrame> frame_;
};

// The title as the window system shows it: "[*]" gives "*" when the script
// has unsaved changes, nothing otherwise.
QString ShownTitle(const QWidget& window);

// Empties $XDG_CONFIG_HOME and $XDG_DATA_HOME, the folders of the test (a
// temporary home when the program was started without them).
void ClearUserFolders();

// Answers the next message boxes, one button each, while it lives.
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(QMessageBox::StandardButton button) : MessageBoxAnswer(QList{button}) {}
  explicit MessageBoxAnswer(QList<QMessageBox::StandardButton> buttons);

  // The text of the last box answered; empty while none was.
  QString Text() const { return texts_.value(texts_.size() - 1); }
  const QStringList& Texts() const { return texts_; }
  // The window flags of the last box answered.
  Qt::WindowFlags Flags() const { return flags_; }

 private:
  QTimer poll_;
  QStringList texts_;
  Qt::WindowFlags flags_;
};

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

// The .BAS bytes of `text`: the 4-byte count and the text.
QByteArray BasBytes(const QByteArray& text);

}  // namespace ombrix::app_test
