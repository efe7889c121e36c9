/*
 * Carries out the printing commands by passing the view and a printer to PrintScript. The printer
 * object is kept between commands, so what the print and page setup dialogs change applies to the
 * next one. The line number setting is asked for at each printing, not stored.
 */
#include "app/print_commands.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>

#include "app/ombrix_view.h"
#include "app/script_printing.h"

namespace ombrix {

PrintCommands::PrintCommands(COmbrixView* view, QWidget* parent, std::function<bool()> lineNumbers)
    : view_(view),
      parent_(parent),
      lineNumbers_(std::move(lineNumbers)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

bool PrintCommands::PrintDirect(const QString& printerName, QString& error) {
  const QPrinterInfo printer =
      printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
  if (printer.isNull()) {
    error = printerName.isEmpty() ? QStringLiteral("No default printer is installed.")
                                  : QStringLiteral("There is no printer named '%1'.").arg(printerName);
    return false;
  }
  // The new object replaces the shared printer, so later dialogs start from this one and its
  // default setup.
  printer_ = std::make_unique<QPrinter>(printer, QPrinter::HighResolution);
  PrintScript(*view_, printer_.get(), lineNumbers_());
  return true;
}

void PrintCommands::Print() {
  QPrintDialog dialog(printer_.get(), parent_);
  if (view_->textCursor().hasSelection()) dialog.setOption(QAbstractPrintDialog::PrintSelection);
  if (dialog.exec() == QDialog::Accepted) PrintScript(*view_, printer_.get(), lineNumbers_());
}

void PrintCommands::Preview() {
  QPrintPreviewDialog preview(printer_.get(), parent_);
  // The preview asks for painting again whenever its page setup changes, so this can run several
  // times before exec returns.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent_,
                   [this](QPrinter* printer) { PrintScript(*view_, printer, lineNumbers_()); });
  auto* pages = preview.findChild<QPrintPreviewWidget*>();
  // Zero and 1 both leave the preview in its own starting mode.
  if (pages && previewPages_ == 2) pages->setViewMode(QPrintPreviewWidget::FacingPagesView);
  preview.exec();
  // Modes other than facing pages, the all-pages overview included, are recorded as 1.
  if (pages) previewPages_ = pages->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
}

void PrintCommands::Setup() {
  QPageSetupDialog dialog(printer_.get(), parent_);
  dialog.exec();
}

}  // namespace ombrix
