#include "app/shell_registration.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "app/atomic_file.h"
#include "app/icons.h"
#include "app/resources.h"

namespace ombrix {

namespace {

const char* const kMimeType = "application/x-ombrix-document";
constexpr int kRegisteredIconSize = 48;
// Marks the files written for one user, so that unregistering removes those
// and nothing a user or a package put there.
const char* const kWrittenForUser = "Written for this user by ombrix; ombrix /Unregister removes it.";

QString DataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString DesktopEntryPath() { return DataFolder() + QStringLiteral("/applications/ombrix.desktop"); }
QString MimePackagePath() { return DataFolder() + QStringLiteral("/mime/packages/ombrix.xml"); }
QString IconPath() {
  return DataFolder() + QStringLiteral("/icons/hicolor/%1x%1/apps/ombrix.png").arg(kRegisteredIconSize);
}

// An argument of a desktop entry's Exec key: "%" doubled, quoted when it holds
// a reserved character (with the characters quoting reserves escaped), then
// its backslashes escaped once more as a string value.
QString ExecArgument(QString argument) {
  argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  if (std::none_of(argument.begin(), argument.end(), [](QChar c) { return kReserved.contains(c); }))
    return argument;
  QString quoted = QStringLiteral("\"");
  for (const QChar c : std::as_const(argument)) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  quoted += QLatin1Char('"');
  return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

}  // namespace

QByteArray DesktopEntry(const QString& executable, bool forUser) {
  const QString exec = ExecArgument(executable);
  const QString mark = forUser ? QStringLiteral("# %1\n").arg(QLatin1String(kWrittenForUser)) : QString();
  return (mark + QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=%1\n"
             "Comment=Script driven image filter\n"
             "Exec=%2 %f\n"
             "Icon=ombrix\n"
             "Terminal=false\n"
             "MimeType=%3;\n"
             "Categories=Graphics;\n"
             "Actions=Print;\n"
             "\n"
             "[Desktop Action Print]\n"
             "Name=Print\n"
             "Exec=%2 /p %f\n")
      .arg(ResourceString(AFX_IDS_APP_TITLE), exec, QLatin1String(kMimeType)))
      .toUtf8();
}

QByteArray MimePackage(bool forUser) {
  const QString mark = forUser ? QStringLiteral("<!-- %1 -->\n").arg(QLatin1String(kWrittenForUser)) : QString();
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + mark + QStringLiteral(
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <icon name=\"ombrix\"/>\n"
             "    <glob pattern=\"*.bas\"/>\n"
             "    <glob pattern=\"*.BAS\" case-sensitive=\"true\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(QLatin1String(kMimeType), DocumentString(DocString::kRegFileTypeName)))
      .toUtf8();
}

QByteArray IconPng(int size) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  MainFrameImage(size).save(&buffer, "PNG");
  return png;
}

namespace {

// An entry installed for every user (by a package, or `cmake --install`) in
// one of the system's data folders.
bool InstalledEntryExists() {
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  return std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
    return folder != DataFolder() && QFileInfo::exists(folder + QStringLiteral("/applications/ombrix.desktop"));
  });
}

bool Holds(const QString& path, const char* mark) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll().contains(mark);
}

// The desktop entry and the MIME type carry the mark; the icon is ours when
// the entry is, or when it is the icon as this version draws it.
bool WrittenForUser(const QString& path) {
  if (path != IconPath()) return Holds(path, kWrittenForUser);
  QFile icon(path);
  return Holds(DesktopEntryPath(), kWrittenForUser) ||
         (icon.open(QIODevice::ReadOnly) && icon.readAll() == IconPng(kRegisteredIconSize));
}

// Writes `contents` unless the file already holds them, or holds what a user
// or a package put there; true when written.
bool WriteIfDifferent(const QString& path, const QByteArray& contents, bool& failed) {
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && (existing.readAll() == contents || !WrittenForUser(path))) return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString error;
  if (WriteFileAtomically(path, contents, error)) return true;
  failed = true;
  return false;
}

// The desktop reads its caches, not the files themselves; refreshes them when
// the tools are there.
void UpdateDesktopDatabases() {
  const std::pair<const char*, QString> tools[] = {
      {"update-mime-database", DataFolder() + QStringLiteral("/mime")},
      {"update-desktop-database", DataFolder() + QStringLiteral("/applications")},
  };
  for (const auto& [tool, folder] : tools) {
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (!program.isEmpty() && QFileInfo::exists(folder)) QProcess::execute(program, {folder});
  }
}

// What the desktop's tools made from the registration once nothing of the
// kind is left: a MIME database without packages holds only what
// update-mime-database generated from ours, a cache of applications without
// entries only what update-desktop-database did; folders left empty go.
void RemoveGeneratedFiles() {
  const QString mime = DataFolder() + QStringLiteral("/mime");
  if (QDir(mime + QStringLiteral("/packages")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    QDir(mime).removeRecursively();
  const QString applications = DataFolder() + QStringLiteral("/applications");
  if (QDir(applications).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden).isEmpty())
    QFile::remove(applications + QStringLiteral("/mimeinfo.cache"));
  for (QString folder : {applications, QFileInfo(IconPath()).absolutePath()}) {
    const QString top = DataFolder();
    while (folder.startsWith(top + QLatin1Char('/')) && QDir().rmdir(folder)) folder = QFileInfo(folder).absolutePath();
  }
}

}  // namespace

QStringList RegistrationFiles() { return {DesktopEntryPath(), MimePackagePath(), IconPath()}; }

bool RegisterShellFileTypes(const QString& executable) {
  if (InstalledEntryExists()) return true;
  bool failed = false;
  bool changed = WriteIfDifferent(DesktopEntryPath(), DesktopEntry(executable, true), failed);
  changed |= WriteIfDifferent(MimePackagePath(), MimePackage(true), failed);
  changed |= WriteIfDifferent(IconPath(), IconPng(kRegisteredIconSize), failed);
  if (changed) UpdateDesktopDatabases();
  return !failed;
}

void UnregisterShellFileTypes() {
  bool removed = false;
  QStringList files = RegistrationFiles();
  std::reverse(files.begin(), files.end());  // the icon asks the entry whose it is
  for (const QString& path : std::as_const(files))
    if (WrittenForUser(path)) removed |= QFile::remove(path);
  if (!removed) return;
  UpdateDesktopDatabases();
  RemoveGeneratedFiles();
}

}  // namespace ombrix
