// Colours keywords, members, strings, numbers and comments of a script, and
// underlines called names that begin with a keyword. Words
// come from the compiler's own keyword table, so the two never drift apart.
#pragma once

#include <QHash>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ombrix {

class ScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit ScriptHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  void FormatWord(const QString& text, qsizetype start, qsizetype length);

  QHash<QString, bool> words_;  // upper-case keyword -> is a member
  QTextCharFormat keyword_, member_, string_, number_, comment_, warning_;
};

}  // namespace ombrix
