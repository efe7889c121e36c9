// The modeless progress dialog of DSPWHILE: a text line, the percent bar, the
// elapsed time and "Stop!".
#pragma once

#include <QDialog>

class QLabel;

namespace ombrix {

class ProgressBarCanvas;

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressDialog(QWidget* owner);

  void SetElapsed(const QString& hhmmss);
  void SetText(const QString& text);
  void DrawBar(unsigned percent, bool filling);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QLabel* text_;
  QLabel* elapsed_;
  ProgressBarCanvas* canvas_;
};

}  // namespace ombrix
