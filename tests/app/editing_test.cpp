// Editing the script as in any code editor: find and replace, go to line,
// redo and select all, auto-indent, highlights, comments and zoom, all
// through the keys and the real widgets.
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "app/find_bar.h"
#include "app/resources.h"
#include "app/output_pane.h"
#include "app_test_support.h"

namespace ombrix::app_test {

namespace {

// The editor, shown and focused, holding `text` with the cursor at its start.
void Focus(Editor& editor, const QString& text) {
  // Keyboard focus and shortcuts work only in an active window, so the wait comes before any key
  // is sent. A failed check here leaves this helper alone: the calling test goes on, with the
  // failure recorded.
  editor.Frame().show();
  QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
  // Setting the whole text also empties the undo history, so an undo in a test can take back only
  // what the test itself did.
  editor.View().setPlainText(text);
  editor.View().setFocus();
  editor.View().moveCursor(QTextCursor::Start);
}

// Looks the bar up by its type anywhere below the frame. The result is null if the frame has no
// such child, and the callers use it unchecked.
FindBar* Bar(Editor& editor) { return editor.Frame().findChild<FindBar*>(); }

// Turns the view's extra selections into texts a test can compare, in the order the view holds
// them. A full-width selection marks a line without selecting characters, so it is given as "line
// " and the text of its block; another one gives the characters it covers.
QStringList HighlightedTexts(COmbrixView& view) {
  QStringList texts;
  for (const QTextEdit::ExtraSelection& selection : view.extraSelections())
    texts << (selection.format.boolProperty(QTextFormat::FullWidthSelection) ? QStringLiteral("line ") +
                                                                                   selection.cursor.block().text()
                                                                             : selection.cursor.selectedText());
  return texts;
}

}  // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data is no test itself: it
// fills the rows with which the slot of the same name is then run, once a row.
class EditingTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this before each test and each data row, not between two editors of one test.
  // That is why ZoomIsRemembered makes both its editors in one function.
  void init() { ClearUserFolders(); }

  // The text has "x =" in blocks 0 and 2 and "X =" in block 1. With case ignored a search can stop
  // at all three; with case counted only at 0 and 2. Block numbers start at 0.
  void FindGoesRoundBothWays() {
    Editor editor;
    Focus(editor, QStringLiteral("x = 1\nX = 2\nx = 3\n"));
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Bar(editor)->isVisible());
    QVERIFY(Bar(editor)->FindField()->hasFocus());
    QTest::keyClicks(Bar(editor)->FindField(), QStringLiteral("x ="));
    // Typing the text and then pressing Return must end on the first match, not on the second,
    // wherever the typing itself has moved the cursor.
    QTest::keyClick(Bar(editor)->FindField(), Qt::Key_Return);
    QCOMPARE(editor.View().textCursor().blockNumber(), 0);
    // The key goes to the field and not to the text, so this also shows that F3 works while the
    // bar has the focus.
    QTest::keyClick(Bar(editor)->FindField(), Qt::Key_F3);
    QCOMPARE(editor.View().textCursor().blockNumber(), 1);  // case does not count by default
    // The option is changed in the middle of a search, and the next search goes on from the match
    // in block 1 instead of starting over.
    Bar(editor)->MatchCase()->setChecked(true);
    QTest::keyClick(Bar(editor)->FindField(), Qt::Key_F3);
    QCOMPARE(editor.View().textCursor().blockNumber(), 2);
    QTest::keyClick(Bar(editor)->FindField(), Qt::Key_F3);
    QCOMPARE(editor.View().textCursor().blockNumber(), 0);  // round the end
    QTest::keyClick(Bar(editor)->FindField(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(editor.View().textCursor().blockNumber(), 2);  // round the start
    // A match is left selected in the text, not just reached by the cursor.
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("x ="));
    QTest::keyClick(Bar(editor)->FindField(), Qt::Key_Escape);
    QVERIFY(!Bar(editor)->isVisible());
    QVERIFY(editor.View().hasFocus());
    QTest::keyClick(&editor.View(), Qt::Key_F3);  // the bar closed, F3 still finds
    // From the match in block 2 the search wraps to block 0, with the text and options the bar had
    // when it was closed.
    QCOMPARE(editor.View().textCursor().blockNumber(), 0);
  }

