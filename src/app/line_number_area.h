// The margin left of the editor that shows the line numbers, so that the line
// of a "[0012] Error: ..." message is easy to find, and the mark of a failing
// line with its message as a tool tip.
#pragma once

#include <QWidget>

namespace ombrix {

class COmbrixView;

class LineNumberArea : public QWidget {
 public:
  explicit LineNumberArea(COmbrixView* view);

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  COmbrixView* view_;
};

}  // namespace ombrix
