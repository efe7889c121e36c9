/*
 * Shows an image in a scrollable client area, reading the pixels from the image's block at paint
 * time. Refresh records where the image lies and posts one event; customEvent then repaints either
 * the whole viewport or only the lines that Changed finds written. paintEvent draws them, fills
 * the rest white and marks the block painted once the written lines have been covered. The scroll
 * bar values are the shared position: Visible uses them for painting and PixelAt for the pointer.
 * FitOuterSize works apart from this, keeping the outer size steady as the frame becomes known.
 */
#include "platform/qt/preview_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/qt/checkerboard.h"
#include "platform/qt/pixel_readout.h"
#include "platform/qt/preview_scroll.h"

namespace ombrix {

namespace {

constexpr int kLineStep = 10;

ScrollRequest RequestOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollRequest::kLineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollRequest::kLineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollRequest::kPageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollRequest::kPageForward;
    // With tracking off, a drag moves the value only when the thumb is let go.
    case QAbstractSlider::SliderMove: return ScrollRequest::kThumbPosition;
    default: return ScrollRequest::kOther;
  }
}

Qt::ScrollBarPolicy BarPolicy(bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; }

// Posted by a refresh: the lines written since the last paint are painted.
QEvent::Type PaintWrittenEvent() {
  // Registered once and kept, since another registration would give a different number and posted
  // events would no longer be recognised.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// A picture larger than the screen gets a window the screen can hold, with
// scroll bars, instead of one that covers everything else.
QRect BoundedByScreen(const QRect& outer) {
  // No screen is found when the top-left corner lies off all of them; the primary screen then sets
  // the bound.
  const QScreen* screen = QGuiApplication::screenAt(outer.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return outer;
  // Only the size is cut, the corner stays: 5000 x 800 on a screen with 1920 x 1080 available
  // becomes 1920 x 800.
  return QRect(outer.topLeft(), outer.size().boundedTo(screen->availableGeometry().size()));
}

}  // namespace

PreviewWindow::PreviewWindow(const ImageRecord& image, const QString& caption, const QRect& asked)
    : outer_(BoundedByScreen(asked).size()) {
  const QRect outer(asked.topLeft(), outer_);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinMaxButtonsHint);
  // Qt leaves this window out when it decides whether the last window has closed and the
  // application should quit.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(caption);
  setFrameShape(QFrame::NoFrame);
  // Every paint covers the whole client area: nothing beneath it is painted
  // first.
  viewport()->setAutoFillBackground(false);
  // This promises Qt that paintEvent fills every pixel it is asked for, which is why it also
  // paints the white margins.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  // Without pixels there is no size to compare, and both bars are shown.
  const BitmapInfoHeader* header = image.bits ? HeaderOf(image) : nullptr;
  setHorizontalScrollBarPolicy(BarPolicy(!header || NeedsScrollBar(header->biWidth, outer.width())));
  setVerticalScrollBarPolicy(BarPolicy(!header || NeedsScrollBar(header->biHeight, outer.height())));
  for (const bool horizontal : {true, false}) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // During a drag value() keeps the old position while sliderPosition() follows the thumb;
    // Scroll needs the two apart.
    bar->setTracking(false);
    bar->setSingleStep(kLineStep);
    // Qt emits this after moving the slider position but before taking it over as the value, so
    // the position Scroll sets is the one that counts.
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, bar, horizontal](int action) { Scroll(bar, action, horizontal); });
  }

  move(outer.topLeft());
  resize(outer_);
}

void PreviewWindow::showEvent(QShowEvent*) { FitOuterSize(); }

