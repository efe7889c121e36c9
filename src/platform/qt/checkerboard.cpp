#include "platform/qt/checkerboard.h"

#include <QColor>

namespace ombrix {

namespace {

constexpr int kSquare = 8;
const QColor kLightSquare(0xFF, 0xFF, 0xFF);
const QColor kDarkSquare(0xD6, 0xD6, 0xD6);

}  // namespace

// The top-left square is light.
void DrawOverCheckerboard(QPainter& painter, const QPoint& at, const QImage& picture) {
  if (picture.hasAlphaChannel()) {
    painter.fillRect(QRect(at, picture.size()), kLightSquare);
    for (int y = 0; y < picture.height(); y += kSquare)
      for (int x = (1 - y / kSquare % 2) * kSquare; x < picture.width(); x += 2 * kSquare)
        painter.fillRect(QRect(at + QPoint(x, y), QSize(kSquare, kSquare)).intersected(QRect(at, picture.size())),
                         kDarkSquare);
  }
  painter.drawImage(at, picture);
}

}  // namespace ombrix
