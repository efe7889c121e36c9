/*
 * Keeps breakpoints as text cursors in the document, so marks follow their lines while the script
 * is edited. Line numbers are not stored: each lookup derives them from the cursor's block,
 * counted from 0 there and from 1 here. ForRun hands the marks to a run, while Stored and Restore
 * carry them through a single string.
 */
#include "app/breakpoints.h"

#include <QTextBlock>
#include <algorithm>
#include <QTextDocument>
#include <QUrl>

#include "app/script_text.h"

namespace ombrix {

namespace {

// What stays readable in the profile; the separators and line breaks are
// encoded.
const QByteArray kPlainInCondition = " ()=<>&|!+-*/^\"'.[]_";

}  // namespace

Breakpoints::Breakpoints(QTextDocument* document, QObject* parent) : QObject(parent), document_(document) {}

// A linear search that returns the first mark on the line, or end() when there is none.
std::vector<Breakpoints::Mark>::iterator Breakpoints::Find(int line) {
  return std::find_if(marks_.begin(), marks_.end(),
                      [line](const Mark& mark) { return mark.at.blockNumber() + 1 == line; });
}

std::vector<Breakpoints::Mark>::const_iterator Breakpoints::Find(int line) const {
  return std::find_if(marks_.begin(), marks_.end(),
                      [line](const Mark& mark) { return mark.at.blockNumber() + 1 == line; });
}

bool Breakpoints::Has(int line) const { return Find(line) != marks_.end(); }

QString Breakpoints::Condition(int line) const {
  const auto found = Find(line);
  return found == marks_.end() ? QString() : found->condition;
}

void Breakpoints::Toggle(int line) {
  if (Has(line)) Remove(line);
  else Set(line, QString());
}

// Replaces the condition of an existing mark or adds a new one; a line outside the document is
// ignored without a signal.
void Breakpoints::Set(int line, const QString& condition) {
  const QTextBlock block = document_->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  if (const auto found = Find(line); found != marks_.end()) {
    found->condition = condition.trimmed();
  } else {
    QTextCursor at(document_);
    // At the start of the block, text inserted before the line pushes the mark down with it.
    at.setPosition(block.position());
    marks_.push_back({at, condition.trimmed()});
  }
  emit Changed();
}

void Breakpoints::Remove(int line) {
  // Lines joined by an edit may carry two marks.
  const auto end = std::remove_if(marks_.begin(), marks_.end(),
                                  [line](const Mark& mark) { return mark.at.blockNumber() + 1 == line; });
  if (end == marks_.end()) return;
  marks_.erase(end, marks_.end());
  emit Changed();
}

void Breakpoints::Clear() {
  if (marks_.empty()) return;
  marks_.clear();
  emit Changed();
}

// When an edit has put two marks on one line, emplace keeps the first, the same one Find returns.
std::map<unsigned, std::string> Breakpoints::ForRun() const {
  std::map<unsigned, std::string> lines;
  for (const Mark& mark : marks_)
    lines.emplace(static_cast<unsigned>(mark.at.blockNumber() + 1), ScriptBytes(mark.condition));
  return lines;
}

QString Breakpoints::Stored() const {
  QStringList items;
  // The map puts the lines in ascending order and drops a second mark on the same line.
  std::map<int, QString> sorted;
  for (const Mark& mark : marks_) sorted.emplace(mark.at.blockNumber() + 1, mark.condition);
  for (const auto& [line, condition] : sorted) {
    QString item = QString::number(line);
    if (!condition.isEmpty())
      item += QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(condition, kPlainInCondition));
    items << item;
  }
  return items.join(QLatin1Char(','));
}

// Needs the document's text in place already, since items for lines it does not have are dropped.
// Changed is emitted once at the end, even if nothing was restored.
void Breakpoints::Restore(const QString& stored) {
  marks_.clear();
  for (const QString& item : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int colon = item.indexOf(QLatin1Char(':'));
    bool number = false;
    // Without a colon the index is -1, and left(-1) yields the whole item, so a plain "12" parses
    // too.
    const int line = item.left(colon).toInt(&number);
    // Malformed items are skipped one by one, and the first of two items for a line wins.
    if (!number || line < 1 || Has(line)) continue;
    const QString condition =
        colon < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(colon + 1).toLatin1());
    const QTextBlock block = document_->findBlockByNumber(line - 1);
    if (!block.isValid()) continue;
    QTextCursor at(document_);
    at.setPosition(block.position());
    marks_.push_back({at, condition});
  }
  emit Changed();
}

}  // namespace ombrix
