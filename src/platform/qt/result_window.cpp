/*
 * Shows a kept copy of an image in its own window, with a status line and a context menu. The
 * constructor turns the image record into a QImage, which the view then reads by reference, so the
 * picture is filled before the view is made. The view handles the mouse and calls back into the
 * window with image pixels, or -1, -1 for none. Pixel readout, saving and copying read the record
 * itself, so the zoom doesn't affect them.
 */
#include "platform/qt/result_window.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "image/image_files.h"
#include "image/image_formats.h"
#include "image/pixel_access.h"
#include "platform/platform.h"
#include "platform/qt/checkerboard.h"
#include "platform/qt/dib_image.h"
#include "platform/qt/image_file_filters.h"
#include "platform/qt/pixel_readout.h"

namespace ombrix {

namespace {

constexpr double kMinZoom = 1.0 / 16;
constexpr double kMaxZoom = 64;
constexpr double kZoomStep = 2;
// The widest status line, which the window keeps room for.
const QString kWidestStatus = QStringLiteral("x=0000 y=0000  r=255 g=255 b=255  index 255  alpha 255  (1600%)");

// The format the chosen name filter stands for (ImageFormatFilters() holds
// one for each format, in their order).
const ImageFormat* FormatOfFilter(const QStringList& filters, const QString& chosen) {
  // The position in the filter list doubles as the index into ImageFormats(). An unknown filter
  // gives -1, and that or an index past the last format returns null.
  const qsizetype at = filters.indexOf(chosen);
  return at >= 0 && at < static_cast<qsizetype>(ImageFormats().size()) ? &ImageFormats()[at] : nullptr;
}

// Only the text after the last dot counts, in lower case; an ending that no format lists is
// treated as no extension.
bool HasFormatExtension(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const ImageFormat& format : ImageFormats())
    for (const char* extension : format.extensions)
      if (suffix == QLatin1String(extension)) return true;
  return false;
}

}  // namespace

