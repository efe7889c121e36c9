// The canvas of the progress bar. A bar drawn for a new percent is filled; any
// other repaint of the dialog draws the outlined empty bar with the label.
#pragma once

#include <QWidget>

namespace ombrix {

class ProgressBarCanvas : public QWidget {
 public:
  explicit ProgressBarCanvas(QWidget* parent);

  // Draws the bar for `percent` at once; `filling` false draws it empty.
  void Draw(unsigned percent, bool filling);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool drawing_ = false;
  unsigned percent_ = 0;  // the last drawn, which repaints show unfilled
  bool filling_ = false;
};

}  // namespace ombrix
