/*
 * Edits and searches a QTextDocument by its blocks, one block being one script line, and keeps no
 * state between calls. Toggling comments first looks at each line touched to decide the direction,
 * then changes them all in one edit block. Bracket matching first masks out strings and the
 * comment, then counts depth along the line.
 */
#include "app/text_edits.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ombrix {

namespace {

constexpr QChar kCommentMark = QLatin1Char('\'');

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

// Where the comment mark of a commented line stands, or -1.
qsizetype CommentMarkAt(const QString& line) {
  const qsizetype indent = LeadingIndent(line).size();
  return indent < line.size() && line[indent] == kCommentMark ? indent : -1;
}

// Which characters of `line` are code: not in a string, not in the comment
// (which runs from the first apostrophe, inside a string too, as the compiler
// cuts it).
QList<bool> CodeCharacters(const QString& line) {
  // Starts as all false, so the rest of the line after an apostrophe counts as no code without
  // further work. The quotes themselves stay false too: in a("(") the characters 0, 1 and 5 are
  // code, while 2 to 4 are not.
  QList<bool> code(line.size(), false);
  bool inString = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == kCommentMark) break;
    if (line[i] == QLatin1Char('"')) inString = !inString;
    else code[i] = !inString;
  }
  return code;
}

}  // namespace

QString LeadingIndent(const QString& line) {
  qsizetype end = 0;
  while (end < line.size() && (line[end] == QLatin1Char(' ') || line[end] == QLatin1Char('\t'))) ++end;
  return line.left(end);
}

void ToggleLineComments(QTextCursor cursor) {
  QTextDocument* document = cursor.document();
  QTextBlock first = document->findBlock(cursor.selectionStart());
  QTextBlock last = document->findBlock(cursor.selectionEnd());
  // A selection that ends at the start of a line does not take that line in.
  if (cursor.hasSelection() && last != first && cursor.selectionEnd() == last.position()) last = last.previous();

  // One uncommented line is enough to make the whole selection gain marks. Lines already commented
  // then get a second one, so toggling again restores them: a and 'b become 'a and ''b, then a and
  // 'b.
  bool allCommented = true;
  for (QTextBlock block = first;; block = block.next()) {
    if (!IsBlank(block.text()) && CommentMarkAt(block.text()) < 0) allCommented = false;
    if (block == last) break;
  }
  cursor.beginEditBlock();
  for (QTextBlock block = first;; block = block.next()) {
    const QString line = block.text();
    if (!IsBlank(line)) {
      QTextCursor edit(block);
      if (allCommented) {
        // The block's position is asked for afresh because the edits above have shifted it. No
        // edit adds or removes a line, so `last` still ends the loop.
        edit.setPosition(block.position() + static_cast<int>(CommentMarkAt(line)));
        edit.deleteChar();
      } else {
        edit.setPosition(block.position() + static_cast<int>(LeadingIndent(line).size()));
        edit.insertText(QString(kCommentMark));
      }
    }
    if (block == last) break;
  }
  cursor.endEditBlock();
}

int MatchingBracket(const QTextDocument* document, int position) {
  const QTextBlock block = document->findBlock(position);
  const QString line = block.text();
  const qsizetype at = position - block.position();
  if (at < 0 || at >= line.size()) return -1;
  const QList<bool> code = CodeCharacters(line);
  if (!code[at]) return -1;
  static const QString kOpening = QStringLiteral("(["), kClosing = QStringLiteral(")]");
  const QChar c = line[at];
  // The string without the character gives -1, so the larger index is the bracket's kind: 0 for
  // round, 1 for square.
  const qsizetype kind = qMax(kOpening.indexOf(c), kClosing.indexOf(c));
  if (kind < 0) return -1;
  const bool forward = kOpening.contains(c);
  const QChar open = kOpening[kind], close = kClosing[kind];
  int depth = 0;
  // The starting bracket makes the depth 1, and its partner brings it back to 0. In f(a[1]) a
  // start at 1 ends at 6, and a start at 6 walks back to 1; the square pair is not counted.
  for (qsizetype i = at; i >= 0 && i < line.size(); i += forward ? 1 : -1) {
    if (!code[i]) continue;
    if (line[i] == open) depth += forward ? 1 : -1;
    else if (line[i] == close) depth += forward ? -1 : 1;
    if (depth == 0) return block.position() + static_cast<int>(i);
  }
  return -1;
}

}  // namespace ombrix
