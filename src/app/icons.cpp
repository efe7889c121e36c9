/*
 * Paints the program's icons with QPainter calls. Each picture is a function that draws in a small
 * fixed grid and knows nothing of pixels. RenderImage prepares a transparent image, scales the
 * painter to the grid and calls the function; Render does so for several scales and collects the
 * results in one icon. The public functions pick the drawing, the grid and the scales. Many
 * coordinates end in .5, so that a line one unit wide fills whole pixels at scale 1.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ombrix {

namespace {

// The grid of the toolbar pictures, and their size in pixels at scale 1.
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;

// A white page whose top right corner is cut off by `fold`, with the turned-down flap drawn over
// it. For DrawNew the right edge is 12.5 and the fold 3, so the cut runs from (9.5, 1.5) to (12.5,
// 4.5). A fold of 0 gives a plain rectangle. The outline uses the caller's pen.
void DrawPage(QPainter& p, const QRectF& page, qreal fold) {
  QPainterPath outline;
  outline.moveTo(page.left(), page.top());
  outline.lineTo(page.right() - fold, page.top());
  outline.lineTo(page.right(), page.top() + fold);
  outline.lineTo(page.right(), page.bottom());
  outline.lineTo(page.left(), page.bottom());
  outline.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(outline);
  p.drawPolyline(QPolygonF({{page.right() - fold, page.top()},
                            {page.right() - fold, page.top() + fold},
                            {page.right(), page.top() + fold}}));
}

// Lines stand two units apart: top 8 and count 3 give 8, 10 and 12. The grey pen stays set
// afterwards, so callers draw these lines last.
void DrawTextLines(QPainter& p, qreal left, qreal right, qreal top, int count) {
  p.setPen(QPen(QColor(0x70, 0x70, 0x70), 0.8));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + 2 * i), QPointF(right, top + 2 * i));
}

void DrawNew(QPainter& p) { DrawPage(p, QRectF(3.5, 1.5, 9, 12), 3); }

void DrawOpen(QPainter& p) {
  p.setBrush(QColor(0xe8, 0xc0, 0x40));
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {6.5, 4.5}, {12.5, 4.5}, {12.5, 12.5}, {1.5, 12.5}}));
  p.setBrush(QColor(0xff, 0xe0, 0x70));
  // The slanted front is painted over the back and hides its lower part.
  p.drawPolygon(QPolygonF({{1.5, 12.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 12.5}}));
}

void DrawSave(QPainter& p) {
  p.setBrush(QColor(0x30, 0x50, 0xa0));
  p.drawRect(QRectF(1.5, 1.5, 13, 12));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(0xc0, 0xc0, 0xc0));
  p.drawRect(QRectF(4.5, 9.5, 7, 4));
}

void DrawCut(QPainter& p) {
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
  p.drawLine(QPointF(4, 1), QPointF(10, 9));
  // The two blades cross at x = 8, the middle of the grid.
  p.drawLine(QPointF(12, 1), QPointF(6, 9));
  p.setPen(QPen(QColor(0x20, 0x20, 0x80), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(4.5, 11.5), 2.3, 2.3);
  p.drawEllipse(QPointF(11.5, 11.5), 2.3, 2.3);
}

void DrawCopy(QPainter& p) {
  DrawPage(p, QRectF(1.5, 1.5, 8, 9), 2);
  // The second page comes later so that its white fill covers the corner of the first.
  DrawPage(p, QRectF(6.5, 4.5, 8, 9), 2);
  DrawTextLines(p, 8.5, 12.5, 8, 3);
}

void DrawPaste(QPainter& p) {
  p.setBrush(QColor(0xb0, 0x80, 0x40));
  p.drawRect(QRectF(1.5, 2.5, 10, 11));
  p.setBrush(QColor(0xc0, 0xc0, 0xc0));
  p.drawRect(QRectF(4.5, 1.5, 4, 2));
  DrawPage(p, QRectF(7.5, 5.5, 7, 8), 2);
  DrawTextLines(p, 9, 13, 9, 2);
}

void DrawRun(QPainter& p) {
  p.setPen(QPen(QColor(0x10, 0x60, 0x10), 1));
  p.setBrush(QColor(0x30, 0xb0, 0x30));
  p.drawPolygon(QPolygonF({{3.5, 1.5}, {14.5, 7.5}, {3.5, 13.5}}));
}

void DrawStop(QPainter& p) {
  p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
  p.setBrush(QColor(0xd0, 0x30, 0x30));
  // Centred on (8, 7.5), the middle of the 16 x 15 grid.
  p.drawRect(QRectF(2.5, 2, 11, 11));
}

// The Run triangle with the waves of something on the air.
void DrawLive(QPainter& p) {
  p.setPen(QPen(QColor(0x10, 0x60, 0x10), 1));
  p.setBrush(QColor(0x30, 0xb0, 0x30));
  // Narrower than the triangle of DrawRun, ending at 8.5 and not 14.5, which leaves room for the
  // waves.
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {8.5, 7.5}, {1.5, 11.5}}));
  p.setPen(QPen(QColor(0xd0, 0x30, 0x30), 1.2));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: from -60
  // degrees over 120 is the part that bulges to the right.
  p.drawArc(QRectF(5, 3, 8, 9), -60 * 16, 120 * 16);
  p.drawArc(QRectF(4, 0.5, 11.5, 14), -60 * 16, 120 * 16);
}

void DrawPrint(QPainter& p) {
  DrawPage(p, QRectF(4.5, 0.5, 7, 6), 0);
  p.setBrush(QColor(0xa0, 0xa0, 0xa0));
  // The body starts at 5.5 and the sheet ends at 6.5, so the sheet seems to stick out from behind
  // it.
  p.drawRect(QRectF(1.5, 5.5, 13, 6));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 9.5, 7, 4));
  p.setPen(QColor(0x30, 0xc0, 0x30));
  p.drawPoint(QPointF(12.5, 7.5));
}

void DrawQuestionMark(QPainter& p, const QRectF& box, const QColor& colour) {
  QFont font;
  font.setBold(true);
  // The size is in grid units, as the painter is already scaled, so the mark grows with the
  // picture.
  font.setPixelSize(qRound(box.height()));
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

void DrawAbout(QPainter& p) {
  p.setBrush(QColor(0x30, 0x60, 0xc0));
  p.drawEllipse(QRectF(1.5, 1, 13, 13));
  DrawQuestionMark(p, QRectF(1.5, 2, 13, 11), Qt::white);
}

void DrawContextHelp(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{1.5, 0.5}, {1.5, 11.5}, {4, 9}, {6, 13.5}, {8, 12.5}, {6, 8.5}, {9.5, 8.5}}));
  DrawQuestionMark(p, QRectF(8, 1, 8, 10), QColor(0x30, 0x60, 0xc0));
}

using Drawing = void (*)(QPainter&);

// ToolbarIcon takes its index straight into this list, so the order is that of the toolbar images.
// A list shorter than kToolbarImageCount would compile and leave null pointers to be called.
const Drawing kToolbarDrawings[kToolbarImageCount] = {
    DrawNew, DrawOpen, DrawSave, DrawCut, DrawCopy, DrawPaste, DrawRun, DrawPrint, DrawAbout, DrawContextHelp,
};

// Draws `drawing`, made in a grid of `width` x `height`, at `scale`.
QImage RenderImage(Drawing drawing, int width, int height, qreal scale) {
  QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scales the pen as well: one unit is three pixels wide at scale 3.
  painter.scale(scale, scale);
  painter.setPen(QPen(Qt::black, 1));
  drawing(painter);
  // Ends painting before the image is handed out.
  painter.end();
  return image;
}

// The drawing at each scale.
QIcon Render(Drawing drawing, int width, int height, std::initializer_list<qreal> scales) {
  QIcon icon;
  // With a pixmap for each scale the icon can pick a near size; for the toolbar these are 16 x 15,
  // 32 x 30 and 48 x 45.
  for (const qreal scale : scales) icon.addPixmap(QPixmap::fromImage(RenderImage(drawing, width, height, scale)));
  return icon;
}

// In a 32 x 32 grid: a picture frame whose lower right half shows the
// landscape through a sepia filter.
void DrawMainFrameIcon(QPainter& p) {
  const QRectF picture(4, 5, 24, 22);
  p.setBrush(QColor(0x60, 0x40, 0x20));
  p.drawRoundedRect(picture.adjusted(-2.5, -2.5, 2.5, 2.5), 2, 2);
  // The sky fills the whole picture, so a second call with other colours fully replaces the first
  // one inside the clip.
  const auto landscape = [&](const QColor& sky, const QColor& hill, const QColor& sun) {
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(picture);
    p.setBrush(sun);
    p.drawEllipse(QPointF(21, 11), 3.5, 3.5);
    p.setBrush(hill);
    QPainterPath ground;
    ground.moveTo(picture.bottomLeft());
    ground.lineTo(picture.left(), 20);
    ground.quadTo(12, 13, 20, 19);
    ground.quadTo(25, 21, picture.right(), 18);
    ground.lineTo(picture.bottomRight());
    ground.closeSubpath();
    p.drawPath(ground);
  };
  landscape(QColor(0x70, 0xb0, 0xf0), QColor(0x30, 0xa0, 0x40), QColor(0xff, 0xd0, 0x20));
  p.save();
  // The clip is the triangle below the diagonal from top right to bottom left.
  p.setClipPath([&] {
    QPainterPath half;
    half.addPolygon(QPolygonF({picture.topRight(), picture.bottomRight(), picture.bottomLeft()}));
    return half;
  }());
  landscape(QColor(0xd8, 0xc8, 0xa8), QColor(0x80, 0x68, 0x48), QColor(0xf0, 0xe8, 0xd0));
  // The clip must be gone before the white line is drawn, or the half of its width above the
  // diagonal would be cut off.
  p.restore();
  p.setPen(QPen(Qt::white, 1.2));
  p.drawLine(picture.topRight(), picture.bottomLeft());
}

}  // namespace

// The scales give 16, 32, 48, 64 and 128 pixels.
QIcon MainFrameIcon() { return Render(DrawMainFrameIcon, 32, 32, {0.5, 1, 1.5, 2, 4}); }

// Dividing by 32.0 keeps the fraction: 48 gives 1.5, where whole numbers would give 1.
QImage MainFrameImage(int size) { return RenderImage(DrawMainFrameIcon, 32, 32, size / 32.0); }

QIcon StopIcon() { return Render(DrawStop, kImageWidth, kImageHeight, {1, 2, 3}); }

QIcon LiveModeIcon() { return Render(DrawLive, kImageWidth, kImageHeight, {1, 2, 3}); }

QIcon ToolbarIcon(int index) {
  // An index outside the list gives an empty icon.
  if (index < 0 || index >= kToolbarImageCount) return QIcon();
  return Render(kToolbarDrawings[index], kImageWidth, kImageHeight, {1, 2, 3});
}

}  // namespace ombrix
