/*
 * Builds the script editor on a plain text edit, with a margin widget, key and hover assistance
 * and warning underlines as helper objects. Cursor moves, changed warnings and new search matches
 * lead to UpdateHighlights, which builds the whole list of coloured ranges afresh from the current
 * state. The margin takes two steps, viewport margins that reserve its width and a child widget
 * laid over that strip, and both must use LineNumberAreaWidth to agree. Script lines count from 1
 * here while Qt's blocks count from 0, hence the shifts by one.
 */
#include "app/ombrix_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>
#include <QWheelEvent>

#include "app/line_number_area.h"
#include "app/script_assist.h"
#include "app/script_highlighter.h"
#include "app/text_edits.h"
#include "app/warning_marks.h"

namespace ombrix {

namespace {

// Pixels kept free on both sides of the number: LineNumberAreaWidth counts them twice,
// PaintLineNumbers takes them off the right edge.
constexpr int kMarginPadding = 4;
const QColor kMarkColour(0xc0, 0x20, 0x20);
const QColor kCurrentLineColour(0xff, 0xfb, 0xdc);
const QColor kBracketColour(0xb4, 0xe4, 0xb4);
const QColor kSearchMatchColour(0xff, 0xe0, 0x80);

// Files dropped on the editor are opened by the main window, not pasted.
bool CarriesFiles(const QMimeData* data) { return data && data->hasUrls(); }

}  // namespace

COmbrixView::COmbrixView(QWidget* parent) : QPlainTextEdit(parent),
      lineNumberArea_(new LineNumberArea(this)),
      assist_(new ScriptAssist(this)),
      warnings_(new WarningMarks(this)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  new ScriptHighlighter(document());
  connect(this, &QPlainTextEdit::blockCountChanged, this, &COmbrixView::UpdateLineNumberAreaWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, &COmbrixView::UpdateLineNumberArea);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &COmbrixView::UpdateHighlights);
  connect(warnings_, &WarningMarks::Changed, this, &COmbrixView::UpdateHighlights);
  // Read after the fixed font is set, since zoom steps count from this size.
  normalPointSize_ = font().pointSizeF();
  // The signals connected above report later changes only, so the first state is set up by hand.
  UpdateLineNumberAreaWidth();
  UpdateTabStops();
  UpdateHighlights();
}

// The bounds turn a number outside the text into its nearest line: with 10 lines, 0 goes to block
// 0 and 99 to block 9.
void COmbrixView::GoToLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(qBound(1, line, blockCount()) - 1);
  setTextCursor(QTextCursor(block));
  centerCursor();
}

// A selection is taken as the word unless it spans lines, which Qt shows as paragraph separators
// in the selected text. Without one the search widens both ways from the cursor: at the end of
// "PRINT foo_1" it starts at 11, moves back to 6 and yields "foo_1". Between two blanks the result
// is empty.
QString COmbrixView::WordAtCursor() const {
  QTextCursor cursor = textCursor();
  const QString selected = cursor.selectedText();
  if (!selected.isEmpty()) return selected.contains(QChar::ParagraphSeparator) ? QString() : selected.trimmed();
  const QString line = cursor.block().text();
  qsizetype start = cursor.positionInBlock(), end = start;
  const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
  while (start > 0 && inWord(line[start - 1])) --start;
  while (end < line.size() && inWord(line[end])) ++end;
  return line.mid(start, end - start);
}

void COmbrixView::ToggleComment() { ToggleLineComments(textCursor()); }

// The size is worked out from the normal size, not from the present one, so steps up and down
// cancel out exactly: at 10 points, step 3 gives 13. At a limit a further step is bounded to the
// same value and returns early. Setting the font raises the font change that changeEvent answers
// with new tab stops and margin width.
void COmbrixView::SetZoomSteps(int steps) {
  steps = qBound(kMinZoomSteps, steps, kMaxZoomSteps);
  if (steps == zoomSteps_) return;
  zoomSteps_ = steps;
  QFont zoomed = font();
  zoomed.setPointSizeF(normalPointSize_ + steps);
  setFont(zoomed);
}

// The current line, a bracket at or just before the cursor with its
// partner, and the warnings.
void COmbrixView::UpdateHighlights() {
  QList<QTextEdit::ExtraSelection> highlights;
  QTextEdit::ExtraSelection line;
  line.format.setBackground(kCurrentLineColour);
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  // Without a selection the full-width format colours just the line the cursor is on.
  line.cursor.clearSelection();
  highlights << line;
  for (const QTextCursor& match : searchMatches_) {
    QTextEdit::ExtraSelection found;
    found.format.setBackground(kSearchMatchColour);
    found.cursor = match;
    highlights << found;
  }
  const int position = textCursor().position();
  // The character after the cursor is tried first and the first match ends the loop, so between
  // ")" and "(" the opening one wins. At the start of the text the second index is -1 and is
  // skipped.
  for (const int at : {position, position - 1}) {
    const int partner = at >= 0 ? MatchingBracket(document(), at) : -1;
    if (partner < 0) continue;
    for (const int bracket : {at, partner}) {
      QTextEdit::ExtraSelection mark;
      mark.format.setBackground(kBracketColour);
      mark.cursor = QTextCursor(document());
      mark.cursor.setPosition(bracket);
      mark.cursor.setPosition(bracket + 1, QTextCursor::KeepAnchor);
      highlights << mark;
    }
    break;
  }
  highlights << warnings_->Underlines();
  // This call replaces the former list, so a kind of highlight not added above would vanish from
  // the screen.
  setExtraSelections(highlights);
}

