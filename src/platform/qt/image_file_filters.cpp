/*
 * Builds Qt name filters from the table of image formats, so a format added there appears in both
 * lists without a change here.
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

}  // namespace

QStringList ImageFormatFilters() {
  QStringList filters;
  for (const ImageFormat& format : ImageFormats())
    filters << QStringLiteral("%1 (%2)").arg(QLatin1String(format.name), Patterns(format).join(QLatin1Char(' ')));
  return filters;
}

QStringList ImageFileFilters() {
  // Collects the patterns of all formats for the combined filter, which goes first because a file
  // dialog starts with its first filter.
  QStringList all;
  for (const ImageFormat& format : ImageFormats()) all << Patterns(format);
  QStringList filters = ImageFormatFilters();
  filters.prepend(QStringLiteral("Images (%1)").arg(all.join(QLatin1Char(' '))));
  filters << QStringLiteral("All files (*)");
  return filters;
}

}  // namespace ombrix
