/*
 * Rewrites a line's code with brackets that show strict left-to-right evaluation. The comment and
 * the assignment target are split off first, and a small recursive parser then copies the rest: a
 * sequence reads operands, an operand with brackets reads a list, and a list reads sequences
 * again. They all advance one shared position. The result is dropped when it differs from the code
 * in blanks alone.
 */
#include "app/grouping.h"

#include <QRegularExpression>
#include <QStringList>

namespace ombrix {

namespace {

// Operators as the expression compiler reads them: one pending operator at a
// time, "!" and a leading "-" on the next operand.
const QStringList kOperators = {"<=", "<>", ">=", ">>", "+", "-", "*", "/", "%", "&", "|", "^", "=", "<", ">"};

class Grouper {
 public:
  explicit Grouper(const QString& code) : code_(code) {}

  // Operands and operator chains up to a closing bracket, a comma or the end.
  QString Sequence() {
    // `chain` is the expression being built, `done` the finished ones before it, and
    // `pendingOperator` the operator waiting for its right operand.
    QString done, chain;
    bool compound = false;
    QString pendingOperator;
    for (;;) {
      SkipBlanks();
      if (AtEnd() || Peek() == QLatin1Char(')') || Peek() == QLatin1Char(']') || Peek() == QLatin1Char(',')) break;
      if (const QString op = Operator(); !op.isEmpty()) {
        if (chain.isEmpty() && op == QLatin1String("-")) {
          chain = QStringLiteral("-") + Operand();
          continue;
        }
        // Of two operators in a row the later one stays: 2*-3 comes out as 2-3.
        pendingOperator = op;
        continue;
      }
      const QString operand = Operand();
      if (operand.isEmpty()) {
        // Without this step the loop would stay on the character for good.
        ++pos_;  // a character no operand begins with
        continue;
      }
      if (chain.isEmpty()) {
        chain = operand;
      } else if (!pendingOperator.isEmpty()) {
        // Brackets come with the third operand, whatever the operators: 1+2*3 goes from "1" to
        // "1+2" to "(1+2)*3", and 1+2+3 gives "(1+2)+3".
        chain = (compound ? QStringLiteral("(") + chain + QStringLiteral(")") : chain) + pendingOperator + operand;
        compound = true;
      } else {
        // Two operands with no operator between them start a new chain, so in "Foo a+b*c" the word
        // stays outside: "Foo (a+b)*c".
        done += chain + QLatin1Char(' ');
        chain = operand;
        compound = false;
      }
      pendingOperator.clear();
    }
    return done + chain + pendingOperator;
  }

 private:
  bool AtEnd() const { return pos_ >= code_.size(); }
  QChar Peek() const { return code_[pos_]; }
  void SkipBlanks() {
    while (!AtEnd() && Peek().isSpace()) ++pos_;
  }

  QString Operator() {
    // The two-character operators stand first in the list, or "<=" would be read as "<" and "=".
    for (const QString& op : kOperators)
      if (code_.mid(pos_, op.size()) == op) {
        pos_ += op.size();
        return op;
      }
    return QString();
  }

  // Arguments or an index: sequences between commas, up to `close`.
  QString List(QChar close) {
    QStringList items;
    for (;;) {
      items << Sequence();
      if (AtEnd()) break;
      const QChar c = code_[pos_++];
      if (c != QLatin1Char(',')) break;  // the closing bracket, or one of the other kind
    }
    // `close` is written even if the text ended before it: "f(1" gives "f(1)".
    return items.join(QStringLiteral(", ")) + close;
  }

  QString Operand() {
    SkipBlanks();
    if (AtEnd()) return QString();
    const QChar c = Peek();
    if (c == QLatin1Char('!')) {
      ++pos_;
      return QStringLiteral("!") + Operand();
    }
    if (c == QLatin1Char('(')) {
      ++pos_;
      return QStringLiteral("(") + List(QLatin1Char(')'));
    }
    if (c == QLatin1Char('"')) {
      const qsizetype close = code_.indexOf(QLatin1Char('"'), pos_ + 1);
      // An unclosed string runs to the end of the code.
      const qsizetype end = close < 0 ? code_.size() : close + 1;
      const QString text = code_.mid(pos_, end - pos_);
      pos_ = end;
      return text;
    }
    const qsizetype start = pos_;
    while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == QLatin1Char('_') || Peek() == QLatin1Char('.'))) ++pos_;
    QString operand = code_.mid(start, pos_ - start);
    if (operand.isEmpty()) return operand;
    // Calls, indexes and what follows them stay in one operand, as in "a[1].b".
    while (!AtEnd() && (Peek() == QLatin1Char('(') || Peek() == QLatin1Char('['))) {
      const QChar open = Peek();
      ++pos_;
      operand += open + List(open == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']'));
      while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == QLatin1Char('.'))) operand += code_[pos_++];
    }
    return operand;
  }

  // Only a reference: the string must outlive the Grouper.
  const QString& code_;
  qsizetype pos_ = 0;
};

QString WithoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The comment runs from the first apostrophe, inside a string too.
QString CodeOf(const QString& line) {
  const qsizetype comment = line.indexOf(QLatin1Char('\''));
  return comment < 0 ? line : line.left(comment);
}

}  // namespace

QString LeftToRightGrouping(const QString& line) {
  // The target must stay out of the grouping, or "x = 1+2" would be read as a comparison and give
  // "(x=1)+2".
  static const QRegularExpression kAssignment(QStringLiteral("^\\s*[A-Za-z_][A-Za-z_0-9.]*(\\[[^\\]]*\\])?\\s*=(?![=<>])"));
  const QString code = CodeOf(line);
  const QRegularExpressionMatch target = kAssignment.match(code);
  const QString left = target.hasMatch() ? target.captured().chopped(1).trimmed() + QStringLiteral(" = ") : QString();
  const QString right = target.hasMatch() ? code.mid(target.capturedEnd()) : code;
  const QString grouped = left + Grouper(right).Sequence();
  return WithoutBlanks(grouped) == WithoutBlanks(code) ? QString() : grouped;
}

}  // namespace ombrix
