// The editor's own questions and failure notes: warning boxes captioned
// "Ombrix", without minimise or maximise buttons.
#pragma once

#include <QMessageBox>

namespace ombrix {

// The button chosen; Esc and the close box give the Cancel or No button, as
// QMessageBox does.
QMessageBox::StandardButton AskUser(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);

}  // namespace ombrix
