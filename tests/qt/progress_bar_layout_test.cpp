// The geometry and label of the progress bar.
#include <QTest>

#include "platform/qt/progress_bar_layout.h"

class ProgressBarLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void LabelAndSplit_data() {
    QTest::addColumn<unsigned>("percent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("split");
    // A 110 x 20 canvas: the inner area runs from 1 to 108.
    QTest::newRow("0") << 0u << " 0%" << 1;
    QTest::newRow("5") << 5u << " 5%" << 6;
    // The split follows 1 + trunc(107 x percent / 100), 107 being the distance from 1 to 108: for
    // 42 that is 1 + 44 = 45.
    QTest::newRow("42") << 42u << "42%" << 45;
    // The label has three characters, so "100%" loses its last one while small values are padded
    // in front.
    QTest::newRow("100 loses its percent sign") << 100u << "100" << 108;
    QTest::newRow("150 fills the bar") << 150u << "150" << 108;
    // A 16-bit -5 is 65531. Its label is cut to "655", yet the bar is empty, unlike 150, which
    // fills it.
    QTest::newRow("-5 as stored leaves it empty") << 65531u << "655" << 1;
  }
  void LabelAndSplit() {
    QFETCH(unsigned, percent);
    QFETCH(QString, text);
    QFETCH(int, split);
    const ombrix::ProgressBarLayout bar = ombrix::LayOutProgressBar(110, 20, percent);
    QCOMPARE(QString::fromStdString(bar.text), text);
    QCOMPARE(bar.split, split);
  }

  void InnerAreaAndLabelPlace() {
    const ombrix::ProgressBarLayout bar = ombrix::LayOutProgressBar(110, 20, 42);
    QCOMPARE(bar.left, 1);
    QCOMPARE(bar.top, 1);
    QCOMPARE(bar.right, 108);
    // The full canvas height, whereas the right edge lies two pixels inside the width.
    QCOMPARE(bar.bottom, 20);
    QCOMPARE(bar.textX, 48);  // trunc(108 x 0.45)
    QCOMPARE(bar.textY, 5);   // trunc(20 x 0.25)
  }
};

QTEST_APPLESS_MAIN(ProgressBarLayoutTest)
#include "progress_bar_layout_test.moc"
