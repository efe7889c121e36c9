// The editor view: tab stops, line selection, the colouring, which follows
// the compiler's reading of a line, and the checker's underlines.
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/ombrix_view.h"
#include "app/warning_marks.h"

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

  // A moment after the text changes, each warning is underlined where it is
  // and tells its text under the mouse; mended, the underline goes.
  void TheWarningsAreUnderlinedAsTheTextChanges() {
    COmbrixView view;
    QSignalSpy checked(view.Warnings(), &WarningMarks::Changed);
    view.setPlainText(QStringLiteral("float f, s, d\ns = 2\nd = 3\nf = 1 - s * d\nDspMes(f)"));
    QVERIFY(checked.wait());
    const auto underlines = [&view] {
      QStringList found;
      for (const QTextEdit::ExtraSelection& mark : view.extraSelections())
        if (mark.format.underlineStyle() == QTextCharFormat::WaveUnderline) found << mark.cursor.selectedText();
      return found;
    };
    QCOMPARE(underlines(), QStringList{QStringLiteral("*")});
    const int star = view.document()->findBlockByNumber(3).position() + 10;
    QCOMPARE(view.Warnings()->TextAt(star), QStringLiteral("read as (1 - s) * d; write 1 - (s * d) if that is meant"));
    QCOMPARE(view.Warnings()->TextAt(star + 2), QString());

    QTextCursor cursor(view.document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("   ' ombrix: ignore precedence"));
    QVERIFY(checked.wait());
    QCOMPARE(underlines(), QStringList{});
  }
};

}  // namespace ombrix

QTEST_MAIN(ombrix::ViewTest)
#include "view_test.moc"
