// Running from the editor as an IDE does: Run turning into Stop, the status
// bar, the Output pane, the message boxes' icons, "Messages in boxes" and the
// script's arguments.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QInputDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "app/output_pane.h"
#include "platform/qt/preview_window.h"
#include "platform/qt/progress_dialog.h"
#include "app/resources.h"
#include "app/run_controller.h"
#include "app_test_support.h"
#include "engine/run_state.h"

namespace ombrix::app_test {

namespace {

// The first QLabel of the status bar. The running time, the end of a run and the line of an error
// are all read from it.
QLabel* StatusPane(CMainFrame& frame) { return frame.statusBar()->findChild<QLabel*>(); }

// Calls `check` once, from inside the run, as soon as it is going.
void DuringTheRun(Editor& editor, std::function<void()> check) {
  // A child of the frame, so a timer that never sees a run goes with the editor.
  auto* poll = new QTimer(&editor.Frame());
  QObject::connect(poll, &QTimer::timeout, [poll, check] {
    if (!RunningFlag) return;
    poll->deleteLater();
    // `check` may turn the event loop itself, as the 150 ms wait in RunTurnsIntoStop does; a timer
    // still going could enter it a second time.
    poll->stop();
    check();
  });
  poll->start(1);
}

// The visible top-level window of class Window, if there is one.
template <class Window>
Window* FindTopLevel() {
  // Hidden windows are passed over, so a result means that the user could see the window at this
  // moment.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// Does nothing but take time: the fifty million rounds are there to outlast the checks and the key
// that stops the run.
const char* const kLongLoop = "float i\nFor i=0 to 50000000\nNext i\n";

}  // namespace

class RunOutputTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void init() { ClearUserFolders(); }

