/*
 * Turns key presses and mouse positions in the editor into a completion list, a call tip and tool
 * tip text. A key goes to KeyBeforeEditor first, which holds back the keys that choose from an
 * open list. KeyAfterEditor then reads the line as the key left it, so it has to run once the
 * editor has handled the key. Prefix, call and value number are worked out afresh from the
 * cursor's line; callTipShown_ carries over whether a tip of this class may still be up.
 */
#include "app/script_assist.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QToolTip>

#include "app/grouping.h"
#include "app/script_words.h"
#include "compiler/keywords.h"
#include "compiler/signature.h"

namespace ombrix {

namespace {

// The range test comes before the cast, which drops the high bits: U+0141 would otherwise pass as
// 0x41, the letter A.
bool IsWordChar(QChar c) { return c.unicode() < 0x80 && IsIdentifierChar(static_cast<char>(c.unicode())); }

// Whether `column` of `line` is code: outside strings and the comment.
bool IsCode(const QString& line, qsizetype column) {
  // An odd number of quotes before the column means it is inside a string. The character at the
  // column itself is not looked at, so the place just before an opening quote is still code.
  bool inString = false;
  for (qsizetype i = 0; i < column && i < line.size(); ++i) {
    if (line[i] == QLatin1Char('\'')) return false;
    if (line[i] == QLatin1Char('"')) inString = !inString;
  }
  return !inString;
}

// A tip for the built-ins that take or give values; IF and FOR have none.
bool HasCallTip(const Keyword& keyword) {
  return keyword.signature[0] != '\0' || keyword.result != ValueKind::kNone;
}

// The tip with the value the cursor is at in bold (past the last one, the
// last: "..." stands for any number more), as rich text.
QString MarkedCallTip(const Keyword& keyword, int argument) {
  const QString tip = QString::fromStdString(CallTip(keyword));
  const qsizetype open = tip.indexOf(QLatin1Char('(')), close = tip.lastIndexOf(QLatin1Char(')'));
  // One line, as a plain tip is: rich text would wrap it.
  const QString rich = QStringLiteral("<p style='white-space:pre'>%1</p>");
  // A tip without brackets, or with nothing between them, has no value to mark and is shown whole.
  if (open < 0 || close <= open + 1) return rich.arg(tip.toHtmlEscaped());
  QStringList values = tip.mid(open + 1, close - open - 1).split(QLatin1Char(','));
  // With three values and the cursor past four commas, min(4, 2) marks index 2, the last one.
  const qsizetype marked = std::min<qsizetype>(argument, values.size() - 1);
  // The value's words, without the brackets of the values that may be left out.
  static const QRegularExpression kWords(QStringLiteral("[^\\s\\[\\]]([^\\[\\]]*[^\\s\\[\\]])?"));
  for (qsizetype i = 0; i < values.size(); ++i) {
    const QRegularExpressionMatch words = kWords.match(values[i]);
    if (i != marked || !words.hasMatch()) {
      // Each piece is escaped by itself, since escaping the joined text would turn the bold tags
      // into visible characters.
      values[i] = values[i].toHtmlEscaped();
      continue;
    }
    values[i] = values[i].left(words.capturedStart()).toHtmlEscaped() + QStringLiteral("<b>") +
                words.captured().toHtmlEscaped() + QStringLiteral("</b>") +
                values[i].mid(words.capturedEnd()).toHtmlEscaped();
  }
  return rich.arg(tip.left(open + 1).toHtmlEscaped() + values.join(QLatin1Char(',')) + tip.mid(close).toHtmlEscaped());
}

}  // namespace

ScriptAssist::ScriptAssist(QPlainTextEdit* editor)
    : QObject(editor), editor_(editor), words_(new QStringListModel(this)), completer_(new QCompleter(this)) {
  completer_->setModel(words_);
  completer_->setWidget(editor);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  // The completer searches a sorted model by halving it, so every list given to words_ must be
  // sorted without regard to case, as CompletionWords and MemberWords do.
  completer_->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, &ScriptAssist::InsertCompletion);
}

// The keys that choose from the list are the list's.
bool ScriptAssist::KeyBeforeEditor(QKeyEvent* event) {
  if (!completer_->popup()->isVisible()) return false;
  switch (event->key()) {
    case Qt::Key_Enter: case Qt::Key_Return: case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
      // The completer passes keys to the editor first and acts on those left unaccepted, so
      // ignoring the event is what lets the list choose or close.
      event->ignore();
      return true;
    default:
      return false;
  }
}

