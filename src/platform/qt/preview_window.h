// The window PREVIEW shows an image in, one screen pixel per image pixel. It
// belongs to the image: only the image's release destroys it, and the user
// cannot close it.
#pragma once

#include <QAbstractScrollArea>
#include <QMargins>
#include <functional>
#include <optional>

#include "image/image_record.h"
#include "platform/qt/dib_image.h"

namespace ombrix {

class PreviewWindow : public QAbstractScrollArea {
 public:
  // A window titled `caption` whose outer frame covers `outer` (screen
  // coordinates), cut to the screen's size when larger: an ordinary window
  // of the program, which the editor may cover. Scroll bars are chosen here,
  // for the image's size against the outer size.
  PreviewWindow(const ImageRecord& image, const QString& caption, const QRect& outer);

  // Shows `image` from now on; its pixels are painted at the next drain of
  // events, as they are then.
  void Refresh(const ImageRecord& image);

  // The image as the window last showed it, for the copy that stays after
  // the run; none when it shows no pixels.
  std::optional<ImageRecord> ShownImage() const;

  // What the pointer finds: the text about the pixel under it (empty when it
  // is over none), and the pixel chosen for the probe with Alt+click or the
  // context menu.
  using ReadoutHandler = std::function<void(const QString& text)>;
  using ProbeHandler = std::function<void(int x, int y)>;
  void SetPointerHandlers(ReadoutHandler readout, ProbeHandler probe);

 protected:
  void customEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Where the shown image lies in its block, kept as offsets so that the
  // window never holds a pointer into bytes the block may have moved.
  struct Shown {
    ImageBlock* block = nullptr;
    ptrdiff_t header = 0, palette = 0, bits = 0;
    uint16_t paletteCount = 0;
    int32_t stride = 0;

    bool operator==(const Shown& other) const {
      return block == other.block && header == other.header && palette == other.palette && bits == other.bits &&
             paletteCount == other.paletteCount && stride == other.stride;
    }
  };

  std::optional<DibPixels> Pixels() const;
  SourceRect Visible(const DibPixels& pixels) const;
  // Where the visible pixels written since the last paint lie in the client
  // area: all of it after a change of header or colour table.
  QRect Changed(const DibPixels& pixels, const SourceRect& source) const;
  // Converts and draws `area` of the client area, a band of lines at a time.
  void PaintPixels(QPainter& painter, const DibPixels& pixels, const SourceRect& source, const QRect& area);
  void UpdateScrollRanges();
  void Scroll(QScrollBar* bar, int action, bool horizontal);
  void FitOuterSize();
  // The image pixel under viewport point `at`; false over none.
  bool PixelAt(QPoint at, int& x, int& y) const;

  Shown shown_;
  // A new image shows in the whole window at the next paint.
  bool newImage_ = true;
  bool paintPosted_ = false;
  QImage band_;  // lines on their way from the image to the window
  QSize outer_;
  QMargins fittedFrame_;
  ReadoutHandler readout_;
  ProbeHandler probe_;
};

}  // namespace ombrix