// The picture, zoomed and scrolled; dragging pans it.
class ResultView : public QAbstractScrollArea {
 public:
  // Mouse tracking makes move events arrive with no button held, which the pixel readout needs.
  // The picture is kept by reference and belongs to the window.
  ResultView(const QImage& picture, ResultWindow* window) : picture_(picture), window_(window) {
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::CrossCursor);
    setFrameShape(QFrame::NoFrame);
  }

  double Zoom() const { return zoom_; }

  // Keeps the image point under `anchor` (viewport coordinates) in place.
  void SetZoom(double zoom, QPointF anchor) {
    // The image point must be taken with the old zoom and offset, before zoom_ changes. From zoom
    // 1 at offset 0 to zoom 2 with the anchor at x 100: the image point is 100, and the new offset
    // is 100 * 2 - 100 = 100.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QPointF imagePoint = (anchor + Offset()) / zoom_;
    zoom_ = zoom;
    // The ranges come before the values, because a scroll bar cuts its value to the current range
    // and would lose the larger offset of a higher zoom.
    UpdateRanges();
    const QPointF offset = imagePoint * zoom_ - anchor;
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
    viewport()->update();
  }

  void Fit() {
    // The room is measured as if no scroll bars were shown, so those of the present zoom don't
    // make the result smaller. An 800 x 600 picture in 400 x 400 gets min(0.5, 0.67) = 0.5. A null
    // picture would divide by zero.
    const QSize room = maximumViewportSize();
    if (picture_.isNull() || room.isEmpty()) return;
    SetZoom(std::min(static_cast<double>(room.width()) / picture_.width(),
                     static_cast<double>(room.height()) / picture_.height()),
            QPointF());
  }

  // The image pixel under viewport point `at`; false outside the image.
  bool PixelAt(QPoint at, int& x, int& y) const {
    const QPointF point = (QPointF(at) + Offset()) / zoom_;
    // Rounded down rather than cut toward zero: a point at -0.5, just left of the picture, must
    // give -1 and not pixel 0. x and y are set even when the result is false.
    x = static_cast<int>(std::floor(point.x()));
    y = static_cast<int>(std::floor(point.y()));
    return x >= 0 && y >= 0 && x < picture_.width() && y < picture_.height();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    // The target is the whole zoomed picture, shifted by the scroll offset; the checkerboard is
    // cut to the viewport, since at a high zoom the target can be far larger.
    const QRectF target(-Offset(), QSizeF(picture_.size()) * zoom_);
    if (picture_.hasAlphaChannel())
      DrawCheckerboard(painter, target.toAlignedRect().intersected(viewport()->rect()));
    // Pixels stay sharp squares when enlarged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1);
    painter.drawImage(target, picture_);
  }

  void resizeEvent(QResizeEvent*) override { UpdateRanges(); }

  void scrollContentsBy(int, int) override { viewport()->update(); }

  // The picture moves under the pointer: the status follows.
  void wheelEvent(QWheelEvent* event) override {
    if (event->modifiers() & Qt::ControlModifier) {
      // A wheel notch is 120 units, and each one zooms by the square root of kZoomStep, about
      // 1.41, so two notches double the size. Finer wheels give fractions of a step.
      const double steps = event->angleDelta().y() / 120.0;
      SetZoom(zoom_ * std::pow(kZoomStep, steps / 2), event->position());
      event->accept();
    } else {
      QAbstractScrollArea::wheelEvent(event);
    }
    // Comes after the zoom or scroll, so that the pixel is looked up with the new offset.
    TellPixelAt(event->position().toPoint());
  }

  void mousePressEvent(QMouseEvent* event) override {
    int x, y;
    // Alt+click returns before the drag fields are set, so a probe doesn't start panning.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier)) {
      if (PixelAt(event->position().toPoint(), x, y)) window_->ProbeAt(x, y);
      return;
    }
    if (event->button() == Qt::LeftButton) {
      dragFrom_ = event->position().toPoint();
      dragOffset_ = Offset();
      viewport()->setCursor(Qt::ClosedHandCursor);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton && !dragFrom_.isNull()) {
      // Counted from where the drag began, not from the last move, so rounding doesn't add up.
      // With offset 50 at the press, moving 30 to the right gives 20.
      const QPointF offset = dragOffset_ - (at - dragFrom_);
      horizontalScrollBar()->setValue(qRound(offset.x()));
      verticalScrollBar()->setValue(qRound(offset.y()));
    }
    TellPixelAt(at);
  }

  void mouseReleaseEvent(QMouseEvent*) override {
    dragFrom_ = QPoint();
    viewport()->setCursor(Qt::CrossCursor);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    int x, y;
    // PixelAt leaves its out-of-range results behind, such as x = 900 in an 800 wide picture. The
    // window tests only for x >= 0, so they are replaced with -1.
    if (!PixelAt(event->pos(), x, y)) x = y = -1;
    window_->ShowContextMenu(event->globalPos(), x, y);
  }

 private:
  void TellPixelAt(QPoint at) {
    int x, y;
    if (PixelAt(at, x, y)) window_->ShowPixelAt(x, y);
    else window_->ShowPixelAt(-1, -1);
  }

  QPointF Offset() const { return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

  void UpdateRanges() {
    // The range is what doesn't fit: 800 pixels at zoom 2 are 1600, and in a 500 wide viewport the
    // bar runs from 0 to 1100. A picture that fits gets 0 and sits at the top left.
    const QSize shown = (QSizeF(picture_.size()) * zoom_).toSize();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
  }

  const QImage& picture_;
  ResultWindow* window_;
  // Viewport pixels for each image pixel.
  double zoom_ = 1;
  QPoint dragFrom_;
  QPointF dragOffset_;
};