// Typing `pri` opens the list at the third letter; Ctrl+Space opens it at any length. While it is
// open, word characters and Backspace look the words up again, other text such as a blank closes
// it, and keys without text leave it alone.
void ScriptAssist::KeyAfterEditor(QKeyEvent* event) {
  const bool forced = event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier);
  const QString typed = event->text();
  const bool wordTyped = !typed.isEmpty() && IsWordChar(typed.back()) && !(event->modifiers() & Qt::ControlModifier);
  if (forced || (completer_->popup()->isVisible() && (wordTyped || event->key() == Qt::Key_Backspace)) ||
      (wordTyped && WordBeforeCursor().size() >= kLettersBeforeCompletion))
    Complete(forced);
  else if (completer_->popup()->isVisible() && !typed.isEmpty())
    completer_->popup()->hide();
  // This runs for keys without text too, because an arrow key can move the cursor into another
  // value or out of the call.
  UpdateCallTip();
}

// Letters to the right of the cursor are left out: with the cursor after `Get` in `GetPixel` the
// result is `Get`. It is empty when no word character stands before the cursor.
QString ScriptAssist::WordBeforeCursor() const {
  const QTextCursor cursor = editor_->textCursor();
  const QString line = cursor.block().text();
  qsizetype start = cursor.positionInBlock();
  while (start > 0 && IsWordChar(line[start - 1])) --start;
  return line.mid(start, cursor.positionInBlock() - start);
}

// After a "." the members, elsewhere the words and the script's names.
void ScriptAssist::Complete(bool forced) {
  const QTextCursor cursor = editor_->textCursor();
  const QString line = cursor.block().text();
  const QString prefix = WordBeforeCursor();
  const qsizetype start = cursor.positionInBlock() - prefix.size();
  // Backspace from `pri` to `pr` ends here and closes the list, while a forced call goes on even
  // with an empty prefix.
  if (!IsCode(line, start) || (!forced && prefix.size() < kLettersBeforeCompletion)) {
    completer_->popup()->hide();
    return;
  }
  const bool member = start > 0 && line[start - 1] == QLatin1Char('.');
  // The list is built anew from the whole text each time, so a name declared a moment ago is
  // offered.
  words_->setStringList(member ? MemberWords() : CompletionWords(editor_->toPlainText()));
  completer_->setCompletionPrefix(prefix);
  // A single completion equal to the typed word would add nothing. The comparison minds case, so
  // one that differs in capitals is still shown.
  if (completer_->completionCount() == 0 ||
      (completer_->completionCount() == 1 && completer_->currentCompletion() == prefix)) {
    completer_->popup()->hide();
    return;
  }
  // With the first row current, Enter takes it without an arrow key first.
  completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
  QRect place = editor_->cursorRect();
  // The cursor's rectangle is only as wide as the cursor, and the popup takes its width from it,
  // so it is widened to fit the words and a scroll bar.
  place.setWidth(completer_->popup()->sizeHintForColumn(0) + completer_->popup()->verticalScrollBar()->sizeHint().width());
  completer_->complete(place);
}

void ScriptAssist::InsertCompletion(const QString& word) {
  QTextCursor cursor = editor_->textCursor();
  // The typed letters are selected and replaced rather than added to, so the capitals come from
  // the list: `getp` becomes `GetPixel`.
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(WordBeforeCursor().size()));
  cursor.insertText(word);
  editor_->setTextCursor(cursor);
  // The insertion comes from the list's signal, not from a key the editor handled, so the tip is
  // brought up to date here.
  UpdateCallTip();
}

void ScriptAssist::UpdateCallTip() {
  const QTextCursor cursor = editor_->textCursor();
  const Keyword* call = CallAt(cursor.block().text(), cursor.positionInBlock());
  if (call && HasCallTip(*call)) {
    // cursorRect is in the viewport's coordinates, so the viewport does the mapping.
    const QPoint below = editor_->viewport()->mapToGlobal(editor_->cursorRect().bottomLeft());
    const int argument = ArgumentAt(cursor.block().text(), cursor.positionInBlock());
    QToolTip::showText(below, MarkedCallTip(*call, argument), editor_);
    callTipShown_ = true;
  } else if (callTipShown_) {
    // Qt shows one tool tip at a time for the whole program; the flag keeps ordinary typing from
    // hiding one that is not a call tip.
    QToolTip::hideText();
    callTipShown_ = false;
  }
}

QString ScriptAssist::HoverText(const QPoint& position) const {
  const QTextCursor cursor = editor_->cursorForPosition(position);
  const QString line = cursor.block().text();
  qsizetype start = cursor.positionInBlock(), end = start;
  while (start > 0 && IsWordChar(line[start - 1])) --start;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  const QString word = line.mid(start, end - start);
  // The keyword warning goes before the grouping, and words in strings or the comment get none.
  if (!word.isEmpty() && IsCode(line, start))
    if (const Keyword* keyword = KeywordReadAt(line, start, end)) return KeywordPrefixWarning(word, *keyword);
  const QString grouped = LeftToRightGrouping(line);
  return grouped.isEmpty() ? QString() : QStringLiteral("Read from left to right: ") + grouped;
}

}  // namespace ombrix
