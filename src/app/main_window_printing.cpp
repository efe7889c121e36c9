// The main frame's printing commands: Print, Print Preview, Print Setup and
// printing without a dialog, all through the script's printed form.
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>

#include "app/main_window.h"
#include "app/ombrix_view.h"
#include "app/resources.h"
#include "app/script_printing.h"

namespace ombrix {

bool CMainFrame::PrintDirect(const QString& printerName) {
  const QPrinterInfo printer =
      printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
  // This check comes before printer_ is replaced, so a wrong name leaves the earlier printer and
  // its settings in place.
  if (printer.isNull()) {
    ShowError(printerName.isEmpty() ? QStringLiteral("No default printer is installed.")
                                    : QStringLiteral("There is no printer named '%1'.").arg(printerName));
    return false;
  }
  // The new printer stays in printer_ after the job, so a print, preview or setup dialog opened
  // later works on it.
  printer_ = std::make_unique<QPrinter>(printer, QPrinter::HighResolution);
  PrintScript(*view_, printer_.get(), PrintsLineNumbers());
  return true;
}

void CMainFrame::OnFilePrint() {
  QPrintDialog dialog(printer_.get(), this);
  // Selection is offered only while text is selected. PrintScript gets no range of its own, so the
  // choice can reach it only through the printer.
  if (view_->textCursor().hasSelection()) dialog.setOption(QAbstractPrintDialog::PrintSelection);
  if (dialog.exec() == QDialog::Accepted) PrintScript(*view_, printer_.get(), PrintsLineNumbers());
}

bool CMainFrame::PrintsLineNumbers() const { return Action(ID_FILE_PRINT_LINE_NUMBERS)->isChecked(); }

void CMainFrame::OnFilePrintPreview() {
  QPrintPreviewDialog preview(printer_.get(), this);
  // The preview emits this whenever it needs its pages drawn, so the line-number setting is read
  // afresh each time.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintScript(*view_, printer, PrintsLineNumbers()); });
  auto* pages = preview.findChild<QPrintPreviewWidget*>();
  if (pages && previewPages_ == 2) pages->setViewMode(QPrintPreviewWidget::FacingPagesView);
  preview.exec();
  // The view mode is read while the dialog still exists; anything but facing pages is remembered
  // as 1.
  if (pages) previewPages_ = pages->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
}

void CMainFrame::OnFilePrintSetup() {
  QPageSetupDialog dialog(printer_.get(), this);
  dialog.exec();
}

}  // namespace ombrix
