/*
 * Creates a dialog's fixed labels as children of the dialog, which deletes them with itself.
 */
#include "app/dialog_layout.h"

#include <QLabel>

#include "platform/qt/icons.h"

namespace ombrix {

void AddEmblem(QWidget* dialog, const QRect& rect) {
  auto* icon = new QLabel(dialog);
  icon->setPixmap(OmbrixIcon129().pixmap(32));
  icon->setGeometry(rect);
}

void AddText(QWidget* dialog, const QString& text, const QRect& rect, bool wraps) {
  auto* label = new QLabel(text, dialog);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wraps);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Wrapped text keeps its width and grows downwards; unwrapped text grows both ways: 100 x 16
  // with a hint of 130 x 18 becomes 130 x 18.
  const int width = wraps ? rect.width() : qMax(rect.width(), label->sizeHint().width());
  const int height = qMax(rect.height(), wraps ? label->heightForWidth(width) : label->sizeHint().height());
  label->setGeometry(rect.x(), rect.y(), width, height);
}

}  // namespace ombrix
