// The help window (F1 at a word, contents, search, Esc, the tables'
// operators), printing that wraps long lines, and the splash that a click or
// a key closes.
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include "app/find_bar.h"
#include "app/help_window.h"
#include "app/resources.h"
#include "app/script_printing.h"
#include "app/splash_dlg.h"
#include "app_test_support.h"

namespace ombrix::app_test {

namespace {

// Null while the frame has no help window among its children, so call it after the command that
// opens the help.
HelpWindow* Help(Editor& editor) { return editor.Frame().findChild<HelpWindow*>(); }

// The text of the help window's block where its cursor stands.
QString ShownBlock(HelpWindow* help) { return help->Browser()->textCursor().block().text(); }

// Activates the window so that keys reach the text. The cursor is left at the start, where setting
// the text puts it.
void Focus(Editor& editor, const QString& text) {
  editor.Frame().show();
  QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
  editor.View().setPlainText(text);
  editor.View().setFocus();
}

}  // namespace

// The tests read the help window through its browser's text and cursor, and printing through the
// laid-out document, so no picture has to be compared.
class HelpPrintTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and data row, but not between the two editors of
  // ThePrintMenuKeepsTheLineNumbersChoice, which rely on what the first one stored.
  void init() { ClearUserFolders(); }

  void F1OpensTheReferenceAtTheWord_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    // Column 3 lies inside "For", between F and o. The word is only one of several in the heading
    // that must be found, and the case differs.
    QTest::newRow("a statement's heading") << "  For y=0 to 9" << 3 << "FOR, TO, STEP, NEXT";
    // Column 6 lies inside "GetPixel", which starts at 4. Here the entry is a row of a table and
    // not a heading.
    QTest::newRow("a built-in's table row") << "p = GetPixel(img, 1, 2)" << 6 << "GETPIXEL(image, x, y)";
    // Column 5 is behind the last letter, with no character after it. The word before the cursor
    // must still be taken.
    QTest::newRow("at the end of the word") << "Debug" << 5 << "Debug";
  }

  void F1OpensTheReferenceAtTheWord() {
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, shown);
    Editor editor;
    Focus(editor, line);
    QTextCursor cursor = editor.View().textCursor();
    cursor.setPosition(column);
    editor.View().setTextCursor(cursor);
    QTest::keyClick(&editor.View(), Qt::Key_F1);
    HelpWindow* help = Help(editor);
    QVERIFY(help && help->isVisible());
    // Only the start is compared, as a block may go on after the name. The block's whole text is
    // printed when the check fails.
    QVERIFY2(ShownBlock(help).startsWith(shown), qPrintable(ShownBlock(help)));
  }

  void TheContentsListTheHeadingsAndLeadThere() {
    Editor editor;
    editor.Trigger(ID_HELP_FINDER);
    HelpWindow* help = Help(editor);
    QListWidget* contents = help->Contents();
    QVERIFY(contents->count() > 20);
    QCOMPARE(contents->item(0)->text(), QStringLiteral("The Ombrix script language"));
    // Entries are indented by their level, so the heading is looked up by its end. Exactly one may
    // end this way, or the test could follow a wrong one.
    const QList<QListWidgetItem*> items = contents->findItems(QStringLiteral("Operators"), Qt::MatchEndsWith);
    QCOMPARE(items.size(), 1);
    QVERIFY(items[0]->text().startsWith(QStringLiteral("    ")));  // a third-level heading
    // Making an entry current is enough to move the browser's cursor to its heading; no click is
    // needed.
    contents->setCurrentItem(items[0]);
    QCOMPARE(ShownBlock(help), QStringLiteral("Operators"));
  }

  // Typing in the search field finds the first match at once, and Return goes on to the next.
  // FindText does the same from code and tells whether it found anything.
  void SearchFindsAndGoesRound() {
    Editor editor;
    editor.Trigger(ID_HELP_FINDER);
    HelpWindow* help = Help(editor);
    help->activateWindow();
    // The last letter is left off, so the search must also find parts of words.
    const QString word = QStringLiteral("Stack overflo");
    const int count = static_cast<int>(help->Browser()->toPlainText().count(word));
    QVERIFY(count >= 2);
    QTest::keyClicks(help->SearchField(), word);
    QCOMPARE(help->Browser()->textCursor().selectedText(), word);
    const int first = help->Browser()->textCursor().position();
    QList<int> positions{first};
    // With n matches, n presses of Return lead back to the first: with two, the positions are
    // first, second, first.
    for (int i = 0; i < count; ++i) {
      QTest::keyClick(help->SearchField(), Qt::Key_Return);
      positions << help->Browser()->textCursor().position();
    }
    QCOMPARE(positions.last(), first);  // round the end, back to the first
    QVERIFY(positions[1] > first);
    // isHidden asks about the note itself, whatever the state of the window around it.
    QVERIFY(help->SearchNote()->isHidden());
    QVERIFY(!help->FindText(QStringLiteral("no such words in the reference")));
    QVERIFY(!help->SearchNote()->isHidden());
    QCOMPARE(help->SearchNote()->text(), QStringLiteral("No matches"));
    // A search that succeeds must take away the note left by the one that failed.
    QVERIFY(help->FindText(word));
    QVERIFY(help->SearchNote()->isHidden());
  }

  void EscClosesTheHelp() {
    Editor editor;
    editor.Trigger(ID_HELP_FINDER);
    HelpWindow* help = Help(editor);
    QVERIFY(help->isVisible());
    // The key goes to the browser and not to the window, as it does for somebody reading the text.
    QTest::keyClick(help->Browser(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
  }

  // A "|" in a table cell is written "\|" in Markdown.
  void TablesShowTheirOperators() {
    // The window works without a parent, so this test needs no editor.
    HelpWindow help(nullptr);
    const QString text = help.Browser()->toPlainText();
    QVERIFY(!text.contains(QStringLiteral("\\|")));
    // The bar must neither end the table cell nor keep its backslash, so the expression has to
    // appear whole.
    QVERIFY(text.contains(QStringLiteral("((x=1)|y)=2")));
  }

  // Nothing is cut: a line wider than the page goes on below, under its
  // text when line numbers are printed.
  void PrintingWrapsLongLines_data() {
    QTest::addColumn<bool>("lineNumbers");
    QTest::newRow("plain") << false;
    QTest::newRow("with line numbers") << true;
  }

  void PrintingWrapsLongLines() {
    QFETCH(bool, lineNumbers);
    Editor editor;
    QString script;
    // Twelve short lines and the long one make 13, so line numbers have two digits and the padding
    // of the first nine can be seen.
    for (int i = 1; i <= 12; ++i) script += QStringLiteral("x = %1\n").arg(i);
    // The 300 letters have no space between them, so wrapping at words alone would not be enough
    // to fit the line on the page.
    const QString longLine = QStringLiteral("DspMes(\"") + QString(300, QLatin1Char('w')) + QStringLiteral(" end\")");
    script += longLine;
    editor.View().setPlainText(script);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("ombrix-print-test.pdf")));
    // Laid out for the printer, whose units are far smaller than the screen's.
    std::unique_ptr<QTextDocument> printed(PrintedScript(editor.View(), lineNumbers, false, &printer));
    // The resolution is in dots per inch, which makes the page 6 by 9 inches in the printer's
    // units.
    printed->setPageSize(QSizeF(printer.resolution() * 6, printer.resolution() * 9));  // narrower than the line
    printed->documentLayout()->documentSize();  // lays it out
    const QTextBlock last = printed->lastBlock();
    // Wrapping belongs to the layout and adds no blocks: still one block for a line of the script.
    QCOMPARE(printed->blockCount(), 13);
    QCOMPARE(last.text(), lineNumbers ? QStringLiteral("13  ") + longLine : longLine);
    // Numbers are padded to the width of the largest, 13, and followed by two spaces, so the text
    // starts in the same column throughout.
    QCOMPARE(printed->firstBlock().text(), lineNumbers ? QStringLiteral(" 1  x = 1") : QStringLiteral("x = 1"));
    QTextLayout* layout = last.layout();
    QVERIFY(layout->lineCount() >= 2);
    // "13  " is four characters, so cursorToX(4) is where the text begins. Positions are
    // fractions, hence the tolerance of one unit.
    if (lineNumbers)  // the second printed line starts under the text
      QVERIFY2(qAbs(layout->lineAt(1).x() - layout->lineAt(0).cursorToX(4)) < 1,
               qPrintable(QStringLiteral("%1 %2").arg(layout->lineAt(1).x()).arg(layout->lineAt(0).cursorToX(4))));
    // Up to here only the layout was checked. This prints for real, and a PDF file always starts
    // with "%PDF".
    PrintScript(editor.View(), &printer, lineNumbers);
    QVERIFY(ReadFile(printer.outputFileName()).startsWith("%PDF"));
    QFile::remove(printer.outputFileName());
  }

  void ThePrintMenuKeepsTheLineNumbersChoice() {
    {
      Editor editor;
      QAction* numbers = editor.Frame().Action(ID_FILE_PRINT_LINE_NUMBERS);
      QVERIFY(numbers->isCheckable() && !numbers->isChecked());
      numbers->trigger();
      // The window is closed and the editor destroyed at the end of the block, so the next editor
      // can know the choice only from storage.
      editor.Frame().close();
    }
    Editor again;
    QVERIFY(again.Frame().Action(ID_FILE_PRINT_LINE_NUMBERS)->isChecked());
  }

  // The click or key that closes the splash changes nothing in the editor,
  // and the main window keeps its keys; a shortcut still does its work.
  void TheSplashClosesOnAClickOrAKey_data() {
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("key");
    // The key is not used in this row; the click goes to the splash itself.
    QTest::newRow("click") << true << 0;
    QTest::newRow("letter") << false << int(Qt::Key_A);
    QTest::newRow("space") << false << int(Qt::Key_Space);
    QTest::newRow("Enter") << false << int(Qt::Key_Return);
    QTest::newRow("Esc") << false << int(Qt::Key_Escape);
  }

  void TheSplashClosesOnAClickOrAKey() {
    QFETCH(bool, click);
    QFETCH(int, key);
    Editor editor;
    Focus(editor, QStringLiteral("float x"));
    // The constructor already shows the splash; there is no call to show or exec it.
    CSplashDlg splash(&editor.Frame());
    QVERIFY(splash.isVisible());
    // It is the main window that has to be active while the splash is up. The keys below are sent
    // to its text, not to the splash.
    QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
    if (click) QTest::mouseClick(&splash, Qt::LeftButton);
    else QTest::keyClick(&editor.View(), Qt::Key(key));
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), 1);
    // The key is used up by closing the splash. Otherwise the letter, the space or the line break
    // would now be in the script.
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("float x"));
    QCOMPARE(QApplication::activeWindow(), &editor.Frame());
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(editor.Frame().findChild<FindBar*>()->isVisible());
  }

  // Unlike a plain key, a shortcut is not used up: the same Ctrl+F closes the splash and opens the
  // find bar.
  void AShortcutClosesTheSplashAndWorks() {
    Editor editor;
    Focus(editor, QStringLiteral("float x"));
    CSplashDlg splash(&editor.Frame());
    QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!splash.isVisible());
    QVERIFY(editor.Frame().findChild<FindBar*>()->isVisible());
  }
};

}  // namespace ombrix::app_test

// One program for this class alone, with its own QApplication. The moc output below belongs to the
// Q_OBJECT class in this file.
QTEST_MAIN(ombrix::app_test::HelpPrintTest)
#include "help_print_test.moc"
