// LOADIMAGE and SAVEIMAGE "CLIPBOARD" on the desktop clipboard.
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "engine/named_list.h"
#include "image/clipboard_counter.h"
#include "image/png_codec.h"
#include "image/dib_layout.h"
#include "image/pixel_access.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace {

using ombrix::qt_test::TestImage;

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

// The clipboard may give no data object or one without formats; both count as empty.
bool ClipboardEmpty() {
  const QMimeData* data = Clipboard()->mimeData();
  return !data || data->formats().isEmpty();
}

// Copies four bytes instead of casting the pointer, because offsets such as 2 are not aligned for
// a uint32_t. The bytes are taken in the machine's own order, and at + 4 must not pass the end.
uint32_t Word(const QByteArray& bytes, int at) {
  uint32_t value;
  std::memcpy(&value, bytes.constData() + at, sizeof value);
  return value;
}

// The texts of the message boxes a run shows, each answered with Enter.
std::string RunShowingMessages(const std::string& script, QStringList& messages) {
  // The object has to be alive while the script runs, since a modal box blocks the run until it is
  // answered. Other modal windows get Enter too, but add no text.
  const ombrix::qt_test::ModalAnswers answers([&messages](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) messages << box->text();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  return ombrix::qt_test::RunText(script);
}

}  // namespace