  // Ctrl+F copies the selected text into the find field. The second half shows what a search
  // without a match leaves alone.
  void FindTakesTheSelection() {
    Editor editor;
    Focus(editor, QStringLiteral("float pix\npix = 1"));
    QTextCursor cursor = editor.View().textCursor();
    // "float " takes positions 0 to 5, so 6 to 9 is the "pix" of the first line.
    cursor.setPosition(6);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor.View().setTextCursor(cursor);
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(Bar(editor)->FindField()->text(), QStringLiteral("pix"));
    Bar(editor)->FindField()->setText(QStringLiteral("nothing like it"));
    // A search that finds nothing returns false and must leave the old selection in place, which
    // the next line checks.
    QVERIFY(!Bar(editor)->FindNext());
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("pix"));
  }

  // The text starts with three matches. One goes through the Return key in the replace field and
  // the other two through ReplaceAll, so both ways work on the same text in turn.
  void ReplaceOneByOneAndAll() {
    Editor editor;
    Focus(editor, QStringLiteral("a = a + a"));
    QTest::keyClick(&editor.View(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(Bar(editor)->ReplaceField()->isVisible());
    Bar(editor)->FindField()->setText(QStringLiteral("a"));
    Bar(editor)->ReplaceField()->setText(QStringLiteral("bb"));
    // Selects the first "a", because the cursor still stands at the start. Return in the replace
    // field then replaces that match.
    QVERIFY(Bar(editor)->FindNext());
    QTest::keyClick(Bar(editor)->ReplaceField(), Qt::Key_Return);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("bb = a + a"));
    // The return value is the number of replacements made by this call. "bb" holds no "a", so the
    // part already replaced is not counted again.
    QCOMPARE(Bar(editor)->ReplaceAll(), 2);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("bb = bb + bb"));
    // One undo brings back both matches of Replace All but keeps the single replacement made
    // before it, so the two are separate undo steps.
    editor.View().undo();  // Replace All is one step
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("bb = a + a"));
    // Ctrl+F on a bar opened with Ctrl+H turns it back into a plain find bar: the find field stays
    // and the replace field goes.
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Bar(editor)->FindField()->isVisible());
    QTRY_VERIFY(!Bar(editor)->ReplaceField()->isVisible());  // once the bar is laid out again
  }

  // Every match is highlighted and counted as the options say.
  void TheBarCountsAndHighlightsEveryMatch_data() {
    // The note does two jobs: it is the text the bar must show, and its first word gives the
    // number of matches the view must hold.
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<QString>("note");
    // The searched text has "pix", "pixels", "pix.red" and "Pix.blue": four matches when case is
    // ignored.
    QTest::newRow("plain, any case") << "pix" << false << false << false << "4 matches";
    QTest::newRow("match case") << "Pix" << true << false << false << "1 match";
    // "pixels" drops out. The dot ends a word, so "pix.red" and "Pix.blue" still count.
    QTest::newRow("whole words") << "pix" << false << true << false << "3 matches";
    // Case is ignored for expressions too: "Pix.blue" is the second match.
    QTest::newRow("regular expression") << "pix\\.(red|blue)" << false << false << true << "2 matches";
    QTest::newRow("nothing") << "none" << false << false << false << "No matches";
    // The group is never closed, so the expression cannot be compiled. The bar must say so instead
    // of reporting no matches.
    QTest::newRow("a wrong expression") << "pix(" << false << false << true << "Invalid expression";
    // There is no "q" in the text, so this expression could match only the empty string, which it
    // does at every position. Such empty matches must not be counted.
    QTest::newRow("an expression that matches nothing") << "q*" << false << false << true << "No matches";
  }
  // Runs one row: sets the options, enters the text, and compares the bar's note with the matches
  // the view highlights.
  void TheBarCountsAndHighlightsEveryMatch() {
    QFETCH(QString, find);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(bool, regularExpression);
    QFETCH(QString, note);
    Editor editor;
    Focus(editor, QStringLiteral("rgb pix, pixels\npix.red = 1\nPix.blue = 2"));
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = Bar(editor);
    bar->MatchCase()->setChecked(matchCase);
    bar->WholeWords()->setChecked(wholeWords);
    bar->RegularExpression()->setChecked(regularExpression);
    // The text is set last, when the options already stand, and the note is right without a search
    // having been started.
    bar->FindField()->setText(find);
    QCOMPARE(bar->Note(), note);
    // "4 matches" gives 4. "No matches" and "Invalid expression" start with a word that is no
    // number, for which toInt gives 0, so those rows expect no highlights.
    const int count = note.section(QLatin1Char(' '), 0, 0).toInt();
    QCOMPARE(editor.View().SearchMatches().size(), count);
    if (count) {
      QVERIFY(bar->FindNext());
      // Once a match is selected the note changes from the total to the place within it, such as
      // "1 of 4". It is the first match because the cursor was at the start.
      QCOMPARE(bar->Note(), QStringLiteral("1 of %1").arg(count));
    }
    // Closed, nothing stays highlighted.
    QTest::keyClick(bar->FindField(), Qt::Key_Escape);
    QVERIFY(editor.View().SearchMatches().isEmpty());
  }

  // With whole words on, the "x" of "x1" stays, so two of the three are replaced. The replacement
  // "xx" itself contains the searched text and must not be replaced again.
  void ReplaceAllSaysHowManyAndTakesTheOptions() {
    Editor editor;
    Focus(editor, QStringLiteral("x = x1 + x"));
    QTest::keyClick(&editor.View(), Qt::Key_H, Qt::ControlModifier);
    Bar(editor)->WholeWords()->setChecked(true);
    Bar(editor)->FindField()->setText(QStringLiteral("x"));
    Bar(editor)->ReplaceField()->setText(QStringLiteral("xx"));
    QCOMPARE(Bar(editor)->ReplaceAll(), 2);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("xx = x1 + xx"));
    QCOMPARE(Bar(editor)->Note(), QStringLiteral("2 replaced"));
  }

  // The bar stands right under the text, above the Output pane.
  void TheBarIsUnderTheText() {
    Editor editor;
    Focus(editor, QStringLiteral("a"));
    QTest::keyClick(&editor.View(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(Bar(editor)->isVisible());
    // The three rectangles are mapped to the frame's coordinates, since the widgets may have
    // different parents and their own positions could not be compared.
    const QRect text(editor.View().mapTo(&editor.Frame(), QPoint(0, 0)), editor.View().size());
    const QRect bar(Bar(editor)->mapTo(&editor.Frame(), QPoint(0, 0)), Bar(editor)->size());
    const QRect output(editor.Frame().Output()->mapTo(&editor.Frame(), QPoint(0, 0)), editor.Frame().Output()->size());
    // QRect's bottom is its last row of pixels, top + height - 1, so a bar with no gap above it
    // starts at bottom + 1.
    QCOMPARE(bar.top(), text.bottom() + 1);
    QVERIFY(bar.bottom() < output.top());
  }

  // The dialog is modal, so the key click returns only when it is closed. What is to happen in the
  // dialog must therefore be queued first; the timer fires inside the dialog's own event loop.
  void GoToLine() {
    Editor editor;
    Focus(editor, QStringLiteral("one\ntwo\nthree\nfour"));
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // The dialog counts lines from 1 and opens at the cursor's line, here the first. Its upper
      // limit is the number of lines.
      QCOMPARE(dialog->intValue(), 1);
      QCOMPARE(dialog->findChild<QSpinBox*>()->maximum(), 4);
      QCOMPARE(dialog->minimumSize(), dialog->maximumSize());  // nothing to maximise
      dialog->setIntValue(3);
      dialog->accept();
    });
    QTest::keyClick(&editor.View(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(editor.View().textCursor().block().text(), QStringLiteral("three"));
    // Closing the dialog must give the focus back to the text, so that typing goes on at the line
    // reached.
    QCOMPARE(editor.Frame().focusWidget(), &editor.View());
  }

  // Undo and Select All go through the frame's commands, and redo through Ctrl+Y. The redo command
  // must be enabled only while there is something to redo.
  void RedoAndSelectAllAreEditCommands() {
    Editor editor;
    Focus(editor, QString());
    QTest::keyClicks(&editor.View(), QStringLiteral("abc"));
    QVERIFY(!editor.Frame().Action(ID_EDIT_REDO)->isEnabled());
    // The three letters were typed without a pause or a move, so one undo takes them all back.
    editor.Trigger(ID_EDIT_UNDO);
    QCOMPARE(editor.View().toPlainText(), QString());
    QVERIFY(editor.Frame().Action(ID_EDIT_REDO)->isEnabled());
    QTest::keyClick(&editor.View(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("abc"));
    editor.Trigger(ID_EDIT_SELECT_ALL);
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("abc"));
  }

  // The second line is indented with three spaces and a tab. The new line must repeat exactly
  // these characters, not a run of spaces of the same width.
  void ANewLineKeepsTheIndent() {
    Editor editor;
    Focus(editor, QStringLiteral("For y=0 to 9\n   \tx = y"));
    editor.View().moveCursor(QTextCursor::End);
    QTest::keyClick(&editor.View(), Qt::Key_Return);
    QTest::keyClicks(&editor.View(), QStringLiteral("z = 1"));
    // Shift+Return is to start an indented line just as Return does.
    QTest::keyClick(&editor.View(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("For y=0 to 9\n   \tx = y\n   \tz = 1\n   \t"));
    // The first undo takes back the last line break with its indent, the second the typed "z = 1".
    // A line break and the indent that follows it are thus one step.
    editor.View().undo();
    editor.View().undo();
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("For y=0 to 9\n   \tx = y\n   \t"));
  }

  // The current line, and a bracket beside the cursor with its partner;
  // brackets in strings and comments do not count.
  void HighlightsFollowTheCursor_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("highlighted");
    // Counted from 0, the outer brackets stand at 7 and 19, the square ones at 16 and 18, and the
    // one in the comment at 23.
    const QString line = QStringLiteral("x = Min((a+1), b[2]) ' (");
    QTest::newRow("no bracket") << line << 1 << QStringList({"line " + line});
    QTest::newRow("before an opening one") << line << 7 << QStringList({"line " + line, "(", ")"});
    // Position 20 is just behind the bracket at 19. The bracket beside the cursor comes first and
    // its partner second, so the order is turned round here.
    QTest::newRow("after a closing one") << line << 20 << QStringList({"line " + line, ")", "("});
    QTest::newRow("square brackets") << line << 16 << QStringList({"line " + line, "[", "]"});
    QTest::newRow("in the comment") << line << 23 << QStringList({"line " + line});
    // The outer brackets are at 6 and 10 and the quoted one at 8. From 6 the search for the
    // partner must skip the quoted one, or it would miscount the depth.
    const QString text = QStringLiteral("DspMes(\"(\")");
    QTest::newRow("in a string") << text << 8 << QStringList({"line " + text});
    QTest::newRow("around a string") << text << 6 << QStringList({"line " + text, "(", ")"});
  }

  void HighlightsFollowTheCursor() {
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(QStringList, highlighted);
    Editor editor;
    Focus(editor, QStringLiteral("first\n") + line);
    QTextCursor cursor = editor.View().textCursor();
    // "first" and its line break take six characters. The extra line also shows that the
    // highlighted line is the cursor's and not simply the first.
    cursor.setPosition(6 + position);
    editor.View().setTextCursor(cursor);
    QCOMPARE(HighlightedTexts(editor.View()), highlighted);
  }

  // The selection mixes an indented line, an empty one, a line that is a comment already and a
  // plain one. The same key must add the marks and then take exactly those away.
  void CommentsGoInAndOut() {
    Editor editor;
    Focus(editor, QStringLiteral("  x = 1\n\n' y = 2\nz = 3"));
    editor.View().selectAll();
    QTest::keyClick(&editor.View(), Qt::Key_Slash, Qt::ControlModifier);
    // The mark goes behind the indent, the empty line gets none, and the old comment gets a second
    // one. Thanks to that second mark the next press gives back the old comment instead of
    // uncommenting it.
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("  'x = 1\n\n'' y = 2\n'z = 3"));
    QTest::keyClick(&editor.View(), Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("  x = 1\n\n' y = 2\nz = 3"));
    editor.View().moveCursor(QTextCursor::End);  // no selection: the cursor's line
    QTest::keyClick(&editor.View(), Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("  x = 1\n\n' y = 2\n'z = 3"));
    editor.View().undo();
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("  x = 1\n\n' y = 2\nz = 3"));
  }

  void ZoomIsRemembered() {
    // Kept outside the inner block, because the second editor is compared with the size the first
    // one started with.
    qreal normal = 0;
    {
      Editor editor;
      Focus(editor, QStringLiteral("x"));
      normal = editor.View().font().pointSizeF();
      // Plus and Equal both zoom in, as the two share a key on many keyboards. A step is one
      // point.
      QTest::keyClick(&editor.View(), Qt::Key_Plus, Qt::ControlModifier);
      QTest::keyClick(&editor.View(), Qt::Key_Equal, Qt::ControlModifier);
      QCOMPARE(editor.View().font().pointSizeF(), normal + 2);
      // An angle of -120 is one notch of a usual wheel, turned down. With Ctrl held it takes one
      // step back, from +2 to +1.
      QWheelEvent wheel(QPointF(10, 10), editor.View().mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(editor.View().viewport(), &wheel);
      QCOMPARE(editor.View().font().pointSizeF(), normal + 1);
      QTest::keyClick(&editor.View(), Qt::Key_Minus, Qt::ControlModifier);
      QTest::keyClick(&editor.View(), Qt::Key_Minus, Qt::ControlModifier);
      // Two more steps down from +1 give -1, so the value to be remembered is neither the default
      // nor positive.
      QCOMPARE(editor.View().ZoomSteps(), -1);
      editor.Frame().close();
    }
    // The first editor is closed and destroyed by now, so the zoom can only come from what it
    // stored.
    Editor again;
    QCOMPARE(again.View().ZoomSteps(), -1);
    QCOMPARE(again.View().font().pointSizeF(), normal - 1);
    again.Trigger(ID_VIEW_ZOOM_RESET);
    QCOMPARE(again.View().font().pointSizeF(), normal);
  }
};

}  // namespace ombrix::app_test

QTEST_MAIN(ombrix::app_test::EditingTest)
#include "editing_test.moc"
