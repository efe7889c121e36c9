// Where a window opens so that the script's text stays in sight.
#include <QTest>

#include "platform/qt/window_placement.h"

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  // A 1000 x 800 screen; the editor's frame and its text as given.
  void ClearOfTextFollowsTheTable_data() {
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QRect>("editor");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<QRect>("expected");
    const QRect editor(0, 0, 500, 600), text(10, 30, 400, 500);
    // The window may cover the editor as long as it misses the text: x 420 lies inside the
    // editor's 500, but past the text's right edge at 10 + 400 = 410.
    QTest::newRow("off the text: as asked") << QRect(420, 40, 50, 50) << editor << text << QRect(420, 40, 50, 50);
    QTest::newRow("on it: beside the editor")
        << QRect(20, 40, 200, 100) << editor << text << QRect(500, 40, 200, 100);
    // The editor reaches the screen's right edge, so the window ends where the editor starts: 300
    // - 200 = 100.
    QTest::newRow("no room right: left of the editor")
        << QRect(620, 40, 200, 100) << QRect(300, 0, 700, 600) << QRect(310, 30, 600, 500)
        << QRect(100, 40, 200, 100);
    QTest::newRow("a wide editor: right of its text")
        << QRect(20, 40, 100, 100) << QRect(0, 0, 1000, 600) << QRect(0, 30, 880, 500) << QRect(900, 40, 100, 100);
    QTest::newRow("text across the screen: below it")
        << QRect(20, 40, 300, 200) << QRect(0, 0, 1000, 700) << QRect(0, 30, 1000, 500) << QRect(20, 530, 300, 200);
    // At y 500 the window would reach down to 850, so y moves up to 800 - 350 = 450.
    QTest::newRow("kept within the screen where it goes")
        << QRect(20, 500, 200, 350) << editor << text << QRect(500, 450, 200, 350);
    // Lowering the window by the 100 rows left covers 400 of the text's 500 rows; moving it
    // sideways would uncover nothing, so x stays 0.
    QTest::newRow("no room anywhere: covers the least")
        << QRect(0, 0, 900, 700) << QRect(0, 0, 1000, 800) << QRect(0, 0, 1000, 500) << QRect(0, 100, 900, 700);
  }

  void ClearOfTextFollowsTheTable() {
    QFETCH(QRect, asked);
    QFETCH(QRect, editor);
    QFETCH(QRect, text);
    QFETCH(QRect, expected);
    QCOMPARE(ombrix::ClearOfText(asked, editor, text, QRect(0, 0, 1000, 800)), expected);
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
