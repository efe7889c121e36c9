/*
 * Takes a menu label and tooltip from the comment lines that open a script; FilterLabelOfFile
 * decodes the file and passes its text to FilterLabelOf, with the base name as the fallback label.
 */
#include "app/filter_label.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "script/script_file.h"

namespace ombrix {

namespace {

// A label stays short enough for a menu.
constexpr int kLongestLabel = 48;
// More than any script holds: a file that is no script is not read whole.
constexpr qint64 kMostBytes = 1 << 20;

}  // namespace

// The first line that is not a comment, even a blank one, ends the block. "' Blur: softens" then
// "' edges" gives the label "Blur" and the tooltip "Blur: softens edges".
FilterLabel FilterLabelOf(const QString& text, const QString& fallback) {
  QStringList comments;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (!line.startsWith(QLatin1Char('\''))) break;
    comments << line.mid(1).trimmed();
  }
  while (!comments.isEmpty() && comments.first().isEmpty()) comments.removeFirst();
  if (comments.isEmpty()) return {fallback, QString()};
  QString label = comments.first();
  // A colon in first place cuts nothing, since the label would be empty.
  if (const qsizetype colon = label.indexOf(QLatin1Char(':')); colon > 0) label.truncate(colon);
  // 45 characters and three dots make the limit of 48.
  if (label.size() > kLongestLabel) label = label.left(kLongestLabel - 3).trimmed() + QStringLiteral("...");
  return {label, comments.join(QLatin1Char(' ')).trimmed()};
}

FilterLabel FilterLabelOfFile(const QString& path) {
  const QString fallback = QFileInfo(path).completeBaseName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {fallback, QString()};
  const QByteArray head = file.read(kMostBytes);
  const ScriptFile script = DecodeScript(std::string(head.constData(), static_cast<size_t>(head.size())));
  return FilterLabelOf(QString::fromLatin1(script.text.c_str()).remove(QLatin1Char('\r')), fallback);
}

}  // namespace ombrix
