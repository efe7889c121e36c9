/*
 * Runs scripts, answers modal dialogs and builds images for the desktop tests. A test installs a
 * platform first, then runs a script, while a timer answers the dialogs that block it. The pattern
 * functions form a pair: one side writes raw pixel values into an image, the other gives the
 * colours a screen grab should show for them.
 */
#include "qt_test_support.h"

#include <QApplication>
#include <QScreen>

#include "image/create_image.h"
#include "run/run_script.h"

namespace ombrix::qt_test {

// The former platform is kept and put back by the destructor, so nested instances must end in
// reverse order.
InstalledPlatform::InstalledPlatform(QWidget* owner) : QtPlatform(owner) {
  UseCNumericLocale();
  before_ = SetPlatform(this);
}

InstalledPlatform::~InstalledPlatform() { SetPlatform(before_); }

// Adds a CR only where none precedes the LF, so "a\nb\r\n" becomes "a\r\nb\r\n". The message stays
// empty if the run sets none.
std::string RunText(const std::string& text) {
  std::string buffer;
  for (const char c : text) {
    if (c == '\n' && (buffer.empty() || buffer.back() != '\r')) buffer += '\r';
    buffer += c;
  }
  std::string message;
  RunScript(buffer.data(), &message);
  return message;
}

ModalAnswers::ModalAnswers(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == answered_) return;
    // Set before the call, since the answer may run events and let the timer fire again for the
    // same dialog. The QPointer clears itself when the dialog is destroyed, so a later one at the
    // same address is still answered.
    answered_ = modal;
    answer_(modal);
  });
  poll_.start(1);
}

TestImage::TestImage(int width, int height, int bitCount) {
  MakeNewImage(width, height, bitCount, record_);
}

TestImage::~TestImage() { ReleaseImage(record_); }

void TestImage::SetColour(int index, QRgb colour) {
  // Entries are four bytes in the order blue, green, red; the fourth is left as it was.
  uint8_t* entry = record_.palette + 4 * index;
  MarkWritten(record_.memory, entry);
  entry[0] = static_cast<uint8_t>(qBlue(colour));
  entry[1] = static_cast<uint8_t>(qGreen(colour));
  entry[2] = static_cast<uint8_t>(qRed(colour));
}

void TestImage::SetPixel(int x, int y, uint32_t value) {
  const BitmapInfoHeader& header = *HeaderOf(record_);
  // Rows are stored bottom up: with a height of 10, y = 0 is row 9.
  uint8_t* row = record_.bits + static_cast<size_t>(header.biHeight - 1 - y) * record_.stride;
  const int bitCount = header.biBitCount;
  MarkWritten(record_.memory, row);
  if (bitCount <= 8) {
    const int bit = x * bitCount;
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and mask 0xF0, x
    // = 1 gives shift 0 and mask 0x0F.
    const int shift = 8 - bitCount - bit % 8;
    const unsigned mask = ((1u << bitCount) - 1) << shift;
    row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | (value << shift & mask));
    return;
  }
  for (int i = 0; i < bitCount / 8; ++i) row[x * bitCount / 8 + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t PatternValue(int x, int y, int bitCount) {
  // The remainder keeps the index inside the table: x = 1, y = 2 gives 13, which is 13 at 4 bits
  // but 1 at 1 bit.
  if (bitCount <= 8) return static_cast<uint32_t>(x * 7 + y * 3) % (1u << bitCount);
  return static_cast<uint32_t>(x * 37 % 256) | static_cast<uint32_t>(y * 53 % 256) << 8 |
         static_cast<uint32_t>((x + y) * 11 % 256) << 16;
}

QRgb PatternColour(int index) { return qRgb(index * 5 % 256, 255 - index, index * 97 % 256); }

// The sizes and depth must be those the image was made with, as nothing checks them here.
void PaintPattern(TestImage& image, int width, int height, int bitCount) {
  if (bitCount <= 8)
    for (int i = 0; i < 1 << bitCount; ++i) image.SetColour(i, PatternColour(i));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, PatternValue(x, y, bitCount));
}

QRgb ExpectedColour(int x, int y, int bitCount) {
  const uint32_t value = PatternValue(x, y, bitCount);
  if (bitCount <= 8) return PatternColour(static_cast<int>(value));
  return qRgb(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
}

// Grabs the top-level window at the widget's offset. RGB32 pixels read back opaque, so they
// compare directly with qRgb values.
QImage OnScreen(QWidget* widget) {
  const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
  return widget->screen()
      ->grabWindow(widget->window()->winId(), origin.x(), origin.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace ombrix::qt_test
