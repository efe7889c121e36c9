// The modeless progress dialog of DSPWHILE: a text line, the percent bar, the
// elapsed time and "Stop!", which asks the run to stop and shows "Stopping...".
// It has no close box and ignores Esc: only the run closes it.
#pragma once

#include <QDialog>

class QLabel;

namespace ombrix {

class ProgressBarCanvas;

class ProgressDialog : public QDialog {
 public:
  // "Stop!" calls `pressStop`.
  ProgressDialog(QWidget* owner, void (*pressStop)());

  void SetElapsed(const QString& hhmmss);
  void SetText(const QString& text);
  void DrawBar(unsigned percent, bool filling);

 protected:
  void reject() override {}  // Esc and the window manager's close

 private:
  QLabel* text_;
  QLabel* elapsed_;
  ProgressBarCanvas* canvas_;
  bool stopping_ = false;
};

}  // namespace ombrix
