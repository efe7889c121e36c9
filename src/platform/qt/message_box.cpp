#include <QMessageBox>

#include "engine/run_state.h"
#include "platform/qt/dialog_flags.h"
#include "platform/qt/latin1.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/qt_platform.h"

namespace ombrix {

// Only what a run shows while it goes belongs to its log: the message that
// ends it is the editor's to report.
void QtPlatform::ShowMessage(const std::string& text) {
  const QString shown = FromLatin1(text);
  if (log_ && RunningFlag) log_(shown, true);
  ShowBox(shown, QMessageBox::Warning);
}

void QtPlatform::ShowScriptMessage(const std::string& text) {
  const QString shown = FromLatin1(text);
  if (log_) log_(shown, false);
  if (messagesInBoxes_) ShowBox(shown, QMessageBox::Information);
}

// The text is data: never a format, never markup.
void QtPlatform::ShowBox(const QString& text, QMessageBox::Icon icon) {
  ModalDialog<QMessageBox> box(icon, QStringLiteral("Ombrix"), text, QMessageBox::Ok, owner_.data());
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::WindowModal);
  box->setWindowFlags(kDialogFlags);  // after the modality, which sets the flags again
  box.Run(QMessageBox::Ok);
}

}  // namespace ombrix
