/*
 * Paints the progress bar from the last percent given; Draw turns on drawing_ around a synchronous
 * repaint, so paintEvent can tell its own drawing from a repaint the window system asked for.
 */
#include "platform/qt/progress_bar_canvas.h"

#include <QPainter>

#include "platform/qt/progress_bar_layout.h"

namespace ombrix {

ProgressBarCanvas::ProgressBarCanvas(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);  // the erase before every drawing
}

void ProgressBarCanvas::Draw(unsigned percent, bool filling) {
  drawing_ = true;
  percent_ = percent;
  filling_ = filling;
  // A deferred update() would paint only after drawing_ is off again, and the bar would come out
  // empty.
  repaint();
  drawing_ = false;
}

void ProgressBarCanvas::paintEvent(QPaintEvent*) {
  const bool filling = drawing_ && filling_;
  const ProgressBarLayout bar = LayOutProgressBar(width(), height(), percent_);
  QPainter painter(this);
  const auto area = [](int left, int top, int right, int bottom) {
    // QRect includes its bottom-right corner, so edges 0 and 10 become pixels 0 to 9.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  };
  if (filling) {
    painter.fillRect(area(bar.left, bar.top, bar.split, bar.bottom), Qt::gray);
    painter.fillRect(area(bar.split, bar.top, bar.right, bar.bottom), Qt::white);
  } else {
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
  }
  painter.setPen(Qt::black);
  // drawText expects the baseline, hence the ascent added to the label's top.
  painter.drawText(bar.textX, bar.textY + painter.fontMetrics().ascent(),
                   QString::fromLatin1(bar.text.data(), static_cast<int>(bar.text.size())));
}

}  // namespace ombrix
