/*
 * Turns the list from ImageFormats() into dialog filters and a text of format names, walking it
 * anew at each call and keeping no state, so the order of that list is the order shown.
 */
#include "platform/qt/image_file_filters.h"

#include "image/image_formats.h"

namespace ombrix {

namespace {

QStringList Patterns(const ImageFormat& format) {
  QStringList patterns;
  for (const char* extension : format.extensions) patterns << QStringLiteral("*.") + QLatin1String(extension);
  return patterns;
}

QString FilterOf(const ImageFormat& format) {
  // Qt splits the patterns in the parentheses at spaces: extensions "tif" and "tiff" under the
  // name "TIFF" give "TIFF (*.tif *.tiff)".
  return QStringLiteral("%1 (%2)").arg(QLatin1String(format.name), Patterns(format).join(QLatin1Char(' ')));
}

}  // namespace

QStringList ImageFormatFilters() {
  QStringList filters;
  for (const ImageFormat& format : ImageFormats())
    if (format.write) filters << FilterOf(format);
  return filters;
}

QStringList ImageFileFilters() {
  QStringList all;
  for (const ImageFormat& format : ImageFormats()) all << Patterns(format);
  QStringList filters;
  for (const ImageFormat& format : ImageFormats()) filters << FilterOf(format);
  // Goes in front because a Qt file dialog starts on its first filter.
  filters.prepend(QStringLiteral("Images (%1)").arg(all.join(QLatin1Char(' '))));
  filters << QStringLiteral("All files (*)");
  return filters;
}

QString ImageFormatSummary() {
  QStringList read, written;
  for (const ImageFormat& format : ImageFormats()) {
    read << QLatin1String(format.name);
    if (format.write) written << QLatin1String(format.name);
  }
  return QStringLiteral("Reads %1\nWrites %2").arg(read.join(QStringLiteral(", ")), written.join(QStringLiteral(", ")));
}

}  // namespace ombrix
