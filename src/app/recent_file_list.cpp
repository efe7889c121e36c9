/*
 * Keeps recent paths, newest first, and moves them between memory and numbered profile keys. Read
 * and Write touch the given Profile in memory; saving it is the caller's task. MenuText turns an
 * entry into a menu label with the help of AbbreviatePath.
 */
#include "app/recent_file_list.h"

#include <QFileInfo>

#include "app/profile.h"

namespace ombrix {

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString KeyOf(int index) { return QStringLiteral("File%1").arg(index + 1); }

}  // namespace

void RecentFileList::Read(const Profile& profile) {
  files_.clear();
  for (int i = 0; i < size_; ++i) {
    const QString path = profile.Value(kSection, KeyOf(i));
    // Gaps close up: with File1 and File3 alone, the list has two entries and the next Write calls
    // them File1 and File2.
    if (!path.isEmpty()) files_.append(path);
  }
}

void RecentFileList::Write(Profile& profile) const {
  for (int i = 0; i < size_; ++i) {
    if (i < files_.size()) profile.SetValue(kSection, KeyOf(i), files_[i]);
    else profile.RemoveValue(kSection, KeyOf(i));
  }
}

void RecentFileList::Add(const QString& path) {
  files_.removeAll(path);
  files_.prepend(path);
  while (files_.size() > size_) files_.removeLast();
}

void RecentFileList::Remove(int index) {
  if (index >= 0 && index < files_.size()) files_.removeAt(index);
}

QString RecentFileList::MenuText(int index, int width, const QString& currentFolder) const {
  const QFileInfo file(files_.value(index));
  const QString shown = file.absolutePath() == currentFolder ? file.fileName() : file.filePath();
  QString name = AbbreviatePath(shown, width);
  // Doubling comes after shortening, so that width counts the characters shown; a single "&" would
  // mark a shortcut letter.
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}

QString AbbreviatePath(const QString& path, int width) {
  if (path.size() <= width) return path;
  const qsizetype lastSeparator = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(lastSeparator + 1);
  const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  const QString ellipsis = QStringLiteral("...");
  // The 1 is the separator before the name. A bare name may itself be longer than width.
  if (lastSeparator < 0 || root.size() + ellipsis.size() + 1 + name.size() > width) return name;
  // The longest tail from a separator on that fits; the last separator's does.
  qsizetype separator = path.indexOf(QLatin1Char('/'), root.size());
  // With width 16, /usr/share/doc/a.bas needs 20 characters from its second separator and 14 from
  // the third, giving /.../doc/a.bas.
  while (root.size() + ellipsis.size() + path.size() - separator > width)
    separator = path.indexOf(QLatin1Char('/'), separator + 1);
  return root + ellipsis + path.mid(separator);
}

}  // namespace ombrix
