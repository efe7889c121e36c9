#include "platform/qt/progress_dialog.h"
namespace ombrix {
ProgressDialog::ProgressDialog(QWidget* owner) : QDialog(owner), text_(nullptr), elapsed_(nullptr), canvas_(nullptr) {}
void ProgressDialog::SetElapsed(const QString&) {}
void ProgressDialog::SetText(const QString&) {}
void ProgressDialog::DrawBar(unsigned, bool) {}
void ProgressDialog::keyPressEvent(QKeyEvent*) {}
void ProgressDialog::closeEvent(QCloseEvent*) {}
void ProgressDialog::reject() {}
}  // namespace ombrix
