// What the editor knows of a script's words, all from the compiler's keyword
// table: the words to complete, the built-in a call names, and user names
// that the compiler reads as a keyword because they begin with one.
#pragma once

#include <QString>
#include <QStringList>

namespace ombrix {

struct Keyword;

// The keyword table's words (members excepted) and the script's own names.
// A word is spelt as the script first spells it, else in the mixed case of
// the reference (GetPixel).
QStringList CompletionWords(const QString& scriptText);

// The variables, parameters and FUNCTIONs the script declares, in the order
// of their first appearance.
QStringList ScriptNames(const QString& scriptText);

// The table's members, completed after a ".".
QStringList MemberWords();

// The built-in whose name `word` is (letters in any case), or null.
const Keyword* BuiltinNamed(const QString& word);

// The keyword a longer `word` begins with and so is read as (`Format` is
// FOR), or null; members, and words that are a keyword, give null.
const Keyword* KeywordBegunWith(const QString& word);
// The keyword the word from `start` to `end` of `line` is read as: a name
// called with "(" that begins with a keyword (a FUNCTION `Format(x)` is
// FOR), where variables, which the compiler looks up first, are not
// concerned; null for any other word.
const Keyword* KeywordReadAt(const QString& line, qsizetype start, qsizetype end);
// The warning shown for such a word.
QString KeywordPrefixWarning(const QString& word, const Keyword& keyword);

// The call the cursor at `column` of `line` stands in, when it is a
// built-in's: its keyword, or null (strings and the comment left out).
const Keyword* CallAt(const QString& line, int column);
// Which value of that call the cursor is at: 0 for the first.
int ArgumentAt(const QString& line, int column);

}  // namespace ombrix
