// Preview windows: size, scroll bars, pixels, refresh and scrolling.
#include <QApplication>
#include <QScrollBar>
#include <QScreen>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "engine/named_list.h"
#include "platform/qt/preview_window.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace {

using ombrix::qt_test::TestImage;

// Previews have no parent, so they are found among the top-level widgets; the cast gives null for
// other windows and those are passed over. This finds a script's window without access to the
// image that holds it.
QList<ombrix::PreviewWindow*> PreviewWindows() {
  QList<ombrix::PreviewWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<ombrix::PreviewWindow*>(widget)) windows << window;
  return windows;
}

// isVisible is true only while the window itself is shown too, so this has to be asked before the
// window goes.
bool BarShown(const ombrix::PreviewWindow* window, Qt::Orientation orientation) {
  const QScrollBar* bar =
      orientation == Qt::Horizontal ? window->horizontalScrollBar() : window->verticalScrollBar();
  return bar->isVisible();
}

// What a script's windows look like while its Debug statement waits.
struct Seen {
  QString caption;
  // The outer rectangle with title bar and borders, which is what the size arguments of Preview
  // set.
  QRect frame;
  bool horizontal = false, vertical = false;
  QImage pixels;
  // Stays 0 when no preview is open; the other members then keep their defaults.
  int windows = 0;
};

// Runs the script up to its Debug statement, whose modal window calls the lambda. There the
// previews are still open, so caption, geometry and pixels are copied out. Enter then lets the
// script go on to its end, where its images and their windows go. The script needs a Debug
// statement, or nothing is recorded.
Seen SeenAtDebug(const std::string& script) {
  Seen seen;
  const ombrix::qt_test::ModalAnswers answers([&seen](QWidget* debug) {
    const QList<ombrix::PreviewWindow*> windows = PreviewWindows();
    seen.windows = static_cast<int>(windows.size());
    if (!windows.isEmpty()) {
      // The first window found is the one described, so the scripts open a single preview.
      ombrix::PreviewWindow* window = windows.first();
      seen.caption = window->windowTitle();
      seen.frame = window->frameGeometry();
      seen.horizontal = BarShown(window, Qt::Horizontal);
      seen.vertical = BarShown(window, Qt::Vertical);
      seen.pixels = ombrix::qt_test::OnScreen(window->viewport());
    }
    QTest::keyClick(debug, Qt::Key_Return);
  });
  const std::string message = ombrix::qt_test::RunText(script);
  // A failed run is only warned about here; the caller's comparisons decide whether the test
  // fails.
  if (message != "End") qWarning("run ended with %s", message.c_str());
  return seen;
}

// QCOMPARE leaves just this function when it fails: the test is marked as failed, but its caller
// goes on. Making a QColor of a QRgb ignores the alpha byte, so colours alone are compared.
void CompareWithPattern(const QImage& shown, int width, int height, int bitCount) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      QCOMPARE(QColor(shown.pixel(x, y)), QColor(ombrix::qt_test::ExpectedColour(x, y, bitCount)));
}

}  // namespace