// Stores offsets from the start of the block, not pointers. An image lacking its block, header or
// pixels leaves shown_ empty, and the window turns white.
void PreviewWindow::Refresh(const ImageRecord& image) {
  const Shown before = shown_;
  shown_ = Shown();
  if (image.memory && image.header && image.bits) {
    const uint8_t* bytes = image.memory->bytes;
    shown_.block = image.memory;
    shown_.header = image.header - bytes;
    // An offset of -1 stands for no palette; ShownImage turns it back into a null pointer.
    shown_.palette = image.palette ? image.palette - bytes : -1;
    shown_.bits = image.bits - bytes;
    shown_.paletteCount = image.paletteCount;
    shown_.stride = image.stride;
  }
  // Only ever set here, not cleared: a second refresh with the same image must not cancel a full
  // repaint still due from the first.
  if (!(shown_ == before)) newImage_ = true;
  UpdateScrollRanges();
  // Painted at the next drain of events, from the pixels as they are then: a
  // loop that previews every few lines pays for what the eye can see, and
  // only for the lines it wrote since.
  if (paintPosted_) return;
  // Further refreshes before the event arrives add no event of their own; the one under way paints
  // their lines too.
  paintPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(PaintWrittenEvent()));
}

void PreviewWindow::customEvent(QEvent* event) {
  if (event->type() != PaintWrittenEvent()) return;
  // Cleared before painting, so that a refresh from here on posts a new event.
  paintPosted_ = false;
  const std::optional<DibPixels> pixels = Pixels();
  // Without pixels the whole viewport is repainted as well, to wipe what was shown before.
  if (!pixels || newImage_) {
    newImage_ = false;
    return viewport()->repaint();
  }
  const QRect changed = Changed(*pixels, Visible(*pixels));
  if (!changed.isEmpty()) viewport()->repaint(changed);
}

std::optional<DibPixels> PreviewWindow::Pixels() const {
  const std::optional<ImageRecord> image = ShownImage();
  if (!image) return std::nullopt;
  return PixelsOfImage(*image);
}

// Makes fresh pointers at each call and checks the offsets against the block's present size. The
// result points into the block rather than copying it, so it must not be kept while the block may
// change.
std::optional<ImageRecord> PreviewWindow::ShownImage() const {
  if (!shown_.block) return std::nullopt;
  const auto within = [this](ptrdiff_t offset) {
    return offset >= 0 && static_cast<size_t>(offset) <= shown_.block->size;
  };
  if (!within(shown_.header) || !within(shown_.bits)) return std::nullopt;
  uint8_t* bytes = shown_.block->bytes;
  ImageRecord image{};
  image.memory = shown_.block;
  image.header = bytes + shown_.header;
  image.palette = within(shown_.palette) ? bytes + shown_.palette : nullptr;
  image.bits = bytes + shown_.bits;
  image.paletteCount = shown_.paletteCount;
  image.stride = shown_.stride;
  return image;
}

void PreviewWindow::UpdateScrollRanges() {
  const std::optional<DibPixels> pixels = Pixels();
  const QSize client = viewport()->size();
  QScrollBar* horizontal = horizontalScrollBar();
  QScrollBar* vertical = verticalScrollBar();
  // An image 1000 pixels wide in a client area of 300 scrolls from 0 to 700; without pixels the
  // range is 0 to 0.
  horizontal->setRange(0, pixels ? ScrollLimit(pixels->header.biWidth, client.width()) : 0);
  vertical->setRange(0, pixels ? ScrollLimit(pixels->header.biHeight, client.height()) : 0);
  horizontal->setPageStep(client.width());
  vertical->setPageStep(client.height());
}

void PreviewWindow::Scroll(QScrollBar* bar, int action, bool horizontal) {
  const std::optional<DibPixels> pixels = Pixels();
  if (!pixels) {
    // Putting the slider back on the current value makes the action move nothing.
    bar->setSliderPosition(bar->value());
    return;
  }
  const int extent = horizontal ? pixels->header.biWidth : pixels->header.biHeight;
  const int client = horizontal ? viewport()->width() : viewport()->height();
  // Replaces the position Qt worked out for the action. The old position comes from value(), the
  // end of a thumb drag from sliderPosition().
  bar->setSliderPosition(
      ScrolledPosition(RequestOf(action), bar->value(), extent, client, bar->sliderPosition()));
}

