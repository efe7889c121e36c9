/*
 * Paints a small landscape into a transparent image, turns its right half gray by editing the
 * pixels, then draws the frame and the dashed dividing line on top, so that the filter does not
 * touch them.
 */
#include "platform/qt/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ombrix {

namespace {

constexpr int kIconSize = 32;

void DrawLandscape(QPainter& painter) {
  painter.fillRect(3, 5, 26, 22, QColor(120, 180, 240));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 210, 40));
  painter.drawEllipse(QPoint(22, 11), 4, 4);
  QPainterPath hills;
  hills.moveTo(3, 27);
  hills.lineTo(3, 20);
  hills.lineTo(11, 12);
  hills.lineTo(18, 19);
  hills.lineTo(22, 16);
  hills.lineTo(29, 22);
  hills.lineTo(29, 27);
  hills.closeSubpath();
  painter.setBrush(QColor(60, 150, 60));
  painter.drawPath(hills);
}

// Turns the right half of the picture gray, the "filtered" part.
void FilterRightHalf(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = kIconSize / 2; x < image.width(); ++x) {
      // One weighted brightness goes into all three channels: the sky's (120, 180, 240) becomes
      // 168. Alpha is kept, so the transparent margin stays transparent.
      const int gray = qGray(line[x]);
      line[x] = qRgba(gray, gray, gray, qAlpha(line[x]));
    }
  }
}

}  // namespace

QIcon OmbrixIcon129() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    // The inner scope ends this painter before FilterRightHalf writes to the pixels directly.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawLandscape(painter);
  }
  FilterRightHalf(image);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(3, 5, 26, 22);
  painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
  painter.drawLine(kIconSize / 2, 6, kIconSize / 2, 26);
  // Painting must be finished before the image is converted to a pixmap.
  painter.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace ombrix
