// The File menu's printing commands: Print, Print Preview, Print Setup and
// printing without a dialog, all through the script's printed form and one
// printer, whose setup lasts while the program runs.
#pragma once

#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ombrix {

class COmbrixView;

class PrintCommands {
 public:
  // Prints `view`'s script with its line numbers when `lineNumbers` says so;
  // the dialogs open over `parent`.
  PrintCommands(COmbrixView* view, QWidget* parent, std::function<bool()> lineNumbers);

  // Prints without a dialog to the named printer, or to the default one when
  // the name is empty; false, with `error`, when there is no such printer.
  bool PrintDirect(const QString& printerName, QString& error);
  void Print();
  void Preview();
  void Setup();

  // The pages side by side the preview showed last: 1 or 2, or 0 before the
  // first preview; kept in the profile.
  int PreviewPages() const { return previewPages_; }
  void SetPreviewPages(int pages) { previewPages_ = pages; }

 private:
  COmbrixView* view_;
  QWidget* parent_;
  std::function<bool()> lineNumbers_;
  std::unique_ptr<QPrinter> printer_;
  int previewPages_ = 0;
};

}  // namespace ombrix
