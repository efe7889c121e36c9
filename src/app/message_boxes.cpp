/*
 * Builds a warning box on the stack, runs it modally and returns the user's answer to the waiting
 * caller.
 */
#include "app/message_boxes.h"

#include "app/resources.h"
#include "platform/qt/dialog_flags.h"

namespace ombrix {

QMessageBox::StandardButton AskUser(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
  QMessageBox box(QMessageBox::Warning, ResourceString(AFX_IDS_APP_TITLE), text, buttons, parent, kDialogFlags);
  box.setDefaultButton(defaultButton);
  // Only standard buttons are added, so exec's int converts back.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace ombrix
