// The scroll arithmetic of preview windows.
#include <QTest>

#include "platform/qt/preview_scroll.h"

using ombrix::ScrollRequest;

// Lets the request column hold this enum in the test data.
Q_DECLARE_METATYPE(ScrollRequest)

class PreviewScrollTest : public QObject {
  Q_OBJECT

 private slots:
  void ScrolledPositionFollowsTheTable_data() {
    QTest::addColumn<ScrollRequest>("request");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("expected");
    // A line is 10 units, so 25 goes to 15.
    QTest::newRow("line up from 25") << ScrollRequest::kLineBack << 25 << 500 << 200 << 15;
    QTest::newRow("line up from 8 stays") << ScrollRequest::kLineBack << 8 << 500 << 200 << 8;
    // A step back to exactly 0 is not taken either: the position has to be above 10 to move. It is
    // left alone, not clamped.
    QTest::newRow("line up from 10 stays") << ScrollRequest::kLineBack << 10 << 500 << 200 << 10;
    QTest::newRow("line down") << ScrollRequest::kLineForward << 0 << 500 << 200 << 10;
    // The limit is 500 - 200 = 300. The step would land exactly on it and is not taken, like the
    // one back to 0.
    QTest::newRow("line down near the end stays") << ScrollRequest::kLineForward << 290 << 500 << 200 << 290;
    // A page is the client size: 250 - 200 = 50.
    QTest::newRow("page up") << ScrollRequest::kPageBack << 250 << 500 << 200 << 50;
    QTest::newRow("page up to the start") << ScrollRequest::kPageBack << 200 << 500 << 200 << 0;
    QTest::newRow("page down from 50") << ScrollRequest::kPageForward << 50 << 500 << 200 << 250;
    // Unlike a line step, a page is cut to the limit: 150 + 200 = 350 becomes 300.
    QTest::newRow("page down from 150") << ScrollRequest::kPageForward << 150 << 500 << 200 << 300;
    QTest::newRow("page down, image smaller than the window") << ScrollRequest::kPageForward << 0 << 100 << 200 << 0;
    // The 123 is the thumb position that the test passes with every row; the other requests must
    // ignore it.
    QTest::newRow("thumb") << ScrollRequest::kThumbPosition << 0 << 500 << 200 << 123;
    QTest::newRow("other") << ScrollRequest::kOther << 42 << 500 << 200 << 42;
  }
  void ScrolledPositionFollowsTheTable() {
    QFETCH(ScrollRequest, request);
    QFETCH(int, position);
    QFETCH(int, extent);
    QFETCH(int, client);
    QFETCH(int, expected);
    QCOMPARE(ombrix::ScrolledPosition(request, position, extent, client, 123), expected);
  }

  void ScrollLimitIsNeverNegative() {
    QCOMPARE(ombrix::ScrollLimit(500, 200), 300);
    QCOMPARE(ombrix::ScrollLimit(300, 320), 0);
    // The largest int has to pass through without overflow.
    QCOMPARE(ombrix::ScrollLimit(2147483647, 0), 2147483647);
  }

  // A 300 x 200 image: a 320 x 240 window needs no bar, 200 x 150 both, and
  // the default 308 x 226 none.
  void ScrollBarsCompareWithTheOuterSize() {
    QVERIFY(!ombrix::NeedsScrollBar(300, 320) && !ombrix::NeedsScrollBar(200, 240));
    QVERIFY(ombrix::NeedsScrollBar(300, 200) && ombrix::NeedsScrollBar(200, 150));
    QVERIFY(!ombrix::NeedsScrollBar(300, 308) && !ombrix::NeedsScrollBar(200, 226));
  }

  // 200 client lines of a 500-line image at position 0 start at block row 300.
  void VisibleSourceCountsRowsFromTheBottom() {
    const ombrix::SourceRect top = ombrix::VisibleSource(400, 500, 0, 0, 300, 200);
    QCOMPARE(top.row, 300);
    QCOMPARE(top.height, 200);
    QCOMPARE(top.width, 300);
    // Scrolled down to the limit, the view ends at the bottom line: 500 - 300 - 200 = row 0.
    // Across, 400 - 100 leaves exactly 300 columns.
    const ombrix::SourceRect scrolled = ombrix::VisibleSource(400, 500, 100, 300, 300, 200);
    QCOMPARE(scrolled.column, 100);
    QCOMPARE(scrolled.row, 0);
    QCOMPARE(scrolled.width, 300);
  }

  void VisibleSourceStopsAtTheImage() {
    // The height is cut to the image's 20 lines before the row is worked out, 20 - 0 - 20 = 0;
    // with the full 200 the row would be negative.
    const ombrix::SourceRect small = ombrix::VisibleSource(30, 20, 0, 0, 300, 200);
    QCOMPARE(small.width, 30);
    QCOMPARE(small.height, 20);
    QCOMPARE(small.row, 0);
    // Column 40 is past the 30 columns, so the width is 0 and not -10.
    QCOMPARE(ombrix::VisibleSource(30, 20, 40, 0, 300, 200).width, 0);
    // A client area without width shows nothing, so the height is 0 too, although 20 lines would
    // fit.
    QCOMPARE(ombrix::VisibleSource(30, 20, 0, 0, 0, 200).height, 0);
  }
};

// Only arithmetic is tested, so no application object is needed.
QTEST_APPLESS_MAIN(PreviewScrollTest)
#include "preview_scroll_test.moc"
