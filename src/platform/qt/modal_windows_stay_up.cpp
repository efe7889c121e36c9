#include "platform/qt/modal_windows_stay_up.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ombrix {

ModalWindowsStayUp::ModalWindowsStayUp(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool ModalWindowsStayUp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && !restoring_) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && watched == modal && modal->isMinimized()) {
      restoring_ = true;
      // Once the window system has finished minimising, which may reach the
      // other windows after this one.
      QTimer::singleShot(0, this, &ModalWindowsStayUp::Restore);
    }
  }
  return false;
}

// The windows minimised together with the dialog come back with it.
void ModalWindowsStayUp::Restore() {
  restoring_ = false;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  if (QWidget* modal = QApplication::activeModalWidget()) modal->activateWindow();
}

}  // namespace ombrix