// The tests work on the real clipboard, which the whole process shares, so what one leaves there
// the next would find.
class ClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function, also after one that failed half way.
  void cleanup() { Clipboard()->clear(); }

  void BlockTravelsAsBmpAndAsImage() {
    TestImage image(5, 3, 8);
    ombrix::qt_test::PaintPattern(image, 5, 3, 8);
    const ombrix::ImageBlock& block = *image.Record().memory;
    QVERIFY(platform_.PutClipboardImage(block.bytes, block.size));
    const QMimeData* data = Clipboard()->mimeData();
    const QByteArray file = data->data("image/bmp");
    QVERIFY(file.startsWith("BM"));
    // Offset 2 of a BMP file holds its length: the 14-byte file header and the block behind it.
    QCOMPARE(Word(file, 2), uint32_t(14 + block.size));
    // Offset 10 says where the pixels start: 14 bytes of file header, 40 of info header and 256
    // table entries of 4 bytes, 1078 together.
    QCOMPARE(Word(file, 10), uint32_t(14 + 40 + 1024));
    QVERIFY(std::memcmp(file.constData() + 14, block.bytes, block.size) == 0);
    const QImage picture = Clipboard()->image();
    QCOMPARE(picture.size(), QSize(5, 3));
    QCOMPARE(QColor(picture.pixel(4, 2)), QColor(ombrix::qt_test::ExpectedColour(4, 2, 8)));

    std::vector<uint8_t> taken;
    QVERIFY(platform_.TakeClipboardImage(taken));
    // What comes back is the bare block, without the 14 bytes put before it for the clipboard.
    QCOMPARE(taken, std::vector<uint8_t>(block.bytes, block.bytes + block.size));
    QVERIFY(ClipboardEmpty());  // taking empties it
  }

  // A plain QImage without alpha has to arrive as a 24-bit block with its lines bottom up.
  void AnotherProgramsImageIsConverted() {
    QImage picture(7, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixel(6, 0, qRgb(1, 2, 3));
    Clipboard()->setImage(picture);
    std::vector<uint8_t> taken;
    QVERIFY(platform_.TakeClipboardImage(taken));
    ombrix::BitmapInfoHeader header;
    std::memcpy(&header, taken.data(), sizeof header);
    QCOMPARE(header.biBitCount, uint16_t(24));
    QCOMPARE(header.biWidth, 7);
    // Seven pixels of 3 bytes are 21, padded to 24. The bottom line starts at 40, the top one at
    // 64, and pixel 6 lies 18 bytes further, at 82.
    const uint8_t* topRight = taken.data() + 40 + 24 + 6 * 3;  // stride 24, top line last
    // Stored as blue, green, red: qRgb(1, 2, 3) gives 3 first and 1 last.
    QCOMPARE(topRight[0], uint8_t(3));
    QCOMPARE(topRight[2], uint8_t(1));
    QVERIFY(ClipboardEmpty());
  }

  // With an alpha channel in the source the block has 32 bits, and the alpha must come through
  // beside unchanged colours.
  void AnotherProgramsAlphaIsKept() {
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 20, 30, 40));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 255));
    Clipboard()->setImage(picture);
    std::vector<uint8_t> taken;
    QVERIFY(platform_.TakeClipboardImage(taken));
    ombrix::BitmapInfoHeader header;
    std::memcpy(&header, taken.data(), sizeof header);
    QCOMPARE(header.biBitCount, uint16_t(32));
    QCOMPARE(header.biCompression, 6u);
    // Compression 6 puts four 4-byte masks between the header and the pixels, so the first pixel
    // is at 40 + 16 = 56.
    const uint8_t* first = taken.data() + 40 + 16;
    // Blue 30, green 20, red 10 and alpha 40 in hexadecimal. The colours are not multiplied by the
    // alpha.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(first), 4), QByteArray("\x1e\x14\x0a\x28", 4));
  }

  // A BMP of a kind image blocks do not hold (here a version-4 header) is
  // taken through the image that comes with it.
  void ForeignBmpFallsBackToTheImage() {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray file("BM", 2);
    file.append(12, '\0');
    file.append(QByteArray(108 + 16, '\0'));
    // Byte 14 is the low byte of the info header's size, here 108 instead of 40; the rest of the
    // header stays zero.
    file[14] = 108;
    auto* data = new QMimeData;
    data->setData("image/bmp", file);
    data->setImageData(picture);
    // The clipboard takes ownership of data, so it must not be deleted here.
    Clipboard()->setMimeData(data);
    std::vector<uint8_t> taken;
    QVERIFY(platform_.TakeClipboardImage(taken));
    ombrix::BitmapInfoHeader header;
    std::memcpy(&header, taken.data(), sizeof header);
    // A size of 40 shows that the block was made from the image and not copied out of the BMP.
    QCOMPARE(header.biSize, 40u);
    QCOMPARE(header.biBitCount, uint16_t(24));
    // Byte 42 is the red of the first pixel, third in blue, green, red order.
    QCOMPARE(taken[40 + 2], uint8_t(255));
  }

  // An image with alpha goes out as PNG too, which the decoders read back
  // with its alpha; the block itself keeps its four masks.
  void AlphaTravelsAsPng() {
    TestImage image(3, 2, 32);
    // Written as alpha, red, green, blue: alpha 0x40, red 0x10, green 0x20, blue 0x30.
    image.SetPixel(1, 0, 0x40102030);
    const ombrix::ImageBlock& block = *image.Record().memory;
    QVERIFY(platform_.PutClipboardImage(block.bytes, block.size));
    const QByteArray png = Clipboard()->mimeData()->data("image/png");
    QVERIFY(png.startsWith("\x89PNG"));
    ombrix::MemorySource source(reinterpret_cast<const uint8_t*>(png.constData()), static_cast<size_t>(png.size()));
    ombrix::ImageRecord read{};
    const ombrix::ImageReadResult result = ombrix::ReadImage(source);
    QCOMPARE(int(result.status), int(ombrix::ImageReadStatus::kLoaded));
    ombrix::AttachBlock(read, result.block);
    QCOMPARE(ombrix::ReadPixelAlpha(read, 1, 0), 0x40u);
    // ReadPixelColour has red in the lowest byte, so the same colour reads 0x302010. Pixel (0, 0)
    // was not written and reads as opaque.
    QCOMPARE(ombrix::ReadPixelColour(read, 1, 0), 0x302010u);
    QCOMPARE(ombrix::ReadPixelAlpha(read, 0, 0), 255u);
    // The record holds the decoded block since AttachBlock, and no TestImage is there to release
    // it.
    ombrix::ReleaseImage(read);
    std::vector<uint8_t> taken;
    QVERIFY(platform_.TakeClipboardImage(taken));
    QVERIFY(std::memcmp(taken.data(), block.bytes, block.size) == 0);
  }

  // Files other programs offer are read by the same decoders as files.
  void ForeignFilesAreDecoded() {
    TestImage image(5, 4, 32);
    image.SetPixel(4, 3, 0x7F00FF00);
    ombrix::EncodedFile png;
    QVERIFY(ombrix::WritePng(image.Record(), ombrix::kNoQuality, png));
    auto* data = new QMimeData;
    const std::vector<uint8_t> bytes = png.Joined();
    // PNG is the one format offered, so there is neither a BMP nor an image to fall back on.
    data->setData("image/png",
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    Clipboard()->setMimeData(data);
    std::vector<uint8_t> taken;
    QVERIFY(platform_.TakeClipboardImage(taken));
    ombrix::BitmapInfoHeader header;
    std::memcpy(&header, taken.data(), sizeof header);
    QCOMPARE(header.biBitCount, uint16_t(32));
    QCOMPARE(header.biCompression, 6u);
    // Past the 40-byte header and the 16 bytes of masks, pixel 4 of the first stored line is at
    // byte 72; its green is at index 1 and its alpha at index 3.
    const uint8_t* bottomRight = taken.data() + 40 + 16 + 4 * 4;  // the bottom line comes first
    QCOMPARE(bottomRight[1], uint8_t(255));
    QCOMPARE(bottomRight[3], uint8_t(0x7F));
  }

  // A refused take must leave the clipboard as it was, unlike a successful one, which empties it.
  void TextIsNoImage() {
    Clipboard()->setText("just words");
    std::vector<uint8_t> taken;
    QVERIFY(!platform_.TakeClipboardImage(taken));
    QCOMPARE(Clipboard()->text(), QString("just words"));
  }

  void EveryChangeIsCounted() {
    const uint16_t before = ombrix::ClipboardChangeCount();
    Clipboard()->setText("one");
    Clipboard()->setText("two");
    // The sum is an int, and the cast brings it back to 16 bits, so the check also holds when the
    // count wraps: 65535 + 2 becomes 1.
    QCOMPARE(ombrix::ClipboardChangeCount(), uint16_t(before + 2));
  }

  // The name is written "Clipboard" here and "CLIPBOARD" in the tests below, so both spellings are
  // covered.
  void ScriptTakesWhatIsThere() {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    Clipboard()->setImage(picture);
    QStringList messages;
    QCOMPARE(RunShowingMessages("devcon b\nb = LoadImage(\"Clipboard\")\nDspMes(b.Width, \"x\", b.Height)\n",
                                messages),
             std::string("End"));
    QCOMPARE(messages, QStringList("6x4"));
    QVERIFY(ClipboardEmpty());
  }

  // After its own SAVEIMAGE a script waits for someone else's image.
  void LoadAfterSaveWaitsForTheNextChange() {
    QImage later(5, 9, QImage::Format_RGB32);
    later.fill(Qt::green);
    // Fires while the script is running, which needs LOADIMAGE to let events through as it waits.
    // The lambda holds its own copy of the image.
    QTimer::singleShot(50, [later] { Clipboard()->setImage(later); });
    QStringList messages;
    QCOMPARE(RunShowingMessages("devcon a\ndevcon b\na = CreateImage(3, 2, 24)\n"
                                "SaveImage(a, \"CLIPBOARD\")\nb = LoadImage(\"CLIPBOARD\")\n"
                                "DspMes(b.Width)\n",
                                messages),
             std::string("End"));
    // Width 5 is that of the later image; the script's own would have given 3.
    QCOMPARE(messages, QStringList("5"));
  }

  void SavedImageStaysForOthers() {
    QCOMPARE(ombrix::qt_test::RunText("devcon a\na = CreateImage(3, 2, 1)\nSaveImage(a, \"CLIPBOARD\")\n"),
             std::string("End"));
    // After the script's own save the count stands at 0, whatever earlier changes had brought it
    // to.
    QCOMPARE(ombrix::ClipboardChangeCount(), uint16_t(0));
    QCOMPARE(Clipboard()->image().size(), QSize(3, 2));
    QVERIFY(Clipboard()->mimeData()->hasFormat("image/bmp"));
  }

 private:
  // Declared before platform_, which is given its address, so it is built first and destroyed
  // last.
  QWidget mainWindow_;
  ombrix::qt_test::InstalledPlatform platform_{&mainWindow_};
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
