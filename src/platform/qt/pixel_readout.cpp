/*
 * Builds the text describing one image pixel, and the menu text that names a pixel to probe.
 */
#include "platform/qt/pixel_readout.h"

#include "image/photo_metadata.h"
#include "image/pixel_access.h"

namespace ombrix {

QString PixelReadout(const ImageRecord& image, int x, int y) {
  // Negative coordinates must be turned away before the casts to unsigned below, and pixel access
  // checked before the header is dereferenced.
  if (!HasPixelAccess(image) || x < 0 || y < 0) return QString();
  const BitmapInfoHeader& header = *HeaderOf(image);
  if (x >= header.biWidth || y >= header.biHeight) return QString();
  const auto column = static_cast<uint32_t>(x);
  const auto line = static_cast<uint32_t>(y);
  const uint32_t colour = ReadPixelColour(image, column, line);
  // Red sits in the lowest byte: a colour of 0xC80000 gives r=0 g=0 b=200.
  QString text = QStringLiteral("x=%1 y=%2  r=%3 g=%4 b=%5")
                     .arg(x).arg(y).arg(colour & 0xFF).arg(colour >> 8 & 0xFF).arg(colour >> 16 & 0xFF);
  if (header.biBitCount <= 8) text += QStringLiteral("  index %1").arg(ReadPixelValue(image, column, line));
  if (HasAlpha(image)) text += QStringLiteral("  alpha %1").arg(ReadPixelAlpha(image, column, line));
  const std::string photo = PhotoSummary(image.memory);
  if (!photo.empty()) text += QStringLiteral("  ") + QString::fromStdString(photo);
  return text;
}

// The ampersand makes P the command's shortcut key in the menu.
QString ProbeCommandText(int x, int y) { return QStringLiteral("&Probe Pixel %1, %2").arg(x).arg(y); }

}  // namespace ombrix
