#include "platform/qt/image_file_filters.h"

#include "image/image_formats.h"

namespace ombrix {

QStringList ImageFileFilters() {
  QStringList all, filters;
  for (const ImageFormat& format : ImageFormats()) {
    QStringList patterns;
    for (const char* extension : format.extensions) patterns << QStringLiteral("*.") + QLatin1String(extension);
    all << patterns;
    filters << QStringLiteral("%1 (%2)").arg(QLatin1String(format.name), patterns.join(QLatin1Char(' ')));
  }
  filters.prepend(QStringLiteral("Images (%1)").arg(all.join(QLatin1Char(' '))));
  filters << QStringLiteral("All files (*)");
  return filters;
}

}  // namespace ombrix
