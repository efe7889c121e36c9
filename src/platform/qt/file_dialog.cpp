/*
 * Runs a modal file dialog with the image filters and returns the chosen path as bytes in the file
 * system's encoding.
 */
#include "platform/qt/file_dialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/qt/file_dialog_size.h"
#include "platform/qt/image_file_filters.h"
#include "platform/qt/latin1.h"
#include "platform/qt/modal_dialog.h"

namespace ombrix {

std::string AskForOpenFileName(QWidget* owner, const std::string& title) {
  ModalDialog<QFileDialog> dialog(owner, FromLatin1(title));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(ImageFileFilters());
  dialog->selectFile(QStringLiteral("*.BMP"));
  SizeForColumns(dialog.operator->());
  // If the dialog is destroyed during its run, this yields Rejected and returns before
  // selectedFiles() is called on a null pointer.
  if (dialog.Run(QDialog::Rejected) != QDialog::Accepted) return {};
  const QStringList chosen = dialog->selectedFiles();
  return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen.first()).toStdString();
}

}  // namespace ombrix
