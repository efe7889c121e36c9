/*
 * Colours one line at a time with no state carried to the next, so a string or comment ends with
 * its line. The constructor turns the compiler's keyword table into an upper-case lookup;
 * highlightBlock cuts a line into strings, words and numbers up to the comment, and FormatWord
 * chooses the format of a word by that lookup and by the dot before it.
 */
#include "app/script_highlighter.h"

#include "app/script_words.h"
#include "compiler/keywords.h"

namespace ombrix {

namespace {

bool IsIdentifier(QChar c) { return c.unicode() < 0x80 && IsIdentifierChar(static_cast<char>(c.unicode())); }

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QTextCharFormat Format(const QColor& colour, bool bold = false, bool italic = false) {
  QTextCharFormat format;
  format.setForeground(colour);
  if (bold) format.setFontWeight(QFont::Bold);
  format.setFontItalic(italic);
  return format;
}

}  // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      keyword_(Format(QColor(0x00, 0x00, 0x8b), true)),
      member_(Format(QColor(0x00, 0x70, 0x70))),
      string_(Format(QColor(0xa3, 0x15, 0x15))),
      number_(Format(QColor(0x09, 0x86, 0x58))),
      comment_(Format(QColor(0x00, 0x80, 0x00), false, true)) {
  warning_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  warning_.setUnderlineColor(QColor(0xe0, 0x80, 0x00));
  // The entry with code 0 ends the table.
  for (const Keyword* k = KeywordTable; k->code; ++k)
    words_.insert(QString::fromLatin1(k->name).toUpper(), k->kind == KeywordClass::kMember);
}

// A comment runs from the line's first apostrophe, inside a string too, as
// the compiler cuts it; words are whole identifier runs.
void ScriptHighlighter::highlightBlock(const QString& text) {
  const qsizetype comment = text.indexOf(QLatin1Char('\''));
  const qsizetype end = comment < 0 ? text.size() : comment;
  for (qsizetype i = 0; i < end;) {
    const QChar c = text[i];
    // At least one character further, so the loop ends even on characters that none of the
    // branches takes.
    qsizetype next = i + 1;
    if (c == QLatin1Char('"')) {
      const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
      // A closing quote past the comment's start does not count: in "it's" the string colour
      // covers "it and the comment colour the rest.
      next = close < 0 || close >= end ? end : close + 1;
      setFormat(i, next - i, string_);
    } else if (IsIdentifier(c)) {
      while (next < end && IsIdentifier(text[next])) ++next;
      FormatWord(text, i, next - i);
    } else if (IsDigit(c) || (c == QLatin1Char('.') && next < end && IsDigit(text[next]) &&
                              (i == 0 || !IsIdentifier(text[i - 1])))) {
      while (next < end && (IsDigit(text[next]) || text[next] == QLatin1Char('.'))) ++next;
      setFormat(i, next - i, number_);
    }
    i = next;
  }
  if (comment >= 0) setFormat(comment, text.size() - comment, comment_);
}

void ScriptHighlighter::FormatWord(const QString& text, qsizetype start, qsizetype length) {
  const bool afterDot = start > 0 && text[start - 1] == QLatin1Char('.');
  const auto it = words_.constFind(text.mid(start, length).toUpper());
  if (it == words_.constEnd()) {
    // A name the compiler reads as the keyword it begins with.
    if (KeywordReadAt(text, start, start + length)) setFormat(start, length, warning_);
    return;
  }
  // A table word gets its colour only in its own place: a member after a dot, the others without
  // one, so a member's name used as a plain variable stays uncoloured.
  if (*it && afterDot) setFormat(start, length, member_);
  else if (!*it && !afterDot) setFormat(start, length, keyword_);
}

}  // namespace ombrix
