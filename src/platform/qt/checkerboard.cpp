#include "platform/qt/checkerboard.h"

#include <QColor>

namespace ombrix {

namespace {

constexpr int kSquare = 8;
const QColor kLightSquare(0xFF, 0xFF, 0xFF);
const QColor kDarkSquare(0xD6, 0xD6, 0xD6);

}  // namespace

void DrawCheckerboard(QPainter& painter, const QRect& area) {
  painter.fillRect(area, kLightSquare);
  for (int y = 0; y < area.height(); y += kSquare)
    for (int x = (1 - y / kSquare % 2) * kSquare; x < area.width(); x += 2 * kSquare)
      painter.fillRect(QRect(area.topLeft() + QPoint(x, y), QSize(kSquare, kSquare)).intersected(area), kDarkSquare);
}

void DrawOverCheckerboard(QPainter& painter, const QPoint& at, const QImage& picture) {
  if (picture.hasAlphaChannel()) DrawCheckerboard(painter, QRect(at, picture.size()));
  painter.drawImage(at, picture);
}

}  // namespace ombrix
