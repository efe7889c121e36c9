// Help while typing: completion from the keyword table and the script's own
// names, call tips, the left-to-right grouping on hover, and the warning for
// names that begin with a keyword.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include "app/grouping.h"
#include "app/script_assist.h"
#include "app/script_words.h"
#include "app/template_script.h"
#include "app_test_support.h"
#include "compiler/keywords.h"
#include "compiler/signature.h"

namespace ombrix::app_test {

namespace {

// Puts `text` in a shown, active editor with the cursor at its end, so that typed keys go there
// and continue the text. The cursor is moved last because setPlainText leaves it at the start.
void Focus(Editor& editor, const QString& text) {
  editor.Frame().show();
  QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
  editor.View().setPlainText(text);
  editor.View().setFocus();
  editor.View().moveCursor(QTextCursor::End);
}

QAbstractItemView* Popup(Editor& editor) { return editor.View().Assist()->Completer()->popup(); }

// A completer gives only the completion of its current row, so the rows are made current one after
// the other; the last one stays current.
QStringList Offered(Editor& editor) {
  QStringList words;
  QCompleter* completer = editor.View().Assist()->Completer();
  for (int i = 0; i < completer->completionCount(); ++i) {
    completer->setCurrentRow(i);
    words << completer->currentCompletion();
  }
  return words;
}

// The hover text over the middle of line `line` (0-based).
QString HoverOver(Editor& editor, int line, int column) {
  QTextCursor cursor(editor.View().document()->findBlockByNumber(line));
  cursor.setPosition(cursor.position() + column);
  // Two pixels to the right of the cursor's position, so that the point lies over the character
  // after it rather than on the boundary.
  const QPoint point = editor.View().cursorRect(cursor).center() + QPoint(2, 0);
  // The rectangle is in viewport coordinates, but the event goes to the view itself, so the point
  // is mapped to the view first.
  QHelpEvent help(QEvent::ToolTip, editor.View().viewport()->mapTo(&editor.View(), point),
                  editor.View().viewport()->mapToGlobal(point));
  // sendEvent returns once the event has been handled, so the tip can be read straight away.
  QApplication::sendEvent(&editor.View(), &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with
// "_data" exists. init and cleanup run around each of these runs, and a test that needs an editor
// builds its own, so the tests do not depend on their order.
class AssistTest : public QObject {
  Q_OBJECT

 private slots:
  // Nothing that one test stores in the user folders reaches the next.
  void init() { ClearUserFolders(); }
  // The tool tip belongs to the application, not to an editor, and would outlive a test that ends
  // with one showing.
  void cleanup() { QToolTip::hideText(); }

  // An empty second column means that there is no grouping to show. Otherwise brackets go around
  // each operation but the last: a+b*c-d groups a+b, then that times c, and leaves "-d" outside.
  void GroupingIsLeftToRight_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the rule") << "x = 1+2*3" << "x = (1+2)*3";
    // The result is rebuilt without the blanks inside the expression and without the comment,
    // whose own operators must not count.
    QTest::newRow("blanks do not matter") << "x=1 + 2 * 3 ' a+b*c" << "x = (1+2)*3";
    QTest::newRow("a longer chain") << "x = a+b*c-d" << "x = ((a+b)*c)-d";
    QTest::newRow("one operator") << "x = 1+2" << "";
    QTest::newRow("already bracketed") << "if((a=8) |(b=4))" << "";
    QTest::newRow("in a call") << "x = Min(a+b*c, 2)" << "x = Min((a+b)*c, 2)";
    QTest::newRow("statement arguments") << "DspMes(1+2*3)" << "DspMes((1+2)*3)";
    QTest::newRow("an index") << "z = a[i+1*2]" << "z = a[(i+1)*2]";
    QTest::newRow("a leading minus") << "y = -a+b*c" << "y = (-a+b)*c";
    // A comparison has no lower rank than arithmetic: a+1 comes first, then <=b, and the result is
    // multiplied by 2.
    QTest::newRow("comparisons") << "if(a+1<=b*2)" << "if(((a+1)<=b)*2)";
    // The limit holds a single operator, so there is nothing to bracket.
    QTest::newRow("FOR") << "For y=0 to Ibmp.Height-1" << "";
    QTest::newRow("in a string") << "DspMes(\"1+2*3\")" << "";
    QTest::newRow("in the comment") << "x = 1 ' 1+2*3" << "";
  }

  void GroupingIsLeftToRight() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(LeftToRightGrouping(line), shown);
  }

  // The second column is the keyword the word would be read as, empty where no warning is due. A
  // word that is a whole keyword gets none, whatever its case.
  void NamesThatBeginWithAKeyword_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("keyword");
    QTest::newRow("Format is FOR") << "Format" << "FOR";
    QTest::newRow("Sinus is SIN") << "Sinus" << "SIN";
    QTest::newRow("a type") << "Floater" << "FLOAT";
    QTest::newRow("a keyword itself") << "Endif" << "";
    QTest::newRow("in other letters") << "GETPIXELVAL" << "";
    QTest::newRow("an ordinary name") << "inpFile" << "";
    QTest::newRow("a member") << "Widths" << "";
    QTest::newRow("an added word is a whole word") << "Value" << "";
  }

