// Helpers of the desktop tests: running a script, answering the next modal
// dialog, and images made by hand.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "image/image_record.h"
#include "platform/qt/qt_platform.h"

namespace ombrix::qt_test {

// The desktop platform, in use for as long as it exists, with the numeric
// locale scripts need.
class InstalledPlatform : public QtPlatform {
 public:
  explicit InstalledPlatform(QWidget* owner = nullptr);
  ~InstalledPlatform() override;

 private:
  Platform* before_;
};

// Runs `text` ("\n" line ends become CR LF) and returns the message that ended
// the run ("End" included); nothing is shown for it.
std::string RunText(const std::string& text);

// Calls `answer` with each modal dialog that comes up while it exists, from
// inside the dialog's own loop.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<void(QWidget*)> answer);

 private:
  std::function<void(QWidget*)> answer_;
  QPointer<QWidget> answered_;
  QTimer poll_;
};

// A new image of width x height pixels at `bitCount`, as CREATEIMAGE makes it.
// Releasing it destroys its preview window.
class TestImage {
 public:
  TestImage(int width, int height, int bitCount);
  ~TestImage();
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;

  ImageRecord& Record() { return record_; }
  void SetColour(int index, QRgb colour);
  // `value` is a colour-table index up to 8 bits, the stored bytes (little
  // endian) above; y counts from the top line. Both record the write, as
  // every writer of an image's bytes does.
  void SetPixel(int x, int y, uint32_t value);

 private:
  ImageRecord record_{};
};

// The colour a test pattern gives pixel x, y: a table index up to 8 bits, a
// 0xRRGGBB colour at 24 bits.
uint32_t PatternValue(int x, int y, int bitCount);
QRgb PatternColour(int index);

// Fills `image` with the pattern (and its colour table at up to 8 bits).
void PaintPattern(TestImage& image, int width, int height, int bitCount);

// The colour the pattern shows at x, y.
QRgb ExpectedColour(int x, int y, int bitCount);

// The screen's copy of `widget`, as the window system shows it right now.
QImage OnScreen(QWidget* widget);

}  // namespace ombrix::qt_test