  void ARunTimeErrorNamesItsLineInTheStatusBar() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float a[2]\nDspMes(\"x\")\na[5] = 1\nfloat b"));
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, QStringList({"x", "Error: Out of array space"}));
    QCOMPARE(editor.Platform().icons, QList({QMessageBox::Information, QMessageBox::Warning}));
    QCOMPARE(StatusPane(editor.Frame())->text(), QStringLiteral("Line 3: Error: Out of array space"));
    // QTextCursor gives a line end inside a selection as a paragraph separator, not as a line
    // feed.
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("a[5] = 1") + QChar::ParagraphSeparator);
  }

  void TheNormalEndTellsTheTime() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float x"));
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(editor.Platform().messages.isEmpty());
    // Only the start is compared, since the time differs from run to run.
    QVERIFY2(StatusPane(editor.Frame())->text().startsWith(QStringLiteral("Done in ")),
             qPrintable(StatusPane(editor.Frame())->text()));
  }

  // While the run goes, Run is Stop (menu and toolbar share the action),
  // Escape stops too, and the status bar counts the time.
  void RunTurnsIntoStop_data() {
    QTest::addColumn<int>("key");
    // Key and modifiers travel as one int, so a single column serves both rows; the test takes
    // them apart again with fromCombined().
    QTest::newRow("Ctrl+R") << (Qt::CTRL | Qt::Key_R).toCombined();
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }

  void RunTurnsIntoStop() {
    QFETCH(int, key);
    Editor editor;
    editor.Frame().show();
    QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
    editor.View().setFocus();
    editor.View().setPlainText(QString::fromLatin1(kLongLoop));
    QAction* run = editor.Frame().Action(ID_EXECUTE_RUN);
    const QString runText = run->text();
    QString textDuring, tipDuring, statusDuring;
    DuringTheRun(editor, [&] {
      textDuring = run->text();
      tipDuring = run->toolTip();
      // Until the clock shows; the status is checked below, after the stop.
      static_cast<void>(QTest::qWaitFor(
          [&] { return StatusPane(editor.Frame())->text().startsWith(QStringLiteral("Running... ")); }, 5000));
      statusDuring = StatusPane(editor.Frame())->text();
      const QKeyCombination combination = QKeyCombination::fromCombined(key);
      QTest::keyClick(&editor.View(), combination.key(), combination.keyboardModifiers());
    });
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(textDuring, QStringLiteral("Stop\tCtrl+R"));
    QCOMPARE(tipDuring, QStringLiteral("Stop script"));
    QVERIFY2(statusDuring.startsWith(QStringLiteral("Running... ")), qPrintable(statusDuring));
    QVERIFY2(statusDuring.endsWith(QStringLiteral(" s")), qPrintable(statusDuring));
    // The stop the user asked for needs no box; the status bar says where it was.
    QCOMPARE(editor.Platform().messages, QStringList{});
    QVERIFY2(StatusPane(editor.Frame())->text().startsWith(QStringLiteral("Stopped at line ")),
             qPrintable(StatusPane(editor.Frame())->text()));
    QCOMPARE(run->text(), runText);
    QCOMPARE(run->toolTip(), QStringLiteral("Run script"));
    QCOMPARE(run->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_R)});
  }

  // The progress dialog takes the focus when it opens; the keys that stop
  // the run still work there, and from a preview too.
  void TheStopKeysWorkFromTheRunsWindows_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("preview");
    QTest::newRow("Ctrl+R in the progress dialog") << (Qt::CTRL | Qt::Key_R).toCombined() << false;
    QTest::newRow("Esc in the progress dialog") << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc in a preview") << int(Qt::Key_Escape) << true;
  }

  void TheStopKeysWorkFromTheRunsWindows() {
    QFETCH(int, key);
    QFETCH(bool, preview);
    Editor editor;
    editor.Frame().show();
    QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
    editor.View().setPlainText(QStringLiteral(
        "devcon img\nfloat i\nimg = CreateImage(8, 8, 24)\nPreview(img, \"p\", 10, 10)\n"
        "For i=0 to 200000\n  DspWhile(\"Working\", 1)\nNext i\n"));
    // From a drain of the run, once the window is there.
    QString activeWindow;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* window = preview ? static_cast<QWidget*>(FindTopLevel<PreviewWindow>())
                                : static_cast<QWidget*>(FindTopLevel<ProgressDialog>());
      if (!RunningFlag || !window || !activeWindow.isEmpty()) return;
      window->activateWindow();
      if (!QTest::qWaitForWindowActive(window)) return;
      activeWindow = window->windowTitle();
      const QKeyCombination combination = QKeyCombination::fromCombined(key);
      QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
    });
    poll.start(5);
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(!activeWindow.isEmpty());
    QCOMPARE(editor.Platform().messages, QStringList{});
    QVERIFY(!RunningFlag);
    // Once the run is over, Esc is no command.
    QCOMPARE(editor.Frame().Action(ID_EXECUTE_RUN)->shortcutContext(), Qt::WindowShortcut);
  }

  void TheOutputPaneLogsEachRun() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float a[2]\nDspMes(\"first \", 1.5)\na[7] = 1\nDspMes(a[0])"));
    editor.Trigger(ID_EXECUTE_RUN);
    const QStringList lines = editor.Frame().Output()->Text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Running Untitled"));
    QCOMPARE(lines[1], QStringLiteral("first 1.5"));
    QCOMPARE(lines[2], QStringLiteral("Line 3: Error: Out of array space"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Done in \\d+\\.\\d\\d s$")).match(lines[3]).hasMatch(),
             qPrintable(lines[3]));

    // The error's entry selects its line.
    editor.View().moveCursor(QTextCursor::Start);
    QTextBrowser* log = editor.Frame().Output()->Log();
    const QString html = log->toHtml();
    QVERIFY(html.contains(QStringLiteral("href=\"line:3\"")));
    emit log->anchorClicked(QUrl(QStringLiteral("line:3")));
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("a[7] = 1") + QChar::ParagraphSeparator);

    // Texts show as they are, whatever they hold.
    editor.View().setPlainText(
        QStringLiteral("DspMes(\"<b>\")\nDspMes(\"R   G -> x & y\")\nDspMes(\"2 < 3\")\nDspMes(\"&gt;\")"));
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY2(editor.Frame().Output()->Text().contains(
                 QStringLiteral("\nRunning Untitled\n<b>\nR   G -> x & y\n2 < 3\n&gt;\nEnd\nDone in ")),
             qPrintable(editor.Frame().Output()->Text()));
  }

  // Each Run lists the checker's warnings of the text it runs, each a link
  // to its line.
  void TheOutputPaneListsTheWarningsAtEachRun() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float x\nx = 1 +\nDspMes(x)"));
    editor.Trigger(ID_EXECUTE_RUN);
    const QStringList lines = editor.Frame().Output()->Text().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(1), QStringLiteral("Line 2, column 7: operator + without its operand: it is dropped [missing-operand]"));
    QCOMPARE(lines.value(2), QStringLiteral("1"));
    editor.View().moveCursor(QTextCursor::Start);
    emit editor.Frame().Output()->Log()->anchorClicked(QUrl(QStringLiteral("line:2")));
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("x = 1 +") + QChar::ParagraphSeparator);
  }

  // The run's time leaves out the boxes it waited on, as the status bar's
  // running time does: the clock is the test's, and only the boxes move it.
  void TheRunsTimeLeavesOutTheBoxes() {
    Editor editor;
    qint64 now = 0;
    editor.Frame().Runner()->Clock().SetSource([&now] { return now; });
    editor.Platform().whileShown = [&now] { now += 2500; };
    editor.View().setPlainText(QStringLiteral("DspMes(\"a\")\nDspMes(\"b\")"));
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(StatusPane(editor.Frame())->text(), QStringLiteral("Done in 0.00 s"));
    QVERIFY2(editor.Frame().Output()->Text().endsWith(QStringLiteral("End\nDone in 0.00 s (waiting 5.00 s)")),
             qPrintable(editor.Frame().Output()->Text()));
  }

  void TheOutputPaneIsAViewCommand() {
    Editor editor;
    editor.Frame().show();
    QAction* toggle = editor.Frame().Action(ID_VIEW_OUTPUT);
    QVERIFY(toggle->isCheckable());
    QVERIFY(editor.Frame().Output()->isVisible());
    toggle->trigger();
    QVERIFY(!editor.Frame().Output()->isVisible());
    toggle->trigger();
    QVERIFY(editor.Frame().Output()->isVisible());
  }

  // Without boxes the run neither shows nor waits; the texts reach the pane,
  // which comes up if it was hidden. The choice is remembered.
  void MessagesWithoutBoxes() {
    {
      Editor editor;
      editor.Frame().show();
      QAction* boxes = editor.Frame().Action(ID_EXECUTE_MESSAGE_BOXES);
      QVERIFY(boxes->isChecked());
      boxes->trigger();
      // Hides the pane, so that finding it visible after the run proves the run brought it up.
      editor.Frame().Action(ID_VIEW_OUTPUT)->trigger();
      editor.View().setPlainText(QStringLiteral("DspMes(\"one\")\nDspMes(\"two\")\nfloat a[1]\na[3]=0"));
      editor.Trigger(ID_EXECUTE_RUN);
      // one and two raise no box, but the error still does. The pane gets all three, with the line
      // number 4 before the error.
      QCOMPARE(editor.Platform().messages, QStringList{"Error: Out of array space"});
      QVERIFY(editor.Frame().Output()->isVisible());
      QVERIFY(editor.Frame().Output()->Text().contains(QStringLiteral("one\ntwo\nLine 4: Error: Out of array space")));
      // Closed inside the block, so the second editor can know the choice only from what was
      // stored.
      editor.Frame().close();
    }
    Editor again;
    QVERIFY(!again.Frame().Action(ID_EXECUTE_MESSAGE_BOXES)->isChecked());
  }

  // ClArg[0] is the script's own path; the rest come from Execute >
  // Arguments, kept for each script file.
  void ArgumentsBelongToTheScript() {
    const QString first = folder_.filePath(QStringLiteral("first.bas"));
    const QString second = folder_.filePath(QStringLiteral("second.bas"));
    const QByteArray script = "DspMes(ClNum, \"|\", ClArg[0], \"|\", ClArg[1], \"|\", ClArg[2])";
    WriteFile(first, BasBytes(script));
    WriteFile(second, BasBytes("DspMes(ClNum, \"|\", ClArg[0])"));
    {
      Editor editor;
      QVERIFY(editor.Frame().LoadFile(first));
      // Queued before the command, so that it fires while the dialog is up and the command has not
      // yet returned. The checks in it end just the lambda when they fail.
      QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->textValue(), QString());
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());  // nothing to maximise
        // The quotes hold the blank together: the line gives two arguments, in.bmp and out
        // file.bmp.
        dialog->setTextValue(QStringLiteral("in.bmp \"out file.bmp\""));
        dialog->accept();
      });
      editor.Trigger(ID_EXECUTE_ARGUMENTS);
      editor.Trigger(ID_EXECUTE_RUN);
      QVERIFY(editor.Frame().LoadFile(second));
      editor.Trigger(ID_EXECUTE_RUN);
      // ClNum counts ClArg[0] too, so two arguments give 3. The second script gives 1, which shows
      // that the arguments of the first did not carry over.
      QCOMPARE(editor.Platform().messages,
               QStringList({"3|" + first + "|in.bmp|out file.bmp", "1|" + second}));
    }
    Editor again;
    QVERIFY(again.Frame().LoadFile(first));
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->textValue(), QStringLiteral("in.bmp \"out file.bmp\""));
      // Cancelling must leave the stored arguments alone; the run after it still receives both.
      dialog->reject();
    });
    again.Trigger(ID_EXECUTE_ARGUMENTS);
    again.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(again.Platform().messages, QStringList({"3|" + first + "|in.bmp|out file.bmp"}));
  }

  // The example `make run` opens shows its input and result as it runs, and
  // names the file it wrote.
  void TheMainJobShowsItsWork() {
    QTemporaryDir folder;
    // OMBRIX_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at
    // compile time.
    const QString examples = QStringLiteral(OMBRIX_SOURCE_DIR "/examples/");
    QVERIFY(QFile::copy(examples + "negative.bas", folder.filePath("negative.bas")));
    QVERIFY(QFile::copy(examples + "sample.bmp", folder.filePath("input.bmp")));
    // The current folder belongs to the whole process and the script is given relative names, so
    // it is changed for the run and noted here to be put back.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(QStringLiteral("negative.bas")));
    editor.Frame().Arguments().SetForSession(editor.Doc().PathName(), {"input.bmp", "negative.bmp"});
    QSet<QString> previews;
    // The previews are up only while the run goes, so their titles are gathered from inside it.
    // The set takes in a window seen more than once without counting it twice.
    editor.Platform().whileShown = [&] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<PreviewWindow*>(window) && window->isVisible()) previews << window->windowTitle();
    };
    editor.Trigger(ID_EXECUTE_RUN);
    // The name is relative, so this must be asked before the folder is changed back; the
    // comparisons wait until after that, since a failing one returns at once.
    const bool written = QFile::exists(QStringLiteral("negative.bmp"));
    QDir::setCurrent(previous);
    QCOMPARE(editor.Platform().messages, QStringList{"Wrote negative.bmp"});
    QVERIFY(written);
    QCOMPARE(previews, QSet<QString>({"Input", "Negative"}));
  }

  void ArgumentLinesSplitAndJoin_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << QStringList({"a", "b.bmp"});
    QTest::newRow("blanks") << QStringList({"my file.bmp", "x"});
    // Quotes within an argument and the backslashes of a path are the hard cases, as the quote is
    // also what holds an argument with blanks together.
    QTest::newRow("quotes") << QStringList({"say \"hi\"", "C:\\IMG\\a.bmp"});
  }

  void ArgumentLinesSplitAndJoin() {
    QFETCH(QStringList, arguments);
    // Checks the round trip alone: joining may write the line in any form that splits back into
    // the same list.
    QCOMPARE(SplitArguments(JoinArguments(arguments)), arguments);
  }
};

}  // namespace ombrix::app_test

QTEST_MAIN(ombrix::app_test::RunOutputTest)
#include "run_output_test.moc"
