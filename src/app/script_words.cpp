/*
 * Searches the keyword table and the script's text for the words to complete, the call around a
 * column and the keyword a name is read as. Apart from constant patterns and one table of
 * spellings nothing is kept between calls, so results follow the text passed in. Names and calls
 * are looked for in what CodeOf leaves of a line, where columns still match the original.
 * KeywordReadAt takes the line as it is, so its caller checks that the word is code. Loops over
 * KeywordTable end at the row whose code is zero.
 */
#include "app/script_words.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "compiler/keyword_list.h"
#include "compiler/keywords.h"

namespace ombrix {

namespace {

bool IsWordChar(QChar c) { return c.unicode() < 0x80 && IsIdentifierChar(static_cast<char>(c.unicode())); }

QString NameOf(const Keyword& keyword) { return QString::fromLatin1(keyword.name); }

bool IsTypeWord(const QString& word) {
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (k->kind == KeywordClass::kType && word.compare(NameOf(*k), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The code of a line: up to its comment, strings blanked out.
QString CodeOf(const QString& line) {
  // Blanks replace a string's characters one for one and the quotes stay, so `f("x,y", b` becomes
  // `f("   ", b`: the comma in the string no longer counts, and b keeps its column.
  QString code = line.left(line.indexOf(QLatin1Char('\'')) < 0 ? line.size() : line.indexOf(QLatin1Char('\'')));
  bool inString = false;
  for (QChar& c : code) {
    if (c == QLatin1Char('"')) inString = !inString;
    else if (inString) c = QLatin1Char(' ');
  }
  return code;
}

// The reference spells a keyword as the table's row is named: GetPixel.
QString MixedCaseOf(const Keyword& keyword) {
  // Built once, at the first call, from the same macro list of keywords. Rows without a spelling
  // add nothing, and for them the lookup falls back to the table's own name.
  static const QHash<QString, QString> spelt = [] {
    QHash<QString, QString> names;
#define OMBRIX_SPELLING(name, code, text, ...) names.insert(QStringLiteral(text), QStringLiteral(#name));
#define OMBRIX_NO_SPELLING(code, text)
    OMBRIX_KEYWORDS(OMBRIX_SPELLING, OMBRIX_NO_SPELLING)
#undef OMBRIX_SPELLING
#undef OMBRIX_NO_SPELLING
    return names;
  }();
  return spelt.value(NameOf(keyword), NameOf(keyword));
}

// Each word of the script's code by its capitals, as first spelt.
QHash<QString, QString> Spellings(const QString& scriptText) {
  static const QRegularExpression kWord(QStringLiteral("[A-Za-z_][A-Za-z_0-9]*"));
  QHash<QString, QString> spellings;
  for (const QString& line : scriptText.split(QLatin1Char('\n')))
    for (auto it = kWord.globalMatch(CodeOf(line)); it.hasNext();) {
      const QString word = it.next().captured();
      // The first spelling wins: after `getpixel`, a later `GetPixel` changes nothing.
      if (!spellings.contains(word.toUpper())) spellings.insert(word.toUpper(), word);
    }
  return spellings;
}

}  // namespace

QStringList ScriptNames(const QString& scriptText) {
  static const QRegularExpression kFirstWord(QStringLiteral("^\\s*([A-Za-z_]+)\\s+(.*)$"));
  static const QRegularExpression kName(QStringLiteral("[A-Za-z_]+"));
  QStringList names;
  QSet<QString> seen;
  const auto add = [&](const QString& name) {
    // Names that differ only in case count as one, and the list keeps the spelling met first.
    if (!seen.contains(name.toUpper())) {
      seen.insert(name.toUpper());
      names << name;
    }
  };
  for (const QString& line : scriptText.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = kFirstWord.match(CodeOf(line));
    if (!match.hasMatch()) continue;
    const QString first = match.captured(1);
    QString rest = match.captured(2);
    if (first.compare(NameOf(KeywordOfCode(kWordFunction)), Qt::CaseInsensitive) == 0) {
      // FUNCTION name(parameters): every name on the line.
      for (auto it = kName.globalMatch(rest); it.hasNext();) add(it.next().captured());
    } else if (IsTypeWord(first)) {
      // Array sizes are not names.
      rest.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
      // One name is taken from each part, so in `a = c` the c is not taken for a declared name.
      for (const QString& part : rest.split(QLatin1Char(',')))
        if (const QRegularExpressionMatch name = kName.match(part); name.hasMatch()) add(name.captured());
    }
  }
  return names;
}

QStringList CompletionWords(const QString& scriptText) {
  QStringList words;
  const QHash<QString, QString> spellings = Spellings(scriptText);
  // Looking up by capitals lets a keyword appear as this script writes it, with the reference's
  // spelling as the fallback.
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (k->kind != KeywordClass::kMember) words << spellings.value(NameOf(*k).toUpper(), MixedCaseOf(*k));
  words << ScriptNames(scriptText);
  // ScriptNames takes every word of a FUNCTION line, so a keyword there can be in the list
  // already.
  words.removeDuplicates();
  // The sort comes after both sources are joined, since the completer relies on the order of the
  // whole list.
  words.sort(Qt::CaseInsensitive);
  return words;
}

QStringList MemberWords() {
  QStringList words;
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (k->kind == KeywordClass::kMember) words << NameOf(*k);
  words.sort(Qt::CaseInsensitive);
  return words;
}

// Whole words only, unlike KeywordBegunWith. Statements such as IF are found too; the call tip
// filters out those without values.
const Keyword* BuiltinNamed(const QString& word) {
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (k->kind != KeywordClass::kMember && k->kind != KeywordClass::kType &&
        word.compare(NameOf(*k), Qt::CaseInsensitive) == 0)
      return k;
  return nullptr;
}

// The table is searched as the compiler does: the first of the prefix-matched
// words the text begins with; added words match whole words only.
const Keyword* KeywordBegunWith(const QString& word) {
  for (const Keyword* k = KeywordTable; k->code; ++k) {
    if (k->match != Match::kPrefix || !word.startsWith(NameOf(*k), Qt::CaseInsensitive)) continue;
    // The first matching row settles the answer, even when it is null; later rows are not tried.
    // `Format` has six letters against the three of FOR and gives FOR, while `for` itself gives
    // null.
    if (k->kind == KeywordClass::kMember || word.size() == NameOf(*k).size()) return nullptr;
    return k;
  }
  return nullptr;
}

const Keyword* KeywordReadAt(const QString& line, qsizetype start, qsizetype end) {
  if (start > 0 && line[start - 1] == QLatin1Char('.')) return nullptr;
  // Blanks before the bracket do not matter: `Format (x)` is treated as `Format(x)`.
  qsizetype next = end;
  while (next < line.size() && line[next] == QLatin1Char(' ')) ++next;
  if (next >= line.size() || line[next] != QLatin1Char('(')) return nullptr;
  return KeywordBegunWith(line.mid(start, end - start));
}

QString KeywordPrefixWarning(const QString& word, const Keyword& keyword) {
  return QStringLiteral("Warning: '%1' begins with the keyword %2, so '%1(' is read as %2. "
                        "Give it a name that does not begin with a keyword.")
      .arg(word, QString::fromLatin1(keyword.name).toUpper());
}

// Reads leftwards from the cursor, with depth counting the closed brackets whose opening one is
// still to come. In `f(a, g(b, c), ` the last comma counts, the one inside g is at depth 1 and
// does not, the one after a does, and the bracket of f returns 2, the third value.
int ArgumentAt(const QString& line, int column) {
  const QString code = CodeOf(line).left(column);
  int depth = 0, commas = 0;
  for (qsizetype i = code.size() - 1; i >= 0; --i) {
    if (code[i] == QLatin1Char(')')) ++depth;
    else if (code[i] == QLatin1Char('(') && depth-- == 0) return commas;
    else if (code[i] == QLatin1Char(',') && depth == 0) ++commas;
  }
  // No bracket is open before the column, so there is no call to count in.
  return 0;
}

// Finds the open bracket by the same scan as ArgumentAt. The two must stay alike, or the value
// number would belong to another call than the tip.
const Keyword* CallAt(const QString& line, int column) {
  const QString code = CodeOf(line).left(column);
  int depth = 0;
  for (qsizetype i = code.size() - 1; i >= 0; --i) {
    if (code[i] == QLatin1Char(')')) ++depth;
    else if (code[i] == QLatin1Char('(') && depth-- == 0) {
      qsizetype start = i;
      while (start > 0 && IsWordChar(code[start - 1])) --start;
      // The innermost open bracket decides: one with no name before it, as in `f((a`, or with a
      // member's name gives null, and the search does not go on to an outer call.
      if (start == i || (start > 0 && code[start - 1] == QLatin1Char('.'))) return nullptr;
      return BuiltinNamed(code.mid(start, i - start));
    }
  }
  return nullptr;
}

}  // namespace ombrix
