#include "app/splash_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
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
// running once the main window has closed. It never takes the focus: a click
// on it would otherwise leave no active window once it hides, and the main
// window's shortcuts dead.
CSplashDlg::CSplashDlg(QWidget* mainWindow)
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      mainWindow_(mainWindow) {
  setAttribute(Qt::WA_ShowWithoutActivating);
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
  GiveBackActivation();
}

void CSplashDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_) Dismiss();
}

bool CSplashDlg::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    Dismiss();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  Dismiss();
  // The key that only closes the splash types nothing; a shortcut or a
  // function key still does its work.
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
                       (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
  return !command;
}

void CSplashDlg::Dismiss() {
  QCoreApplication::instance()->removeEventFilter(this);
  if (timer_) killTimer(timer_);
  timer_ = 0;
  done(1);
  GiveBackActivation();
}

// Where the window system activates the splash all the same.
void CSplashDlg::GiveBackActivation() {
  if (mainWindow_ && (!QApplication::activeWindow() || QApplication::activeWindow() == this))
    mainWindow_->activateWindow();
}

// The thin border of the frameless window.
void CSplashDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace ombrix
