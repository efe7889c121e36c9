// The splash dialog 108: shown over the main window at start-up, hidden by its
// own timer 8 seconds later, or at once by a click or a key, and never shown
// again.
#pragma once

#include <QDialog>

namespace ombrix {

class CSplashDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShowMilliseconds = 8000;

  CSplashDlg();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A click or a key anywhere in the program, which still gets it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dismiss();

  int timer_;
};

}  // namespace ombrix
