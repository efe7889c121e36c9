#include "platform/qt/result_window.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "image/image_files.h"
#include "image/image_formats.h"
#include "image/pixel_access.h"
#include "platform/platform.h"
#include "platform/qt/dib_image.h"

namespace ombrix {

namespace {

constexpr double kMinZoom = 1.0 / 16;
constexpr double kMaxZoom = 64;
constexpr double kZoomStep = 2;
constexpr int kCheckerSize = 8;

QBrush Checkerboard() {
  QPixmap tile(2 * kCheckerSize, 2 * kCheckerSize);
  tile.fill(QColor(255, 255, 255));
  QPainter painter(&tile);
  painter.fillRect(0, 0, kCheckerSize, kCheckerSize, QColor(204, 204, 204));
  painter.fillRect(kCheckerSize, kCheckerSize, kCheckerSize, kCheckerSize, QColor(204, 204, 204));
  return QBrush(tile);
}

}  // namespace

// The picture, zoomed and scrolled; dragging pans it.
class ResultView : public QAbstractScrollArea {
 public:
  ResultView(const QImage& picture, ResultWindow* window) : picture_(picture), window_(window) {
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::CrossCursor);
    setFrameShape(QFrame::NoFrame);
  }

  double Zoom() const { return zoom_; }

  // Keeps the image point under `anchor` (viewport coordinates) in place.
  void SetZoom(double zoom, QPointF anchor) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QPointF imagePoint = (anchor + Offset()) / zoom_;
    zoom_ = zoom;
    UpdateRanges();
    const QPointF offset = imagePoint * zoom_ - anchor;
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
    viewport()->update();
  }

  void Fit() {
    const QSize room = maximumViewportSize();
    if (picture_.isNull() || room.isEmpty()) return;
    SetZoom(std::min(static_cast<double>(room.width()) / picture_.width(),
                     static_cast<double>(room.height()) / picture_.height()),
            QPointF());
  }

  // The image pixel under viewport point `at`; false outside the image.
  bool PixelAt(QPoint at, int& x, int& y) const {
    const QPointF point = (QPointF(at) + Offset()) / zoom_;
    x = static_cast<int>(std::floor(point.x()));
    y = static_cast<int>(std::floor(point.y()));
    return x >= 0 && y >= 0 && x < picture_.width() && y < picture_.height();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    const QRectF target(-Offset(), QSizeF(picture_.size()) * zoom_);
    if (picture_.hasAlphaChannel()) painter.fillRect(target, Checkerboard());
    // Pixels stay sharp squares when enlarged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1);
    painter.drawImage(target, picture_);
  }

  void resizeEvent(QResizeEvent*) override { UpdateRanges(); }

  void scrollContentsBy(int, int) override { viewport()->update(); }

  void wheelEvent(QWheelEvent* event) override {
    if (!(event->modifiers() & Qt::ControlModifier)) {
      QAbstractScrollArea::wheelEvent(event);
      return;
    }
    const double steps = event->angleDelta().y() / 120.0;
    SetZoom(zoom_ * std::pow(kZoomStep, steps / 2), event->position());
    event->accept();
  }

  void mousePressEvent(QMouseEvent* event) override {
    int x, y;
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
      const QPointF offset = dragOffset_ - (at - dragFrom_);
      horizontalScrollBar()->setValue(qRound(offset.x()));
      verticalScrollBar()->setValue(qRound(offset.y()));
    }
    int x, y;
    if (PixelAt(at, x, y)) window_->ShowPixelAt(x, y);
    else window_->ShowPixelAt(-1, -1);
  }

  void mouseReleaseEvent(QMouseEvent*) override {
    dragFrom_ = QPoint();
    viewport()->setCursor(Qt::CrossCursor);
  }

  void contextMenuEvent(QContextMenuEvent* event) override { window_->ContextMenu()->exec(event->globalPos()); }

 private:
  QPointF Offset() const { return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

  void UpdateRanges() {
    const QSize shown = (QSizeF(picture_.size()) * zoom_).toSize();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
  }

  const QImage& picture_;
  ResultWindow* window_;
  double zoom_ = 1;
  QPoint dragFrom_;
  QPointF dragOffset_;
};

