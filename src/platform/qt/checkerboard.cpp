#include "platform/qt/checkerboard.h"

#include <QColor>

namespace ombrix {

namespace {

constexpr int kSquare = 8;
const QColor kLightSquare(0xFF, 0xFF, 0xFF);
const QColor kDarkSquare(0xD6, 0xD6, 0xD6);

// The square that pixel `offset` from the origin lies in, also left of or
// above it.
int SquareOf(int offset) { return offset >= 0 ? offset / kSquare : -((kSquare - 1 - offset) / kSquare); }

}  // namespace

void DrawCheckerboard(QPainter& painter, const QRect& area) { DrawCheckerboard(painter, area, area.topLeft()); }

void DrawCheckerboard(QPainter& painter, const QRect& area, const QPoint& origin) {
  painter.fillRect(area, kLightSquare);
  const int lastRow = SquareOf(area.bottom() - origin.y()), lastColumn = SquareOf(area.right() - origin.x());
  for (int row = SquareOf(area.top() - origin.y()); row <= lastRow; ++row) {
    const int firstColumn = SquareOf(area.left() - origin.x());
    // Dark where the square's row and column differ in parity.
    for (int column = firstColumn + ((row + firstColumn + 1) & 1); column <= lastColumn; column += 2) {
      const QRect square(origin + QPoint(column, row) * kSquare, QSize(kSquare, kSquare));
      painter.fillRect(square.intersected(area), kDarkSquare);
    }
  }
}

}  // namespace ombrix
