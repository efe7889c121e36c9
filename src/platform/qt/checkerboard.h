// Pictures with alpha drawn as image programs show them: over a light
// checkerboard, so that transparent parts read as such.
#pragma once

#include <QPainter>
#include <QPoint>

namespace ombrix {

// Fills `area` with the checkerboard, its top-left square light; or with the
// part of the checkerboard whose top-left square is light at `origin`.
void DrawCheckerboard(QPainter& painter, const QRect& area);
void DrawCheckerboard(QPainter& painter, const QRect& area, const QPoint& origin);

}  // namespace ombrix
