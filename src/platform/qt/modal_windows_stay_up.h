// While a modal dialog is open, the program's windows cannot be minimised.
// Some window managers (openbox among them) give every dialog a minimise
// button whatever its hints say, and minimising the dialog hides its owner
// and the previews with it: with no task bar, the program would seem gone
// while it waits for an answer. Such a request is undone at once.
#pragma once

#include <QObject>

namespace ombrix {

class ModalWindowsStayUp : public QObject {
 public:
  // Watches every window of the application as long as it lives.
  explicit ModalWindowsStayUp(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restore();

  bool restoring_ = false;
};

}  // namespace ombrix
