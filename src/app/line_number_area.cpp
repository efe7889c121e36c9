#include "app/line_number_area.h"

#include "app/ombrix_view.h"

namespace ombrix {

LineNumberArea::LineNumberArea(COmbrixView* view) : QWidget(view), view_(view) {}

QSize LineNumberArea::sizeHint() const { return QSize(view_->LineNumberAreaWidth(), 0); }

void LineNumberArea::paintEvent(QPaintEvent* event) { view_->PaintLineNumbers(event); }

}  // namespace ombrix