ResultWindow::ResultWindow(ImageRecord copy, const QString& caption, std::string variable, const QRect& frame,
                           ProbeRequest probe)
    : image_(copy), variable_(std::move(variable)), probe_(std::move(probe)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowFlag(Qt::Window);
  setWindowTitle(caption);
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

  setGeometry(frame);
  ShowPixelAt(-1, -1);
}

ResultWindow::~ResultWindow() { ReleaseImage(image_); }

double ResultWindow::Zoom() const { return view_->Zoom(); }

void ResultWindow::SetZoom(double zoom) {
  view_->SetZoom(zoom, QPointF(view_->viewport()->width() / 2.0, view_->viewport()->height() / 2.0));
  ShowPixelAt(-1, -1);
}

void ResultWindow::FitToWindow() {
  view_->Fit();
  ShowPixelAt(-1, -1);
}

const QImage& ResultWindow::Picture() const { return picture_; }

QString ResultWindow::PixelText(int x, int y) const {
  if (x < 0 || y < 0 || x >= picture_.width() || y >= picture_.height()) return QString();
  const QRgb colour = picture_.pixel(x, y);
  QString text = QStringLiteral("x=%1 y=%2  r=%3 g=%4 b=%5")
                     .arg(x).arg(y).arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
  const BitmapInfoHeader* header = HeaderOf(image_);
  if (header && header->biBitCount <= 8 && HasPixelAccess(image_))
    text += QStringLiteral("  index %1").arg(ReadPixelValue(image_, static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
  if (picture_.hasAlphaChannel()) text += QStringLiteral("  alpha %1").arg(qAlpha(colour));
  return text;
}

QString ResultWindow::StatusText() const { return status_->text(); }

void ResultWindow::ShowPixelAt(int x, int y) {
  const QString pixel = PixelText(x, y);
  const QString zoom = QStringLiteral("%1%").arg(qRound(Zoom() * 100));
  status_->setText(pixel.isEmpty() ? zoom : pixel + QStringLiteral("  (") + zoom + QLatin1Char(')'));
}

void ResultWindow::ProbeAt(int x, int y) {
  if (probe_ && !variable_.empty()) probe_(variable_, x, y);
}

bool ResultWindow::SaveTo(const QString& path, QString& reason) const {
  std::string why;
  const bool written = WriteImageFile(std::string(QFile::encodeName(path).constData()), image_, kNoQuality, why) ==
                       WriteStatus::kWritten;
  reason = QString::fromLocal8Bit(why.c_str());
  return written;
}

void ResultWindow::SaveAs() {
  QStringList filters;
  for (const ImageFormat& format : ImageFormats()) {
    QStringList patterns;
    for (const char* extension : format.extensions) patterns << QStringLiteral("*.") + QString::fromLatin1(extension);
    filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(format.name), patterns.join(QLatin1Char(' ')));
  }
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save image as"), windowTitle(),
                                                    filters.join(QStringLiteral(";;")));
  QString reason;
  if (path.isEmpty() || SaveTo(path, reason)) return;
  QMessageBox::warning(this, QStringLiteral("Ombrix"),
                       QStringLiteral("The image could not be written to %1: %2").arg(path, reason));
}

// As SAVEIMAGE "CLIPBOARD" puts an image there.
void ResultWindow::CopyToClipboard() const {
  if (!image_.memory || !image_.header) return;
  const uint8_t* end = image_.memory->bytes + image_.memory->size;
  CurrentPlatform().PutClipboardImage(image_.header, static_cast<size_t>(end - image_.header));
}

}  // namespace ombrix
