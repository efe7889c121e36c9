/*
 * Runs the checker over the editor's text and turns its warnings into underlines. An edit marks
 * the results stale and restarts the pause; Check runs when the pause ends, or sooner when Current
 * is asked for stale results. Check replaces warnings and underlines together before it emits
 * Changed.
 */
#include "app/warning_marks.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include "app/script_text.h"

namespace ombrix {

namespace {

const QColor kUnderlineColour(0xe0, 0x80, 0x00);

bool InWord(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The word at the warning's column, or its one character.
QTextCursor Span(const QTextDocument* document, const Warning& warning) {
  const QTextBlock block = document->findBlockByNumber(static_cast<int>(warning.line) - 1);
  if (!block.isValid()) return QTextCursor();
  const QString text = block.text();
  // Columns count from 1, and one past the end falls back to the last character: column 9 of a
  // five-character line gives 4. On an empty line start and end are both 0, which selects nothing.
  const int start = qMin(static_cast<int>(warning.column) - 1, qMax<int>(text.size() - 1, 0));
  int end = start;
  while (end < text.size() && InWord(text[end])) ++end;
  if (end == start) end = qMin<int>(start + 1, text.size());
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + start);
  cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
  return cursor;
}

}  // namespace

QString WarningLine(const Warning& warning) {
  return QStringLiteral("Line %1, column %2: %3 [%4]")
      .arg(warning.line)
      .arg(warning.column)
      .arg(QString::fromLatin1(warning.text.c_str()), QString::fromLatin1(KindOf(warning.id).name));
}

WarningMarks::WarningMarks(QPlainTextEdit* editor) : QObject(editor), editor_(editor) {
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, &WarningMarks::Check);
  // Only changes of the text: the colouring changes formats alone.
  connect(editor->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (removed == 0 && added == 0) return;
    stale_ = true;
    pause_.start();
  });
  // The text already in the editor gets its first check without an edit.
  pause_.start();
}

const std::vector<Warning>& WarningMarks::Current() {
  if (stale_) Check();
  return warnings_;
}

QString WarningMarks::TextAt(int position) const {
  QStringList texts;
  for (int i = 0; i < underlines_.size(); ++i) {
    const QTextCursor& cursor = underlines_[i].cursor;
    // Underline i belongs to warning i, so Check must add a mark for each warning, even one whose
    // line does not exist. The end of the span is exclusive.
    if (position >= cursor.selectionStart() && position < cursor.selectionEnd())
      texts << QString::fromLatin1(warnings_[static_cast<size_t>(i)].text.c_str());
  }
  return texts.join(QLatin1Char('\n'));
}

void WarningMarks::Check() {
  // A check asked for by Current makes the pending one needless.
  pause_.stop();
  stale_ = false;
  warnings_ = CheckScript(ScriptBytes(editor_->toPlainText()));
  underlines_.clear();
  QTextCharFormat underline;
  underline.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  underline.setUnderlineColor(kUnderlineColour);
  for (const Warning& warning : warnings_) {
    QTextEdit::ExtraSelection mark;
    mark.format = underline;
    mark.cursor = Span(editor_->document(), warning);
    underlines_ << mark;
  }
  emit Changed();
}

}  // namespace ombrix
