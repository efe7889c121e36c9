// ombrix-desktop-files OUTPUT: writes the files an installation adds to the
// desktop (the desktop entry, the MIME type of scripts, the icon at the usual
// sizes) under OUTPUT/share, from the code that registers them for one user.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "app/shell_registration.h"

namespace {

bool Write(const QString& path, const QByteArray& contents) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()) return true;
  std::fprintf(stderr, "ombrix-desktop-files: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ombrix-desktop-files OUTPUT\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");  // drawing the icon needs no display
  QGuiApplication application(argc, argv);
  const QString share = QFile::decodeName(argv[1]) + QStringLiteral("/share");
  bool written = Write(share + QStringLiteral("/applications/ombrix.desktop"),
                       ombrix::DesktopEntry(QStringLiteral("ombrix"), false));
  written &= Write(share + QStringLiteral("/mime/packages/ombrix.xml"), ombrix::MimePackage(false));
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    written &= Write(share + QStringLiteral("/icons/hicolor/%1x%1/apps/ombrix.png").arg(size), ombrix::IconPng(size));
  return written ? 0 : 1;
}
