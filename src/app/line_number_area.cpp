/*
 * Forwards width, painting and tool-tip text to the view, so the margin keeps no state beyond that
 * pointer.
 */
#include "app/line_number_area.h"

#include <QHelpEvent>
#include <QToolTip>

#include "app/ombrix_view.h"

namespace ombrix {

LineNumberArea::LineNumberArea(COmbrixView* view) : QWidget(view), view_(view) {}

QSize LineNumberArea::sizeHint() const { return QSize(view_->LineNumberAreaWidth(), 0); }

bool LineNumberArea::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = view_->MarginToolTip(help->pos().y());
  // Moving to a line without a message must take down the tip of the previous one.
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(help->globalPos(), text, this);
  return true;
}

void LineNumberArea::paintEvent(QPaintEvent* event) { view_->PaintLineNumbers(event); }

}  // namespace ombrix