SourceRect PreviewWindow::Visible(const DibPixels& pixels) const {
  return VisibleSource(pixels.header.biWidth, pixels.header.biHeight, horizontalScrollBar()->value(),
                       verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

QRect PreviewWindow::Changed(const DibPixels& pixels, const SourceRect& source) const {
  const QRect all(0, 0, source.width, source.height);
  const WrittenBytes& written = shown_.block->written;
  // A first byte beyond the last means that nothing was written.
  if (written.first > written.last) return {};
  const auto bits = static_cast<size_t>(shown_.bits);
  // A write before the pixels may have touched the header or colour table, which can alter the
  // look of all pixels.
  if (written.first < bits) return all;
  // Block rows count from the bottom line; bytes past the last row show nowhere.
  const auto stride = static_cast<size_t>(pixels.stride);
  const auto lowRow = static_cast<int64_t>((written.first - bits) / stride);
  const int64_t highRow = std::min<int64_t>(static_cast<int64_t>((written.last - bits) / stride),
                                            pixels.header.biHeight - 1);
  if (lowRow > highRow) return {};
  const int64_t topRow = int64_t{source.row} + source.height - 1;
  const auto line = [topRow, &source](int64_t row) {
    // Rows out of view land on line -1 or source.height, just outside the visible area, so the
    // intersection drops them. Clamping in 64 bits comes before the cast to int.
    return static_cast<int>(std::clamp<int64_t>(topRow - row, -1, source.height));
  };
  return all.intersected(QRect(QPoint(0, line(highRow)), QPoint(source.width - 1, line(lowRow))));
}

void PreviewWindow::PaintPixels(QPainter& painter, const DibPixels& pixels, const SourceRect& source,
                                const QRect& area) {
  // A band small enough to stay in the processor's cache on its way.
  constexpr int kBandLines = 32;
  if (area.isEmpty()) return;
  const QImage::Format format = PictureFormat(pixels);
  // The band is kept between paints and replaced only when too narrow or of another format, so it
  // may be wider than the area.
  if (band_.width() < area.width() || band_.format() != format) band_ = QImage(area.width(), kBandLines, format);
  if (band_.isNull()) return;
  if (format == QImage::Format_ARGB32) DrawCheckerboard(painter, area, QPoint(0, 0));
  for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
    const int lines = std::min(kBandLines, area.bottom() + 1 - top);
    const SourceRect part{source.column + area.left(), source.row + source.height - top - lines, area.width(),
                          lines};
    ConvertInto(pixels, part, band_);
    painter.drawImage(QPoint(area.left(), top), band_, QRect(0, 0, area.width(), lines));
  }
}

// Every paint draws the pixels as they are now, whether the window system
// asks for it or a refresh found them written.
void PreviewWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QSize client = viewport()->size();
  QRect drawn;
  if (const std::optional<DibPixels> pixels = Pixels()) {
    const SourceRect source = Visible(*pixels);
    if (WithinPicture(*pixels, source)) {
      drawn = QRect(0, 0, source.width, source.height);
      const QRect asked = event->rect().intersected(drawn);
      const QRect changed = Changed(*pixels, source);
      const QRgb zero = ColourOfZero(*pixels);
      // A zero colour that is not opaque takes the other path, because a plain fill would leave
      // out the checkerboard.
      if (shown_.block->zeroOutsideWritten && qAlpha(zero) == 255) {
        // Lines nothing was written to since the image was made show the
        // colour of zero bytes, without reading them.
        const QRect read = asked.intersected(QRect(asked.left(), changed.top(), asked.width(), changed.height()));
        for (const QRect& unwritten : QRegion(asked) - read) painter.fillRect(unwritten, QColor(zero));
        PaintPixels(painter, *pixels, source, read);
      } else {
        PaintPixels(painter, *pixels, source, asked);
      }
      // A paint covering only some of the written lines must leave the record alone, or the next
      // refresh would miss the others.
      if ((QRegion(changed) - event->region()).isEmpty()) MarkPainted(shown_.block);
    }
  }
  // A paint of the whole viewport has already shown the new image, which spares customEvent a full
  // repaint.
  if ((QRegion(viewport()->rect()) - event->region()).isEmpty()) newImage_ = false;
  // The right strip takes the full height and the bottom one only the picture's width, so they do
  // not overlap. With nothing drawn, the first covers the whole client area.
  painter.fillRect(QRect(drawn.width(), 0, client.width() - drawn.width(), client.height()), Qt::white);
  painter.fillRect(QRect(0, drawn.height(), drawn.width(), client.height() - drawn.height()), Qt::white);
}