  void NamesThatBeginWithAKeyword() {
    QFETCH(QString, word);
    QFETCH(QString, keyword);
    const Keyword* found = KeywordBegunWith(word);
    // No keyword found compares as an empty string, and upper case makes the check independent of
    // how the table spells its names.
    QCOMPARE(found ? QString::fromLatin1(found->name).toUpper() : QString(), keyword);
  }

  // No shipped script gets a false warning.
  void TheExamplesAndTheTemplateHaveNoSuchNames() {
    QStringList texts{TemplateScript()};
    const QDir examples(QStringLiteral(OMBRIX_SOURCE_DIR "/examples"));
    for (const QString& name : examples.entryList({"*.bas"})) texts << QString::fromLatin1(ReadFile(examples.filePath(name)));
    // A missing or empty examples folder would leave only the template and let the test pass with
    // little checked.
    QVERIFY(texts.size() > 5);
    Editor editor;
    for (const QString& text : texts) {
      editor.View().setPlainText(text);
      for (QTextBlock block = editor.View().document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
          QVERIFY2(range.format.underlineStyle() != QTextCharFormat::WaveUnderline,
                   qPrintable(block.text().mid(range.start, range.length)));
    }
  }

  // Called names only: a variable is looked up before the keywords.
  void AWarnedNameIsUnderlinedAndExplained() {
    // Only the first two of the five lines may be marked. The others use the name without a
    // bracket, inside a string, in a comment and after a dot.
    Editor editor;
    Focus(editor, QStringLiteral("FUNCTION Format (x)\nFormat(2)\nx = Format\nDspMes(\"Format(\") ' Format(\ny = p.Format()"));
    const QTextBlock second = editor.View().document()->findBlockByNumber(1);
    QList<QString> underlined;
    for (QTextBlock block = editor.View().document()->begin(); block.isValid(); block = block.next())
      for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
          underlined << QStringLiteral("%1:%2").arg(block.blockNumber()).arg(block.text().mid(range.start, range.length));
    // Each entry is the 0-based line and the underlined text, so the extent of the underline is
    // checked as well as its place.
    QCOMPARE(underlined, QList<QString>({"0:Format", "1:Format"}));
    QCOMPARE(HoverOver(editor, 1, 2),
             QStringLiteral("Warning: 'Format' begins with the keyword FOR, so 'Format(' is read as FOR. "
                            "Give it a name that does not begin with a keyword."));
    // The warning only explains; the line keeps its text.
    QCOMPARE(second.text(), QStringLiteral("Format(2)"));
  }

  void HoverShowsTheGrouping() {
    Editor editor;
    Focus(editor, QStringLiteral("float x\nx = 1+2*3\nx = 1"));
    // Column 5 is the "+" in the middle of the expression, yet the tip shows the whole statement.
    QCOMPARE(HoverOver(editor, 1, 5), QStringLiteral("Read from left to right: x = (1+2)*3"));
    HoverOver(editor, 2, 2);
    // The tip of the line before is still up when the last line, which has no operators, is
    // hovered. It may take a moment to go, so the check is repeated.
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void CompletionOffersTheTableAndTheScriptsNames() {
    Editor editor;
    // The script declares one variable and one function that begin like the DSP built-ins, so one
    // prefix must find names from both sources.
    Focus(editor, QStringLiteral("float dspCount, total[3]\nFUNCTION Dspx(value)\n"));
    QTest::keyClicks(&editor.View(), QStringLiteral("Ds"));
    QVERIFY(!Popup(editor)->isVisible());  // two letters are not enough
    QTest::keyClicks(&editor.View(), QStringLiteral("p"));
    QVERIFY(Popup(editor)->isVisible());
    // Script names and keywords form one list, sorted without regard to case: c, m, w, x after
    // "dsp".
    QCOMPARE(Offered(editor), QStringList({"dspCount", "DspMes", "DspWhile", "Dspx"}));
    QTest::keyClicks(&editor.View(), QStringLiteral("w"));
    QCOMPARE(Offered(editor), QStringList({"DspWhile"}));
    // The key goes to the popup, where Return accepts the word in place of the typed "Dspw" and
    // adds no line.
    QTest::keyClick(Popup(editor), Qt::Key_Return);
    QCOMPARE(editor.View().document()->lastBlock().text(), QStringLiteral("DspWhile"));
    QVERIFY(!Popup(editor)->isVisible());

    // With the popup closed, the same key sent to the editor starts a new line.
    QTest::keyClick(&editor.View(), Qt::Key_Return);
    QTest::keyClicks(&editor.View(), QStringLiteral("x = to"));
    // "to" is too short to open the popup by itself; Ctrl+Space asks for it at any length.
    QTest::keyClick(&editor.View(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(Offered(editor), QStringList({"total"}));
    // Tab accepts a word as Return does.
    QTest::keyClick(Popup(editor), Qt::Key_Tab);
    QCOMPARE(editor.View().document()->lastBlock().text(), QStringLiteral("x = total"));
  }

  // A word is completed as the script already spells it, else as the
  // reference does.
  void CompletionFollowsTheScriptsSpelling_data() {
    // Every row types the same small letters, "pix = getpixe", so the case of the completed word
    // can come only from the script or the reference.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("completed");
    QTest::newRow("the reference's") << "rgb pix\n" << "pix = GetPixel";
    QTest::newRow("the script's capitals") << "rgb pix\npix = GETPIXEL(img, 0, 0)\n" << "pix = GETPIXEL";
    QTest::newRow("the script's small letters") << "rgb pix\npix = getpixel(img, 0, 0)\n" << "pix = getpixel";
    QTest::newRow("not from a comment") << "rgb pix ' getpixel\n" << "pix = GetPixel";
  }
  void CompletionFollowsTheScriptsSpelling() {
    QFETCH(QString, script);
    QFETCH(QString, completed);
    Editor editor;
    Focus(editor, script);
    QTest::keyClicks(&editor.View(), QStringLiteral("pix = getpixe"));
    QTRY_VERIFY(Popup(editor)->isVisible());
    // No row is picked here, so the expected word must be the one Return takes by default.
    QTest::keyClick(Popup(editor), Qt::Key_Return);
    QCOMPARE(editor.View().document()->lastBlock().text(), completed);
  }

  void MembersAreCompletedAfterADot() {
    Editor editor;
    // "Wi" after the dot must offer the member alone, without keywords or script names.
    Focus(editor, QStringLiteral("devcon img\nx = img.Wi"));
    QTest::keyClick(&editor.View(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(Offered(editor), QStringList({"Width"}));
    // Escape closes the popup and leaves the typed letters as they were.
    QTest::keyClick(Popup(editor), Qt::Key_Escape);
    QVERIFY(!Popup(editor)->isVisible());
    QCOMPARE(editor.View().document()->lastBlock().text(), QStringLiteral("x = img.Wi"));
  }

  void NothingIsCompletedInStringsOrComments() {
    Editor editor;
    // The string is left open as it would be while typing. "Dspm" is long enough to offer DspMes,
    // so only its place in a string keeps the popup shut.
    Focus(editor, QStringLiteral("DspMes(\"Dsp"));
    QTest::keyClicks(&editor.View(), QStringLiteral("m"));
    QVERIFY(!Popup(editor)->isVisible());
    editor.View().setPlainText(QStringLiteral("' Dsp"));
    editor.View().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor.View(), QStringLiteral("m"));
    QVERIFY(!Popup(editor)->isVisible());
  }

  void ACallTipShowsTheBuiltinsValues() {
    Editor editor;
    Focus(editor, QStringLiteral("rgb pix\ndevcon img\n"));
    QTest::keyClicks(&editor.View(), QStringLiteral("pix = GetPixel("));
    // Typing the name may have opened the completion popup, which would take the keys meant for
    // the editor.
    if (Popup(editor)->isVisible()) QTest::keyClick(Popup(editor), Qt::Key_Escape);
    // The expected text comes from the compiler's own signature, so the test follows a change
    // there; the check after it pins the beginning.
    const QString tip = QString::fromStdString(CallTip(*BuiltinNamed(QStringLiteral("GETPIXEL"))));
    QVERIFY(tip.startsWith(QStringLiteral("GETPIXEL(DEVCON image")));
    // The value the cursor is at is in bold.
    const auto shown = [] { return QToolTip::isVisible() ? QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText() : QString(); };
    QTRY_COMPARE(shown(), tip);
    QVERIFY(QToolTip::text().contains(QStringLiteral("(<b>DEVCON image</b>,")));
    // Inside the inner call its own tip replaces the outer one.
    QTest::keyClicks(&editor.View(), QStringLiteral("img, Min(1"));
    QTRY_VERIFY(shown().startsWith(QStringLiteral("MIN(")));
    // Closing Min brings the outer tip back. The comma within Min does not count, so the cursor is
    // at the third value, y.
    QTest::keyClicks(&editor.View(), QStringLiteral(", 2), 0"));
    QTRY_COMPARE(shown(), tip);
    QVERIFY(QToolTip::text().contains(QStringLiteral(", <b>FLOAT y</b>)")));
    // The bracket that ends the call takes the tip away.
    QTest::keyClicks(&editor.View(), QStringLiteral(")"));
    QTRY_VERIFY(!QToolTip::isVisible());
  }
};

}  // namespace ombrix::app_test

// Supplies main with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(ombrix::app_test::AssistTest)
#include "assist_test.moc"
