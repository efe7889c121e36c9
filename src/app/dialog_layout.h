// Placing a dialog template's texts: the template's rectangle, grown where the
// font in use needs more room than the template's font did, so no text is cut.
#pragma once

#include <QLabel>
#include <QRect>

namespace ombrix {

inline void PlaceText(QLabel* label, const QRect& rect) {
  const bool wraps = label->wordWrap();
  const int width = wraps ? rect.width() : qMax(rect.width(), label->sizeHint().width());
  const int height = qMax(rect.height(), wraps ? label->heightForWidth(width) : label->sizeHint().height());
  label->setGeometry(rect.x(), rect.y(), width, height);
}

}  // namespace ombrix
