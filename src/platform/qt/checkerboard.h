// Pictures with alpha drawn as image programs show them: over a light
// checkerboard, so that transparent parts read as such.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>

namespace ombrix {

// Fills `area` with the checkerboard, its top-left square light.
void DrawCheckerboard(QPainter& painter, const QRect& area);

// Draws `picture` at `at`; one with an alpha channel over the checkerboard.
void DrawOverCheckerboard(QPainter& painter, const QPoint& at, const QImage& picture);

}  // namespace ombrix
