#include "app/ombrix_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include "app/line_number_area.h"
#include "app/script_highlighter.h"

namespace ombrix {

namespace {

constexpr int kMarginPadding = 4;
const QColor kMarkColour(0xc0, 0x20, 0x20);

// Files dropped on the editor are opened by the main window, not pasted.
bool CarriesFiles(const QMimeData* data) { return data && data->hasUrls(); }

}  // namespace

COmbrixView::COmbrixView(QWidget* parent) : QPlainTextEdit(parent), lineNumberArea_(new LineNumberArea(this)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  new ScriptHighlighter(document());
  connect(this, &QPlainTextEdit::blockCountChanged, this, &COmbrixView::UpdateLineNumberAreaWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, &COmbrixView::UpdateLineNumberArea);
  UpdateLineNumberAreaWidth();
  UpdateTabStops();
}

void COmbrixView::SelectScriptLine(unsigned line) {
  if (line == 0 || line > static_cast<unsigned>(blockCount())) return;
  const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line - 1));
  QTextCursor cursor(document());
  cursor.setPosition(block.position());
  const QTextBlock next = block.next();
  cursor.setPosition(next.isValid() ? next.position() : document()->characterCount() - 1,
                     QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void COmbrixView::MarkLine(unsigned line, const QString& message) {
  if (line == markedLine_ && message == markMessage_) return;
  markedLine_ = line;
  markMessage_ = line ? message : QString();
  lineNumberArea_->update();
}

QString COmbrixView::MarginToolTip(int y) const {
  if (!markedLine_) return QString();
  const QTextBlock block = document()->findBlockByNumber(static_cast<int>(markedLine_ - 1));
  if (!block.isValid() || !block.isVisible()) return QString();
  const QRectF area = blockBoundingGeometry(block).translated(contentOffset());
  return y >= area.top() && y < area.bottom() ? markMessage_ : QString();
}

int COmbrixView::LineNumberAreaWidth() const {
  int digits = 1;
  for (int lines = qMax(1, blockCount()); lines >= 10; lines /= 10) ++digits;
  return 2 * kMarginPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(digits, 3);
}

void COmbrixView::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(lineNumberArea_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int width = lineNumberArea_->width() - kMarginPadding;
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top()) {
      const bool marked = static_cast<unsigned>(block.blockNumber() + 1) == markedLine_;
      if (marked) painter.fillRect(0, top, lineNumberArea_->width(), bottom - top, kMarkColour);
      painter.setPen(marked ? Qt::white : palette().color(QPalette::PlaceholderText));
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
  }
}

void COmbrixView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  lineNumberArea_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

void COmbrixView::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    UpdateTabStops();
    UpdateLineNumberAreaWidth();
  }
}

// Shift+Return would put a line separator inside a line, which the script
// text has no form for: it makes a new line like Return.
void COmbrixView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::ShiftModifier) {
    QKeyEvent plain(event->type(), event->key(), Qt::NoModifier, event->text());
    QPlainTextEdit::keyPressEvent(&plain);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void COmbrixView::dragEnterEvent(QDragEnterEvent* event) {
  if (CarriesFiles(event->mimeData())) event->ignore();
  else QPlainTextEdit::dragEnterEvent(event);
}

void COmbrixView::dragMoveEvent(QDragMoveEvent* event) {
  if (CarriesFiles(event->mimeData())) event->ignore();
  else QPlainTextEdit::dragMoveEvent(event);
}

void COmbrixView::dropEvent(QDropEvent* event) {
  if (CarriesFiles(event->mimeData())) event->ignore();
  else QPlainTextEdit::dropEvent(event);
}

// Tab stops of two average character widths.
void COmbrixView::UpdateTabStops() { setTabStopDistance(2 * QFontMetricsF(font()).averageCharWidth()); }

void COmbrixView::UpdateLineNumberAreaWidth() { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); }

void COmbrixView::UpdateLineNumberArea(const QRect& rect, int dy) {
  if (dy) lineNumberArea_->scroll(0, dy);
  else lineNumberArea_->update(0, rect.y(), lineNumberArea_->width(), rect.height());
  if (rect.contains(viewport()->rect())) UpdateLineNumberAreaWidth();
}

}  // namespace ombrix
