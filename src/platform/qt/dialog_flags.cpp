#include "platform/qt/dialog_flags.h"

#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>

namespace ombrix {

void FixInputDialogSize(QInputDialog& dialog, int fieldWidth) {
  dialog.sizeHint();  // lays the dialog out, which it would do only when shown
  if (QWidget* field = dialog.findChild<QLineEdit*>()) field->setMinimumWidth(fieldWidth);
  dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace ombrix
