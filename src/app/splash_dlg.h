// The splash dialog 108: shown over the main window at start-up, hidden by its
// own timer 8 seconds later, or at once by a click or a key, and never shown
// again. It never takes the focus from the main window.
#pragma once

#include <QDialog>
#include <QPointer>

namespace ombrix {

class CSplashDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShowMilliseconds = 8000;

  // `mainWindow` gets the activation back when the splash hides.
  explicit CSplashDlg(QWidget* mainWindow);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A click or a key anywhere in the program. The click still reaches its
  // widget, and so does a shortcut or a function key; other keys only close
  // the splash.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dismiss();
  void GiveBackActivation();

  int timer_;
  QPointer<QWidget> mainWindow_;
};

}  // namespace ombrix
