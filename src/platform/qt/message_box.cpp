#include <QMessageBox>

#include "platform/qt/latin1.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/qt_platform.h"

namespace ombrix {

// The text is data: never a format, never markup.
void QtPlatform::ShowMessage(const std::string& text) {
  ModalDialog<QMessageBox> box(QMessageBox::Warning, QStringLiteral("Ombrix"), FromLatin1(text),
                               QMessageBox::Ok, owner_.data());
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  box.Run(QMessageBox::Ok);
}

}  // namespace ombrix