void PreviewWindow::resizeEvent(QResizeEvent*) { UpdateScrollRanges(); }

void PreviewWindow::moveEvent(QMoveEvent*) { FitOuterSize(); }

void PreviewWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

// The whole viewport is painted anew, including lines written and marked painted while they were
// scrolled out of view.
void PreviewWindow::scrollContentsBy(int, int) { viewport()->update(); }

void PreviewWindow::SetPointerHandlers(ReadoutHandler readout, ProbeHandler probe) {
  readout_ = std::move(readout);
  probe_ = std::move(probe);
  // Without tracking, Qt reports pointer moves only while a button is held down.
  viewport()->setMouseTracking(readout_ != nullptr);
}

// Adds the scroll position: point 5, 7 with the bars at 100 and 20 is pixel 105, 27. Both x and y
// are set even when the result is false, and mean nothing then.
bool PreviewWindow::PixelAt(QPoint at, int& x, int& y) const {
  const std::optional<ImageRecord> image = ShownImage();
  const BitmapInfoHeader* header = image ? HeaderOf(*image) : nullptr;
  x = at.x() + horizontalScrollBar()->value();
  y = at.y() + verticalScrollBar()->value();
  return header && at.x() >= 0 && at.y() >= 0 && x < header->biWidth && y < header->biHeight;
}

bool PreviewWindow::viewportEvent(QEvent* event) {
  // Clears the readout, since no move event follows once the pointer has left.
  if (event->type() == QEvent::Leave && readout_) readout_(QString());
  return QAbstractScrollArea::viewportEvent(event);
}

void PreviewWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!readout_) return;
  int x, y;
  const std::optional<ImageRecord> image = ShownImage();
  const bool over = image && PixelAt(event->position().toPoint(), x, y);
  readout_(over ? windowTitle() + QStringLiteral(": ") + PixelReadout(*image, x, y) : QString());
}

void PreviewWindow::mousePressEvent(QMouseEvent* event) {
  int x, y;
  // PixelAt comes last in the condition, so x and y are set whenever the probe is called.
  if (probe_ && event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier) &&
      PixelAt(event->position().toPoint(), x, y))
    probe_(x, y);
}

void PreviewWindow::contextMenuEvent(QContextMenuEvent* event) {
  int x, y;
  if (!probe_ || !PixelAt(event->pos(), x, y)) return;
  QMenu menu(this);
  QAction* probe = menu.addAction(ProbeCommandText(x, y));
  // A menu dismissed without a choice returns null, which matches no action.
  if (menu.exec(event->globalPos()) == probe) probe_(x, y);
}

// Window managers add the frame, often only once the window is up; whenever
// the frame turns out other than the one allowed for, the client area shrinks
// so that the outer size stays as asked, unless the user has resized the
// window meanwhile.
void PreviewWindow::FitOuterSize() {
  const QWindow* window = windowHandle();
  const QMargins frame = window ? window->frameMargins() : QMargins();
  // A size other than the last one fitted means the user resized the window. An outer size of 400
  // x 300 with margins of 1 left, right and below and 30 above gives a client of 398 x 269.
  if (frame == fittedFrame_ || size() != outer_.shrunkBy(fittedFrame_)) return;
  // Stored before the resize, so that events the resize brings find the frame already fitted.
  fittedFrame_ = frame;
  resize(outer_.shrunkBy(frame));
}

}  // namespace ombrix
