#include "app_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../process_state.h"

namespace ombrix::app_test {

Editor::Editor()
    : profile_(std::make_unique<Profile>(Profile::DefaultPath())),
      frame_(std::make_unique<CMainFrame>(*profile_)) {
  platform_ = std::make_unique<RecordingPlatform>(frame_.get());
  frame_->AttachPlatform(platform_.get());
  before_ = SetPlatform(platform_.get());
}

// The frame's message window reports the stop of a run as it goes, also when
// no run is active; the program ends then, a test goes on to the next one.
Editor::~Editor() {
  frame_.reset();
  SetPlatform(before_);
  test::ResetProcessState();
}

void Editor::Trigger(int id) { frame_->Action(id)->trigger(); }

QString ShownTitle(const QWidget& window) {
  QString title = window.windowTitle();
  return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

namespace {

// Started by hand rather than by ctest, a test program has no folders of its
// own, and clearing "its" folders would empty the user's configuration and
// data: it gets a temporary home instead, before anything reads the
// variables.
struct OwnFolders {
  QTemporaryDir home;
  OwnFolders() {
    if (!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") && !qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) return;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home.filePath(QStringLiteral("system-data"))));
  }
};
const OwnFolders ownFolders;

}  // namespace

void ClearUserFolders() {
  for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
    QDir folder(QStandardPaths::writableLocation(location));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
  }
}

// Looks for the box from every event loop, the box's own included.
MessageBoxAnswer::MessageBoxAnswer(QList<QMessageBox::StandardButton> buttons) {
  QObject::connect(&poll_, &QTimer::timeout, [this, buttons] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || texts_.size() >= buttons.size()) return;
    const QMessageBox::StandardButton button = buttons[texts_.size()];
    texts_ << box->text();
    flags_ = box->windowFlags();
    if (texts_.size() == buttons.size()) poll_.stop();
    box->button(button)->click();
  });
  poll_.start(5);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

QByteArray BasBytes(const QByteArray& text) {
  const auto count = static_cast<uint32_t>(text.size());
  QByteArray bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(count >> (8 * i));
  return bytes + text;
}

}  // namespace ombrix::app_test