// Previews are reached in two ways: through scripts, looked at by SeenAtDebug while they wait, and
// through ShowPreview directly. In the direct tests the returned window is stored in the image's
// block, so it disappears with the image and cleanup finds none left.
class PreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test and each data row, when the test's locals are already gone. A window left
  // over would also be counted by the next SeenAtDebug.
  void cleanup() { QCOMPARE(PreviewWindows().size(), 0); }  // each image took its window along

  // The image is 300 x 200 throughout. Taking 8 x 26 off for the frame, 320 x 240 leaves 312 x
  // 214, room enough without bars; 200 x 150 leaves 192 x 124, too small both ways; 250 x 240 is
  // short in width alone.
  void SizesAndScrollBars_data() {
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("larger window, no bars") << "10, 20, 320, 240" << QRect(10, 20, 320, 240) << false << false;
    QTest::newRow("smaller window, both bars") << "10, 20, 200, 150" << QRect(10, 20, 200, 150) << true << true;
    QTest::newRow("narrower window only") << "0, 0, 250, 240" << QRect(0, 0, 250, 240) << true << false;
    // Without a size the window fits the image: 300 + 8 by 200 + 26.
    QTest::newRow("four arguments: image + 8 x 26") << "30, 40" << QRect(30, 40, 308, 226) << false << false;
    QTest::newRow("limited to 1280 x 1024") << "0, 0, 2000, 1500" << QRect(0, 0, 1280, 1024) << false << false;
    QTest::newRow("height -1 is 1024") << "0, 0, 320, -1" << QRect(0, 0, 320, 1024) << false << false;
  }
  void SizesAndScrollBars() {
    QFETCH(QString, preview);
    QFETCH(QRect, frame);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    // The row's text is put into the call as it is, so a row can give two numbers or four.
    const Seen seen = SeenAtDebug("devcon a\na = CreateImage(300, 200, 24)\nPreview(a, \"Picture\", " +
                                  preview.toStdString() + ")\nDebug\n");
    QCOMPARE(seen.windows, 1);
    QCOMPARE(seen.caption, QString("Picture"));
    // No window is larger than the screen it is on.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // boundedTo takes the smaller value for width and height separately: on a screen of 800 x 600,
    // the expected 1280 x 1024 becomes 800 x 600, while 308 x 226 stays.
    QCOMPARE(seen.frame, QRect(frame.topLeft(), frame.size().boundedTo(screen)));
    QCOMPARE(seen.horizontal, horizontal);
    QCOMPARE(seen.vertical, vertical);
  }

  // A second Preview of the same image refreshes the window already there; its caption, position
  // and size arguments have no effect.
  void LaterPreviewsKeepCaptionAndSize() {
    const Seen seen = SeenAtDebug(
        "devcon a\na = CreateImage(30, 20, 8)\nPreview(a, \"First\", 5, 6, 100, 90)\n"
        "Preview(a, \"Second\", 50, 60, 300, 200)\nDebug\n");
    QCOMPARE(seen.windows, 1);
    QCOMPARE(seen.caption, QString("First"));
    QCOMPARE(seen.frame, QRect(5, 6, 100, 90));
  }

  void SetPixelShowsAtTheNextPreview() {
    const Seen seen = SeenAtDebug(
        "devcon a\nrgb c\na = CreateImage(4, 3, 24)\nPreview(a, \"A\", 0, 0, 60, 60)\n"
        "c.Red = 255\nc.Blue = 10\nSetPixel(a, 1, 2, c)\nPreview(a, \"A\", 0, 0, 60, 60)\nDebug\n");
    // Green was not set in the script and is expected to be 0. The pixel lies in the last line of
    // the 4 x 3 image.
    QCOMPARE(QColor(seen.pixels.pixel(1, 2)), QColor(255, 0, 10));
    QCOMPARE(QColor(seen.pixels.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(seen.pixels.pixel(4, 0)), QColor(Qt::white));  // right of the image
    QCOMPARE(QColor(seen.pixels.pixel(0, 3)), QColor(Qt::white));  // below it
  }

  void ShowsEveryPixelAsStored_data() {
    QTest::addColumn<int>("bitCount");
    for (const int bitCount : {1, 4, 8, 24}) QTest::newRow(QByteArray::number(bitCount)) << bitCount;
  }
  void ShowsEveryPixelAsStored() {
    QFETCH(int, bitCount);
    // 37 pixels fill no whole number of 4-byte units at any tested depth: the lines take 5, 19, 37
    // and 111 bytes and are padded to 8, 20, 40 and 112. A wrong stride would shift the picture
    // from line to line.
    constexpr int kWidth = 37, kHeight = 23;
    TestImage image(kWidth, kHeight, bitCount);
    ombrix::qt_test::PaintPattern(image, kWidth, kHeight, bitCount);
    ombrix::ImageRecord& record = image.Record();
    record.memory->preview = platform_.ShowPreview(nullptr, record, "pattern", 0, 0, 100, 80);
    // ShowPreview does not wait for the painting; that happens as the events are drained.
    QCoreApplication::processEvents();
    const QImage shown = ombrix::qt_test::OnScreen(record.memory->preview->viewport());
    CompareWithPattern(shown, kWidth, kHeight, bitCount);
    // The first column to the right of the image and the first line below it, where the window's
    // white begins.
    QCOMPARE(QColor(shown.pixel(kWidth, 0)), QColor(Qt::white));
    QCOMPARE(QColor(shown.pixel(0, kHeight)), QColor(Qt::white));
  }

  // Alpha shows over a light checkerboard of 8-pixel squares: a transparent
  // pixel as the square under it, a half-transparent one blended with it.
  void AlphaShowsOverACheckerboard() {
    // Three squares by two. A square is light when its column and row numbers add up to an even
    // number, so (8, 0) is grey and (8, 8) is white again.
    TestImage image(24, 16, 32);
    ombrix::ImageRecord& record = image.Record();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) image.SetPixel(x, y, 0x000000FF);  // blue, transparent
    image.SetPixel(20, 2, 0x80FF0000);                                // red, half
    image.SetPixel(21, 2, 0xFF00FF00);                                // green, opaque
    record.memory->preview = platform_.ShowPreview(nullptr, record, "alpha", 0, 0, 100, 80);
    QCoreApplication::processEvents();
    const QImage shown = ombrix::qt_test::OnScreen(record.memory->preview->viewport());
    QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(shown.pixel(8, 0)), QColor(0xD6, 0xD6, 0xD6));
    QCOMPARE(QColor(shown.pixel(8, 8)), QColor(Qt::white));
    QCOMPARE(QColor(shown.pixel(21, 2)), QColor(Qt::green));
    // Alpha 0x80 is 128 of 255. Over white, red stays 255 and green becomes 255 * 127 / 255 = 127;
    // the margins allow for rounding.
    const QColor half(shown.pixel(20, 2));  // over the light square at 16..23
    QVERIFY(half.red() >= 253 && qAbs(half.green() - 127) <= 2);
    // A fourth square would be grey here, so white shows that the pattern ends with the image.
    QCOMPARE(QColor(shown.pixel(24, 0)), QColor(Qt::white));
  }

  // A refresh marks the window for painting: the next drain of events paints
  // it, from the pixels as they are then.
  void RefreshPaintsAtTheNextDrain() {
    TestImage image(8, 8, 24);
    ombrix::ImageRecord& record = image.Record();
    record.memory->preview = platform_.ShowPreview(nullptr, record, "later", 0, 0, 50, 50);
    QCoreApplication::processEvents();
    QWidget* viewport = record.memory->preview->viewport();
    image.SetPixel(3, 4, 0x00FF00);
    // Given an existing window, ShowPreview only refreshes it, so the empty caption and the zeros
    // do not matter.
    platform_.ShowPreview(record.memory->preview, record, "", 0, 0, 0, 0);
    // Still the old colour: the refresh has not painted by itself.
    QCOMPARE(QColor(ombrix::qt_test::OnScreen(viewport).pixel(3, 4)), QColor(Qt::black));
    // Written after the refresh and without another one. Blue on the screen then proves that the
    // paint reads the pixels when it runs; the green written before is not seen at any time.
    image.SetPixel(3, 4, 0x0000FF);
    QCoreApplication::processEvents();
    QCOMPARE(QColor(ombrix::qt_test::OnScreen(viewport).pixel(3, 4)), QColor(Qt::blue));
  }

  // Whatever writes the pixels or the colour table, the lines it wrote show
  // at the next drain after a preview; the window was painted before.
  void EveryWriterShowsAtTheNextDrain_data() {
    // The first two columns are pieces of script: what creates the image, and what writes to it
    // between two Preview calls. The others name the pixel to look at and its colour.
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("SetPixel, 24 bits") << "CreateImage(40, 30, 24)" << "c.Red = 255\nSetPixel(a, 5, 20, c)"
                                       << QPoint(5, 20) << QColor(255, 0, 0);
    QTest::newRow("SetPixel, 8 bits") << "CreateImage(40, 30, 8)" << "c.Red = 200\nc.Green = 200\nc.Blue = 200\nSetPixel(a, 6, 21, c)"
                                      << QPoint(6, 21) << QColor(200, 200, 200);
    QTest::newRow("SetPixelVal, 4 bits") << "CreateImage(40, 30, 4)" << "SetPixelVal(a, 7, 22, 15)" << QPoint(7, 22)
                                         << QColor(Qt::white);
    QTest::newRow("SetPixelVal, 1 bit") << "CreateImage(40, 30, 1)" << "SetPixelVal(a, 39, 29, 1)"
                                        << QPoint(39, 29) << QColor(Qt::white);
    // Positions beyond the 40 x 30 image wrap: 41 becomes 1 and 32 becomes 2, so the line to
    // repaint is 2.
    QTest::newRow("SetPixel wrapping round") << "CreateImage(40, 30, 24)" << "c.Blue = 255\nSetPixel(a, 41, 32, c)"
                                             << QPoint(1, 2) << QColor(0, 0, 255);
    QTest::newRow("SetAlpha, 32 bits") << "CreateImage(40, 30, 32)" << "c.Green = 255\nSetPixel(a, 8, 3, c)"
                                       << QPoint(8, 3) << QColor(0, 255, 0);
    QTest::newRow("transparent by SetAlpha") << "CreateImage(40, 30, 32)" << "SetAlpha(a, 12, 20, 0)"
                                             << QPoint(12, 20) << QColor(0xD6, 0xD6, 0xD6);
    // A new image's bytes are zero, so changing entry 0 recolours the whole picture. The last
    // pixel is checked, because no pixel write marked its line.
    QTest::newRow("SetPalette, the whole picture")
        << "CreateImage(40, 30, 8)" << "c.Red = 200\nSetPalette(a, 0, c)" << QPoint(39, 29) << QColor(200, 0, 0);
  }
  void EveryWriterShowsAtTheNextDrain() {
    QFETCH(QString, made);
    QFETCH(QString, written);
    QFETCH(QPoint, at);
    QFETCH(QColor, shown);
    // The first Preview opens the window before the write, the second announces the change.
    // Without the second, nothing would ask for the written lines to be painted.
    const Seen seen = SeenAtDebug("devcon a\nrgb c\na = " + made.toStdString() +
                                  "\nPreview(a, \"A\", 0, 0, 100, 100)\n" + written.toStdString() +
                                  "\nPreview(a, \"A\", 0, 0, 100, 100)\nDebug\n");
    QCOMPARE(QColor(seen.pixels.pixel(at)), shown);
  }

  // A new image's first paint reads only the lines written since it was made:
  // the others show black, its zero bytes' colour.
  void WritesBeforeTheFirstPreviewShow_data() {
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<QColor>("unwritten");
    QTest::newRow("24 bits") << "CreateImage(40, 30, 24)" << "c.Red = 255\nSetPixel(a, 5, 3, c)\nSetPixel(a, 6, 25, c)"
                             << QColor(Qt::red) << QColor(Qt::black);
    QTest::newRow("8 bits") << "CreateImage(40, 30, 8)" << "SetPixelVal(a, 5, 3, 200)\nSetPixelVal(a, 6, 25, 200)"
                            << QColor(200, 200, 200) << QColor(Qt::black);
    QTest::newRow("1 bit") << "CreateImage(40, 30, 1)" << "SetPixelVal(a, 5, 3, 1)\nSetPixelVal(a, 6, 25, 1)"
                           << QColor(Qt::white) << QColor(Qt::black);
    // Entry 0 is changed first, so the zero bytes of untouched lines mean dark green. Filling
    // those lines with plain black would be wrong here.
    QTest::newRow("after a table entry") << "CreateImage(40, 30, 4)"
                                         << "c.Green = 90\nSetPalette(a, 0, c)\nSetPixelVal(a, 5, 3, 15)\n"
                                            "SetPixelVal(a, 6, 25, 15)"
                                         << QColor(Qt::white) << QColor(0, 90, 0);
  }
  void WritesBeforeTheFirstPreviewShow() {
    QFETCH(QString, made);
    QFETCH(QString, written);
    QFETCH(QColor, shown);
    QFETCH(QColor, unwritten);
    const Seen seen = SeenAtDebug("devcon a\nrgb c\na = " + made.toStdString() + "\n" + written.toStdString() +
                                  "\nPreview(a, \"A\", 0, 0, 100, 100)\nDebug\n");
    QCOMPARE(QColor(seen.pixels.pixel(5, 3)), shown);
    QCOMPARE(QColor(seen.pixels.pixel(6, 25)), shown);
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 4), QPoint(6, 14), QPoint(39, 29)})
      QCOMPARE(QColor(seen.pixels.pixel(at)), unwritten);
  }

  // Lines a paint of the window system left out still show at the next
  // refresh; so do lines written while they were scrolled out of sight.
  void PartialPaintsLeaveNothingStale() {
    constexpr int kSize = 300;
    TestImage image(kSize, kSize, 24);
    ombrix::ImageRecord& record = image.Record();
    ombrix::PreviewWindow* window = platform_.ShowPreview(nullptr, record, "parts", 0, 0, 200, 200);
    record.memory->preview = window;
    QCoreApplication::processEvents();
    QWidget* viewport = window->viewport();
    image.SetPixel(3, 40, 0x00FF00);
    image.SetPixel(4, 150, 0x0000FF);
    viewport->repaint(QRect(0, 0, 10, 10));
    platform_.ShowPreview(window, record, "", 0, 0, 0, 0);
    QCoreApplication::processEvents();
    QImage shown = ombrix::qt_test::OnScreen(viewport);
    QCOMPARE(QColor(shown.pixel(3, 40)), QColor(Qt::green));
    QCOMPARE(QColor(shown.pixel(4, 150)), QColor(Qt::blue));

    image.SetPixel(5, kSize - 1, 0xFF0000);  // below the window
    platform_.ShowPreview(window, record, "", 0, 0, 0, 0);
    QCoreApplication::processEvents();
    // Two page steps reach the bottom as long as the view is at least 100 lines high, a third of
    // the picture.
    window->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    window->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    // Turns the image's last line into a line of the view. With a view of 160 lines the bar stands
    // at 140, and 299 - 140 = 159.
    const int line = kSize - 1 - window->verticalScrollBar()->value();
    image.SetPixel(6, kSize - 2, 0xFFFF00);  // in sight now
    platform_.ShowPreview(window, record, "", 0, 0, 0, 0);
    QCoreApplication::processEvents();
    shown = ombrix::qt_test::OnScreen(viewport);
    QCOMPARE(QColor(shown.pixel(5, line)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(6, line - 1)), QColor(Qt::yellow));
    QCOMPARE(QColor(shown.pixel(3, line - 40)), QColor(Qt::black));
  }

  // A line painted alone keeps the checkerboard where the whole picture has it.
  void AlphaLinesKeepTheCheckerboard() {
    TestImage image(40, 30, 32);
    ombrix::ImageRecord& record = image.Record();
    ombrix::PreviewWindow* window = platform_.ShowPreview(nullptr, record, "alpha", 0, 0, 100, 80);
    record.memory->preview = window;
    QCoreApplication::processEvents();
    for (int x = 0; x < 40; ++x) image.SetPixel(x, 12, 0x00000000);
    platform_.ShowPreview(window, record, "", 0, 0, 0, 0);
    QCoreApplication::processEvents();
    const QImage shown = ombrix::qt_test::OnScreen(window->viewport());
    QCOMPARE(QColor(shown.pixel(4, 12)), QColor(0xD6, 0xD6, 0xD6));
    QCOMPARE(QColor(shown.pixel(12, 12)), QColor(Qt::white));
    QCOMPARE(QColor(shown.pixel(12, 11)), QColor(Qt::black));
  }

  void UserCannotCloseIt() {
    TestImage image(8, 8, 8);
    ombrix::ImageRecord& record = image.Record();
    ombrix::PreviewWindow* window = platform_.ShowPreview(nullptr, record, "stays", 0, 0, 50, 50);
    record.memory->preview = window;
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    // close returns false when the window refuses the close event, which covers ways of closing
    // other than the title bar's button.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
  }

  // An ordinary window of the program: the editor may cover it.
  void NeitherAChildNorKeptAboveTheMainWindow() {
    QWidget mainWindow;
    mainWindow.show();
    ombrix::QtPlatform platform(&mainWindow);
    TestImage image(8, 8, 8);
    ombrix::PreviewWindow* window = platform.ShowPreview(nullptr, image.Record(), "owned", 0, 0, 50, 50);
    image.Record().memory->preview = window;
    QCOMPARE(window->windowType(), Qt::Window);
    // Window managers keep a transient window above its owner; without one the main window can
    // come to the front.
    QCOMPARE(window->windowHandle()->transientParent(), nullptr);
    QVERIFY(window->parent() == nullptr);
    // ErrorList belongs to the whole process, so it is emptied to keep messages from reaching
    // later tests.
    ombrix::ClearList(ombrix::ErrorList);
  }

  void WithoutPixelDataBothBarsAndWhite() {
    TestImage image(300, 200, 8);
    // A copy of the record whose pixel pointer is then cleared; the image's own record keeps its
    // pixels. Both refer to the same block, which is where the window is stored below.
    ombrix::ImageRecord record = image.Record();
    record.bits = nullptr;
    QWidget mainWindow;
    ombrix::QtPlatform platform(&mainWindow);
    // At 400 x 400 the window has room for the 300 x 200 image, so its size is no reason for bars.
    ombrix::PreviewWindow* window = platform.ShowPreview(nullptr, record, "empty", 0, 0, 400, 400);
    image.Record().memory->preview = window;
    QCoreApplication::processEvents();
    QVERIFY(BarShown(window, Qt::Horizontal) && BarShown(window, Qt::Vertical));
    // The bar is shown although there is nothing to scroll.
    QCOMPARE(window->verticalScrollBar()->maximum(), 0);
    QCOMPARE(window->windowHandle()->transientParent(), nullptr);
    const QImage shown = ombrix::qt_test::OnScreen(window->viewport());
    QCOMPARE(QColor(shown.pixel(10, 10)), QColor(Qt::white));
    ombrix::ClearList(ombrix::ErrorList);
  }

  // A picture larger than the screen asks for a window the screen cannot
  // hold: it gets one the screen's size, with both bars.
  void AWindowLargerThanTheScreenIsCutToIt() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Larger than the screen in both directions, whatever screen the test runs on.
    TestImage image(screen.width() + 300, screen.height() + 200, 24);
    ombrix::PreviewWindow* window =
        platform_.ShowPreview(nullptr, image.Record(), "large", 0, 0, screen.width() + 300, screen.height() + 200);
    image.Record().memory->preview = window;
    QVERIFY(window->frameGeometry().width() <= screen.width());
    QVERIFY(window->frameGeometry().height() <= screen.height());
    QVERIFY(BarShown(window, Qt::Horizontal) && BarShown(window, Qt::Vertical));
    ombrix::ClearList(ombrix::ErrorList);
  }

  // A 500 x 500 image in a 200 x 200 window: the bars move as the table says
  // and the picture follows.
  void ScrollingFollowsTheTable() {
    constexpr int kSize = 500;
    TestImage image(kSize, kSize, 8);
    ombrix::qt_test::PaintPattern(image, kSize, kSize, 8);
    ombrix::ImageRecord& record = image.Record();
    ombrix::PreviewWindow* window = platform_.ShowPreview(nullptr, record, "scroll", 0, 0, 200, 200);
    record.memory->preview = window;
    QCoreApplication::processEvents();
    QScrollBar* vertical = window->verticalScrollBar();
    // Measured, since the height left by frame and bar depends on the style; the expected values
    // are built from it.
    const int client = window->viewport()->height();
    // The last position puts the picture's bottom line at the bottom of the view.
    QCOMPARE(vertical->maximum(), kSize - client);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(vertical->value(), 10);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(vertical->value(), 10 + client);
    // 10 + client less one step of 10 leaves client.
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(vertical->value(), client);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Two more pages would go past the end, so the value stops at the maximum.
    QCOMPARE(vertical->value(), kSize - client);
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);  // not in the table: no move
    QCOMPARE(vertical->value(), kSize - client);
    window->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    const QImage shown = ombrix::qt_test::OnScreen(window->viewport());
    const int column = window->horizontalScrollBar()->value(), line = vertical->value();
    // One page to the right is the width of the view, as one page down is its height.
    QCOMPARE(column, window->viewport()->width());
    // Each view point is looked up in the pattern at its place plus the two scroll positions: (17,
    // 5) shows the image pixel (column + 17, line + 5).
    for (const QPoint at : {QPoint(0, 0), QPoint(17, 5), QPoint(client - 1, client - 1)})
      QCOMPARE(QColor(shown.pixel(at)),
               QColor(ombrix::qt_test::ExpectedColour(column + at.x(), line + at.y(), 8)));
  }

  void ResizingRecomputesTheRanges() {
    TestImage image(300, 300, 24);
    ombrix::ImageRecord& record = image.Record();
    ombrix::PreviewWindow* window = platform_.ShowPreview(nullptr, record, "resize", 0, 0, 200, 200);
    record.memory->preview = window;
    QCoreApplication::processEvents();
    // The window stays smaller than the picture, so both ranges must shrink but not vanish.
    window->resize(window->size() + QSize(50, 60));
    QCoreApplication::processEvents();
    QCOMPARE(window->horizontalScrollBar()->maximum(), 300 - window->viewport()->width());
    QCOMPARE(window->verticalScrollBar()->maximum(), 300 - window->viewport()->height());
    // Now the picture fits, and the range falls to 0.
    window->resize(400, 400);
    QCoreApplication::processEvents();
    QCOMPARE(window->verticalScrollBar()->maximum(), 0);
  }

 private:
  // One platform serves the whole class, without a main window; the tests about an owner make
  // their own.
  ombrix::qt_test::InstalledPlatform platform_;
};

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