void COmbrixView::SetSearchMatches(const QList<QTextCursor>& matches) {
  searchMatches_ = matches;
  UpdateHighlights();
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

// Block geometry is moved by contentOffset into viewport coordinates, whose heights match the
// margin's because both start at the same top. The bottom edge is excluded, so a height on the
// border belongs to the lower line alone.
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
  const int marks = marginMarks_ ? fontMetrics().height() : 0;
  return 2 * kMarginPadding + marks + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(digits, 3);
}

// An empty function takes the column away again. The room is reserved first, then the margin
// widget is fitted to it.
void COmbrixView::SetMarginMarks(MarginMarks marks) {
  marginMarks_ = std::move(marks);
  UpdateLineNumberAreaWidth();
  PlaceLineNumberArea();
}

// Must run within the margin widget's paint event, as Qt lets a painter draw on a widget only
// then. It walks down from the first visible block, adding up heights, and stops below the area to
// repaint.
void COmbrixView::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(lineNumberArea_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int width = lineNumberArea_->width() - kMarginPadding;
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    // Lines above the repainted area are not drawn, but their heights still count towards the next
    // top.
    if (block.isVisible() && bottom >= event->rect().top()) {
      // With no mark, markedLine_ is 0, which no line number here equals.
      const bool marked = static_cast<unsigned>(block.blockNumber() + 1) == markedLine_;
      if (marked) painter.fillRect(0, top, lineNumberArea_->width(), bottom - top, kMarkColour);
      painter.setPen(marked ? Qt::white : palette().color(QPalette::PlaceholderText));
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
      if (marginMarks_)
        marginMarks_(painter, block.blockNumber() + 1, QRect(0, top, lineNumberArea_->width(), bottom - top));
    }
    block = block.next();
    top = bottom;
  }
}

QWidget* COmbrixView::LineNumberMargin() const { return lineNumberArea_; }

void COmbrixView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  PlaceLineNumberArea();
}

void COmbrixView::PlaceLineNumberArea() {
  const QRect area = contentsRect();
  lineNumberArea_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

// The constructor's setFont can already lead here, before normalPointSize_ has a value, so nothing
// in this path may read it.
void COmbrixView::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    UpdateTabStops();
    UpdateLineNumberAreaWidth();
  }
}

// Return (Shift+Return too: a line separator inside a line has no form in
// the script text) starts a new line indented as the current one.
void COmbrixView::keyPressEvent(QKeyEvent* event) {
  // The assist comes first; a key it takes reaches neither the new-line code nor the editor.
  if (assist_->KeyBeforeEditor(event)) return;
  // Keypad Enter carries the keypad modifier, so that is let through along with Shift; Return with
  // Ctrl or Alt goes on to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
    QTextCursor cursor = textCursor();
    // Only the text left of the cursor counts. Return at column 2 of a four-blank indent passes on
    // two blanks, and the other two move down with the rest of the line.
    const QString before = cursor.block().text().left(cursor.positionInBlock());
    // Line break and indent go in with one call, so one undo removes both.
    cursor.insertText(QStringLiteral("\n") + LeadingIndent(before));
    ensureCursorVisible();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
  assist_->KeyAfterEditor(event);
}

bool COmbrixView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint position = viewport()->mapFrom(this, help->pos());
    // The character under the mouse: the nearest cursor may be after it.
    const QTextCursor nearest = cursorForPosition(position);
    // Over the right half of character 7 the nearest cursor is 8, whose x lies right of the mouse,
    // so one is taken off.
    const int under = nearest.position() - (position.x() < cursorRect(nearest).x() ? 1 : 0);
    QString text = warnings_->TextAt(under);
    if (text.isEmpty()) text = assist_->HoverText(position);
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QPlainTextEdit::event(event);
}

// A plain text edit zooms with Ctrl and the wheel only when read-only.
void COmbrixView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // A sideways turn has no vertical delta: it does not zoom, yet the event is still consumed.
    const int delta = event->angleDelta().y();
    if (delta) ZoomBy(delta > 0 ? 1 : -1);
    event->accept();
    return;
  }
  QPlainTextEdit::wheelEvent(event);
}

// The three drag handlers share one test; ignoring the event lets Qt offer the files to the
// widgets around the editor.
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

// A nonzero dy means the text scrolled by that many pixels and the margin moves along; otherwise
// the strip beside the changed text is repainted.
void COmbrixView::UpdateLineNumberArea(const QRect& rect, int dy) {
  if (dy) lineNumberArea_->scroll(0, dy);
  else lineNumberArea_->update(0, rect.y(), lineNumberArea_->width(), rect.height());
  if (rect.contains(viewport()->rect())) UpdateLineNumberAreaWidth();
}

}  // namespace ombrix
