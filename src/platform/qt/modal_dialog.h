// A dialog made for one modal run and deleted afterwards. Dialogs are children
// of the main window, which may be destroyed while their loop runs (the
// application closing) and take the dialog with it; the guard notices.
#pragma once

#include <QPointer>
#include <utility>

namespace ombrix {

template <class Dialog>
class ModalDialog {
 public:
  template <class... Arguments>
  explicit ModalDialog(Arguments&&... arguments)
      : dialog_(new Dialog(std::forward<Arguments>(arguments)...)) {}
  ~ModalDialog() { delete dialog_.data(); }
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  Dialog* operator->() const { return dialog_.data(); }

  // The end code, or `gone` when the dialog was destroyed meanwhile.
  int Run(int gone) {
    const int code = dialog_->exec();
    return dialog_ ? code : gone;
  }

 private:
  QPointer<Dialog> dialog_;
};

}  // namespace ombrix
