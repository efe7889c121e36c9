// The editor view: tab stops, line selection, and the colouring, which
// follows the compiler's reading of a line.
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/ombrix_view.h"

namespace ombrix {

namespace {

// The colour given to the character at `column` of line `line` (0-based).
QColor ColourAt(COmbrixView& view, int line, int column) {
  const QTextBlock block = view.document()->findBlockByNumber(line);
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
  return QColor();
}

}  // namespace

class ViewTest : public QObject {
  Q_OBJECT

 private slots:
  void TabStopsAreTwoAverageCharacterWidths() {
    COmbrixView view;
    QCOMPARE(view.tabStopDistance(), 2 * QFontMetricsF(view.font()).averageCharWidth());
  }

  void ShiftReturnStartsANewLine() {
    COmbrixView view;
    view.show();
    QTest::keyClicks(&view, QStringLiteral("a"));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&view, QStringLiteral("b"));
    QCOMPARE(view.blockCount(), 2);
    QCOMPARE(view.toPlainText(), QStringLiteral("a\nb"));
  }

  void ALineTheTextDoesNotHaveSelectsNothing() {
    COmbrixView view;
    view.setPlainText(QStringLiteral("a\nb"));
    view.SelectScriptLine(3);
    view.SelectScriptLine(0);
    QVERIFY(!view.textCursor().hasSelection());
  }

  // A comment starts at the line's first apostrophe, inside a text too.
  void TheColouringReadsALineAsTheCompilerDoes() {
    COmbrixView view;
    view.setPlainText(QStringLiteral("DspMes(pix.Red, 12, \"it's\") ' note\nFormat = Sin(x1)"));
    const QColor keyword = ColourAt(view, 0, 0);
    const QColor member = ColourAt(view, 0, 11);
    const QColor number = ColourAt(view, 0, 16);
    const QColor text = ColourAt(view, 0, 20);
    const QColor comment = ColourAt(view, 0, 23);
    const QList<QColor> colours = {keyword, member, number, text, comment};
    for (const QColor& colour : colours) QVERIFY(colour.isValid() && colours.count(colour) == 1);
    QCOMPARE(ColourAt(view, 0, 33), comment);   // on to the line's end
    QVERIFY(!ColourAt(view, 0, 7).isValid());   // pix: a name, not a keyword
    QVERIFY(!ColourAt(view, 1, 0).isValid());   // Format: a whole word, not FOR
    QCOMPARE(ColourAt(view, 1, 9), keyword);    // Sin
    QVERIFY(!ColourAt(view, 1, 13).isValid());  // x
    QCOMPARE(ColourAt(view, 1, 14), number);    // 1: digits end a name
  }
};

}  // namespace ombrix

QTEST_MAIN(ombrix::ViewTest)
#include "view_test.moc"
