// What stays of a preview window once its run is over: a copy of the image's
// last pixels in a window of its own, which the user can zoom (Ctrl+wheel,
// 1:1, fit), pan, save, copy and probe (Alt+click or the context menu), until
// closing it or the next run. The status bar tells the pixel under the pointer.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "image/image_record.h"

class QAction;
class QLabel;
class QMenu;

namespace ombrix {

class ResultView;

class ResultWindow : public QWidget {
 public:
  // Alt+click on a pixel asks for a probe there.
  using ProbeRequest = std::function<void(const std::string& variable, int x, int y)>;

  // Takes `copy` (released with the window); `variable` is the DEVCON
  // variable the image belonged to, `frame` the preview window's client
  // area, cut to the available area of `owner`'s screen (or of the screen at
  // the frame); a picture larger than that opens zoomed to fit. An ordinary
  // window of the program, which the editor may cover.
  ResultWindow(ImageRecord copy, const QString& caption, std::string variable, const QRect& frame, QWidget* owner,
               ProbeRequest probe);
  ~ResultWindow() override;

  const std::string& Variable() const { return variable_; }
  double Zoom() const;
  void SetZoom(double zoom);
  void FitToWindow();
  // The status bar's text for image pixel x, y (top line 0); empty outside.
  QString PixelText(int x, int y) const;
  QString StatusText() const;
  // The image as shown, top line first.
  const QImage& Picture() const;
  // Writes the image as SAVEIMAGE would, in the format of the name's
  // extension; false, with the reason, when it cannot.
  bool SaveTo(const QString& path, QString& reason) const;
  void CopyToClipboard() const;
  // Asks where, and in which of the formats, to save the image; the dialog
  // offers `SetSaveName`'s name, or the caption.
  void SaveAs();
  void SetSaveName(const QString& name) { saveName_ = name; }
  QMenu* ContextMenu() const { return menu_; }

  // From the view: the pointer is over pixel x, y (-1, -1: over none), a
  // pixel was Alt+clicked, the context menu asked for over a pixel (or none).
  void ShowPixelAt(int x, int y);
  void ProbeAt(int x, int y);
  void ShowContextMenu(const QPoint& globalPosition, int x, int y);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ImageRecord image_;
  QImage picture_;
  std::string variable_;
  ResultView* view_;
  QLabel* status_;
  QMenu* menu_;
  QAction* probeAction_;
  bool fitWhenShown_ = false;
  QPoint menuPixel_;
  ProbeRequest probe_;
  QString saveName_;
};

}  // namespace ombrix