ResultWindow::ResultWindow(ImageRecord copy, const QString& caption, std::string variable, const QRect& frame,
                           QWidget* owner, ProbeRequest probe)
    : image_(copy), variable_(std::move(variable)), probe_(std::move(probe)) {
  // The window deletes itself when closed, so it must be made with new, and pointers to it must be
  // guarded. The owner isn't passed on as its parent.
  setAttribute(Qt::WA_DeleteOnClose);
  // A result window left open doesn't keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  // Without readable pixels the picture stays null: the view draws none, Fit does nothing and no
  // pixel is ever found.
  if (const std::optional<DibPixels> pixels = PixelsOfImage(image_)) picture_ = DibToImage(*pixels);

  view_ = new ResultView(picture_, this);
  status_ = new QLabel(this);
  auto* bar = new QStatusBar(this);
  bar->addWidget(status_, 1);
  bar->setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(bar);

  menu_ = new QMenu(this);
  const auto add = [this](const QString& text, QKeySequence key, auto slot) {
    QAction* action = menu_->addAction(text);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The window gets the action as well as the menu, so that the shortcut works while the menu is
    // closed.
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
  };
  add(QStringLiteral("Zoom &In"), QKeySequence::ZoomIn, [this] { SetZoom(Zoom() * kZoomStep); });
  add(QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut, [this] { SetZoom(Zoom() / kZoomStep); });
  add(QStringLiteral("&Actual Size (1:1)"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { SetZoom(1); });
  add(QStringLiteral("&Fit to Window"), QKeySequence(Qt::CTRL | Qt::Key_9), [this] { FitToWindow(); });
  menu_->addSeparator();
  add(QStringLiteral("&Save image as..."), QKeySequence::Save, [this] { SaveAs(); });
  add(QStringLiteral("&Copy"), QKeySequence::Copy, [this] { CopyToClipboard(); });
  menu_->addSeparator();
  probeAction_ = menu_->addAction(QStringLiteral("&Probe This Pixel"));
  probeAction_->setStatusTip(QStringLiteral("The next run stops where a pixel built-in reads or writes this pixel"));
  // Uses the pixel that ShowContextMenu stored when it opened the menu.
  connect(probeAction_, &QAction::triggered, this, [this] { ProbeAt(menuPixel_.x(), menuPixel_.y()); });

  // The picture where the preview showed it, the status line below it, and
  // wide enough for that line however small the image; all of it on the
  // screen, the picture zoomed out when it does not fit.
  const QSize asked(std::max(frame.width(), fontMetrics().horizontalAdvance(kWidestStatus) + 24),
                    frame.height() + bar->sizeHint().height());
  // Without an owner, a frame whose corner lies on no screen gives null, and the primary screen is
  // used.
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::screenAt(frame.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  // The window manager adds its frame only once the window is up: the
  // owner's tells how much it takes.
  const QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
  const QMargins frameMargins = ownerWindow ? ownerWindow->frameMargins() : QMargins();
  const QSize room =
      screen ? asked.boundedTo(screen->availableGeometry().size().shrunkBy(frameMargins)) : asked;
  setGeometry(QRect(frame.topLeft(), room));
  // Only noted here, since the view has no final size yet; showEvent does the fitting.
  fitWhenShown_ = picture_.width() > room.width() || picture_.height() > room.height() - bar->sizeHint().height();
  ShowPixelAt(-1, -1);
}

ResultWindow::~ResultWindow() { ReleaseImage(image_); }

// The frame is known, and the view has its size, only once shown.
void ResultWindow::showEvent(QShowEvent*) {
  if (const QScreen* shownOn = screen()) {
    // Corrects the constructor's estimate with the real frame: one 1930 wide on an available 1920
    // loses 10, while an axis that fits is left alone.
    const QSize over = frameGeometry().size() - shownOn->availableGeometry().size();
    if (over.width() > 0 || over.height() > 0)
      resize(size() - QSize(std::max(0, over.width()), std::max(0, over.height())));
  }
  // Lays out the children at once; otherwise FitToWindow would measure the view before its new
  // size.
  layout()->activate();
  if (!fitWhenShown_) return;
  // Only the first showing fits the picture, so a later one keeps the zoom the user chose.
  fitWhenShown_ = false;
  FitToWindow();
}

double ResultWindow::Zoom() const { return view_->Zoom(); }

void ResultWindow::SetZoom(double zoom) {
  // With no pointer position to go by, the middle of the view stays in place.
  view_->SetZoom(zoom, QPointF(view_->viewport()->width() / 2.0, view_->viewport()->height() / 2.0));
  ShowPixelAt(-1, -1);
}

void ResultWindow::FitToWindow() {
  view_->Fit();
  ShowPixelAt(-1, -1);
}

const QImage& ResultWindow::Picture() const { return picture_; }

QString ResultWindow::PixelText(int x, int y) const { return PixelReadout(image_, x, y); }

QString ResultWindow::StatusText() const { return status_->text(); }

void ResultWindow::ShowPixelAt(int x, int y) {
  const QString pixel = PixelText(x, y);
  const QString zoom = QStringLiteral("%1%").arg(qRound(Zoom() * 100));
  // Over a pixel the zoom follows in brackets; over none it stands alone, as "100%".
  status_->setText(pixel.isEmpty() ? zoom : pixel + QStringLiteral("  (") + zoom + QLatin1Char(')'));
}

void ResultWindow::ProbeAt(int x, int y) {
  // Calling an empty handler would throw, and -1, -1 reaches here when there is no pixel.
  if (probe_ && !variable_.empty() && x >= 0 && y >= 0) probe_(variable_, x, y);
}

void ResultWindow::ShowContextMenu(const QPoint& globalPosition, int x, int y) {
  // Stored before exec, which returns only after the menu closes; the probe action runs in
  // between.
  menuPixel_ = QPoint(x, y);
  probeAction_->setEnabled(probe_ && !variable_.empty() && x >= 0);
  probeAction_->setText(x >= 0 ? ProbeCommandText(x, y) : QStringLiteral("&Probe This Pixel"));
  menu_->exec(globalPosition);
}

bool ResultWindow::SaveTo(const QString& path, QString& reason) const {
  std::string why;
  const bool written = WriteImageFile(std::string(QFile::encodeName(path).constData()), image_, kNoQuality, why) ==
                       WriteStatus::kWritten;
  reason = QString::fromLocal8Bit(why.c_str());
  return written;
}

void ResultWindow::SaveAs() {
  const QStringList filters = ImageFormatFilters();
  QString chosen;
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save image as"),
                                              saveName_.isEmpty() ? windowTitle() : saveName_,
                                              filters.join(QStringLiteral(";;")), &chosen);
  if (path.isEmpty()) return;
  // A name without a format's extension is written in the chosen format.
  const ImageFormat* format = FormatOfFilter(filters, chosen);
  // With a chosen format whose first extension is "bmp", "shot" becomes "shot.bmp"; a name that
  // already has a known extension keeps it, and the filter is ignored.
  if (format && !HasFormatExtension(path)) path += QLatin1Char('.') + QLatin1String(format->extensions.front());
  QString reason;
  if (SaveTo(path, reason)) return;
  QMessageBox::warning(this, QStringLiteral("Ombrix"),
                       QStringLiteral("The image could not be written to %1: %2").arg(path, reason));
}

// As SAVEIMAGE "CLIPBOARD" puts an image there.
void ResultWindow::CopyToClipboard() const {
  if (!image_.memory || !image_.header) return;
  // The block runs from the header to the end of the memory, so anything before the header is left
  // out: a header 14 bytes into 1014 gives 1000 bytes.
  const uint8_t* end = image_.memory->bytes + image_.memory->size;
  CurrentPlatform().PutClipboardImage(image_.header, static_cast<size_t>(end - image_.header));
}

}  // namespace ombrix
