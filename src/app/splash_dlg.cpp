#include "app/splash_dlg.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "app/dialog_layout.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/template_fonts.h"
#include "version/version.h"

namespace ombrix {

// A splash-screen window has no title bar and does not keep the program
// running once the main window has closed.
CSplashDlg::CSplashDlg() : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setFont(DialogFont());
  const DialogUnits du(font());
  const QRect frame = du.Rect(50, 30, 236, 97);
  const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
  setGeometry(frame.translated(screen));
  setFixedSize(frame.size());

  AddEmblem(this, du.Rect(11, 9, 18, 20));
  AddText(this, QStringLiteral("Ombrix     Scripr driven image filter      ver %1").arg(kVersion), du.Rect(39, 23, 173, 9));

  timer_ = startTimer(kShowMilliseconds);
  QCoreApplication::instance()->installEventFilter(this);
  show();
}

void CSplashDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_) Dismiss();
}

bool CSplashDlg::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) Dismiss();
  return false;
}

void CSplashDlg::Dismiss() {
  QCoreApplication::instance()->removeEventFilter(this);
  if (timer_) killTimer(timer_);
  timer_ = 0;
  done(1);
}

// The thin border of the frameless window.
void CSplashDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace ombrix
