// Live mode through the editor's widgets: edits and parameter changes run the
// script again, the results update in the same windows, nothing outside the
// program changes, an endless loop gives way to the next edit, and errors
// mark their line.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWindow>
#include <QToolBar>

#include "app/debugger_controller.h"
#include "app/live_mode.h"
#include "app/output_pane.h"
#include "app/resources.h"
#include "app_test_support.h"
#include "engine/run_state.h"
#include "platform/qt/preview_window.h"
#include <functional>

namespace ombrix::app_test {

namespace {

// A 24-bit image in one colour, previewed at a fixed place, and saved.
QString ColourScript(const QString& red, const QString& saving = QString()) {
  return QStringLiteral(
             "devcon img\nrgb c\nfloat x, y\nimg = CreateImage(8, 6, 24)\nc.Red = %1\n"
             "For y = 0 to 5\nFor x = 0 to 7\nSetPixel(img, x, y, c)\nNext x\nNext y\n"
             "Preview(img, \"Result\", 30, 40, 120, 100)\n%2")
      .arg(red, saving);
}

// Preview windows are looked for among the application's top-level widgets, not below the frame.
// The first one with exactly this title is returned, or null, which tests also use to show that a
// window has gone.
PreviewWindow* WindowTitled(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<PreviewWindow*>(widget); window && window->windowTitle() == title)
      return window;
  return nullptr;
}

// Reads what the window really paints, not the image behind it, so a result that was computed but
// never shown fails the test.
QRgb TopLeftPixel(PreviewWindow* window) { return window->viewport()->grab().toImage().pixel(0, 0); }

// Runs `act` on the modal dialog once it is up, from inside its own loop.
void WhenTheDialogOpens(std::function<void(QDialog&)> act) {
  // A modal dialog blocks the code that opens it, so this must be called before the dialog is
  // triggered. The timer then ticks inside the dialog's event loop.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // Stopped before `act` runs: `act` may turn the event loop itself, and a timer still ticking
    // would then start it a second time.
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start(5);
}

// Acts once a live run is under way (or, after some thousand turns of the
// event loop without one, so that the act's own check fails), instead of
// guessing how long a run takes to start.
void WhenRunning(const LiveMode& live, QObject* context, std::function<void()> act) {
  // The timer belongs to `context` and ends with it. `live` is held by reference only, so it has
  // to live at least as long as that object.
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, [poll, &live, act, turns = 0]() mutable {
    // The count is kept in the lambda, one turn for each tick. At 5000 the act runs even without a
    // live run, and its own check of IsRunning reports the failure instead of a test that hangs.
    if (!live.IsRunning() && ++turns < 5000) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start(1);
}

// Places the cursor right after the first occurrence of `text`.
void PutCursorAfter(COmbrixView& view, const QString& text) {
  // The cursor found has the match selected, with its position at the end. Dropping the selection
  // keeps that position, so typing inserts there and replaces nothing.
  QTextCursor cursor = view.document()->find(text);
  cursor.clearSelection();
  view.setTextCursor(cursor);
}

// An editor whose live runs are counted as they finish.
struct LiveEditor : Editor {
  // Must stay declared before the spy, since members are initialised in the order of their
  // declaration and the spy is built on `live`.
  LiveMode& live = *Frame().Live();
  // Records each Finished signal from the start. Its count therefore includes the first run, while
  // its wait looks only for a signal that comes after the call.
  QSignalSpy finished{&live, &LiveMode::Finished};

  // Puts the script in and turns the mode on: true once its first run ended.
  bool Start(const QString& script) {
    // The text is in place before the mode is turned on, so the first run is already that of the
    // given script.
    View().setPlainText(script);
    live.ToggleAction()->trigger();
    return finished.wait(5000);
  }
};

}  // namespace

// Most tests here follow one pattern: start the mode with a script, change something through the
// widgets, wait for the next Finished signal, and then look at the windows, the Output pane or the
// mark. Results are not ready before that signal.
class LiveModeTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test, so one that needs files or choices from an earlier run has to make them
  // itself.
  void init() { ClearUserFolders(); }

  void TheModeIsInTheExecuteMenuAndOnTheToolbar() {
    Editor editor;
    QAction* toggle = editor.Frame().Live()->ToggleAction();
    QVERIFY(toggle->isCheckable());
    QVERIFY(!toggle->isChecked());
    // The menu is found by the Run command it holds, not by its title. The mode and its size menu
    // must be in that same menu.
    bool inMenu = false;
    for (QMenu* menu : editor.Frame().findChildren<QMenu*>())
      if (menu->actions().contains(editor.Frame().Action(ID_EXECUTE_RUN)))
        inMenu = menu->actions().contains(toggle) &&
                 menu->actions().contains(editor.Frame().Live()->SizeMenu()->menuAction());
    QVERIFY(inMenu);
    const QList<QAction*> buttons = editor.Frame().findChild<QToolBar*>()->actions();
    // On the toolbar the button must come directly after Run, with nothing between them.
    QCOMPARE(buttons.indexOf(toggle), buttons.indexOf(editor.Frame().Action(ID_EXECUTE_RUN)) + 1);
  }

  // The windows of live runs open beside the editor, not on it.
  void LiveWindowsOpenBesideTheEditor() {
    LiveEditor editor;
    // The frame covers the spot 30, 40 where the script asks for its window. A live run that
    // simply obeyed the script would put the window on top of the editor.
    editor.Frame().setGeometry(0, 0, 400, 500);
    editor.Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.Frame()));
    QVERIFY(editor.Start(ColourScript(QStringLiteral("10"))));
    PreviewWindow* window = WindowTitled(QStringLiteral("Result"));
    QVERIFY(window);
    QVERIFY(!window->frameGeometry().intersects(editor.Frame().frameGeometry()));
  }

  // The second run must reuse the window of the first: the same object at the same place with new
  // content. Closing and reopening it would make it flicker or jump while somebody types.
  void TypingAChangeUpdatesThePreviewInPlace() {
    LiveEditor editor;
    QVERIFY(editor.Start(ColourScript(QStringLiteral("10"))));
    PreviewWindow* window = WindowTitled(QStringLiteral("Result"));
    QVERIFY(window);
    QCOMPARE(TopLeftPixel(window), qRgb(10, 0, 0));
    const QPoint place = window->pos();

    // The script has "c.Red = 10", and the cursor is put between the 1 and the 0. The 5 typed
    // there makes it 150.
    PutCursorAfter(editor.View(), QStringLiteral("c.Red = 1"));
    QTest::keyClicks(&editor.View(), QStringLiteral("5"));  // 150
    QVERIFY(editor.finished.wait(5000));
    // Pointers are compared, so a new window with the same title would fail.
    QCOMPARE(WindowTitled(QStringLiteral("Result")), window);
    QCOMPARE(window->pos(), place);
    QCOMPARE(TopLeftPixel(window), qRgb(150, 0, 0));
    // A live run must not open message boxes, which would interrupt the typing.
    QVERIFY(editor.Platform().messages.isEmpty());
    // The typing goes on where it was: a run selects nothing.
    QCOMPARE(editor.View().textCursor().position(),
             editor.View().document()->find(QStringLiteral("c.Red = 15")).position());
  }

  // The offscreen platform activates every window it shows; what a window
  // system goes by is what the window asks for.
  void NewWindowsLeaveTheFocusWhereItIs() {
    LiveEditor editor;
    QVERIFY(editor.Start(ColourScript(QStringLiteral("10"))));
    PreviewWindow* window = WindowTitled(QStringLiteral("Result"));
    QVERIFY(window);
    // Both are checked: the attribute is what Qt goes by when showing the window, the flag is what
    // the window system is told.
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // A normal Run's windows take the focus as usual.
    editor.live.ToggleAction()->trigger();
    // The Debug line at the end stops the normal run while its window is still open, so that the
    // window can be looked at.
    editor.View().setPlainText(ColourScript(QStringLiteral("10")) + QStringLiteral("Debug\n"));
    bool normalTakesFocus = false;
    DebuggerController& debugger = *editor.Frame().Debugger();
    // Queued, so that the slot runs from the event loop, after the code that sent the signal has
    // gone on.
    QObject::connect(&debugger, &DebuggerController::Stopped, &debugger, [&] {
      PreviewWindow* shown = WindowTitled(QStringLiteral("Result"));
      normalTakesFocus = shown && !shown->testAttribute(Qt::WA_ShowWithoutActivating) &&
                         !shown->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
      // Lets the stopped script go on to its end; without it the Trigger call below would not come
      // back.
      debugger.Action(DebuggerController::kContinue)->trigger();
    }, Qt::QueuedConnection);
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(normalTakesFocus);
  }

  // Five keys in quick succession must lead to one run, not five. The test watches the timer that
  // holds the run back.
  void TypingRunsOnlyOnceItPauses() {
    LiveEditor editor;
    QVERIFY(editor.Start(ColourScript(QStringLiteral("1"))));
    PutCursorAfter(editor.View(), QStringLiteral("c.Red = 1"));
    QTimer& pause = editor.live.TypingPause();
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(&editor.View(), Qt::Key_0);
      // After each key the wait is on and no run has begun, although the script has changed.
      QVERIFY(pause.isActive());
      QVERIFY(!editor.live.IsRunning());
    }
    // Ends the wait at the next turn of the event loop, so the test does not depend on how long
    // the pause is.
    pause.start(0);
    QVERIFY(editor.finished.wait(5000));
    QVERIFY(!pause.isActive());  // nothing else is due to run
    // The first run from Start and a single one for the five keys.
    QCOMPARE(editor.finished.count(), 2);
  }

  // Checks three things in turn: a moved slider runs the script without the pause used for typing,
  // OK keeps the new value, and Cancel goes back to the value kept before.
  void MovingAParameterSliderRunsAtOnceAndOkKeepsTheValue() {
    LiveEditor editor;
    QVERIFY(editor.Start(QStringLiteral("PARAM float red = 10, 0, 255, \"Red\"\n") +
                       ColourScript(QStringLiteral("red"))));
    PreviewWindow* window = WindowTitled(QStringLiteral("Result"));
    QVERIFY(window);
    QCOMPARE(TopLeftPixel(window), qRgb(10, 0, 0));

    // Stays negative if the dialog never opens, so the check of the time below then fails as well.
    qint64 took = -1;
    QRgb moved = 0;
    WhenTheDialogOpens([&](QDialog& dialog) {
      auto* slider = dialog.findChild<QSlider*>();
      QVERIFY(slider);
      // The count is taken before the slider moves, so that only a run caused by the move ends the
      // wait.
      const qsizetype before = editor.finished.count();
      QElapsedTimer clock;
      clock.start();
      // End takes the slider to its maximum, 255 in the PARAM line.
      QTest::keyClick(slider, Qt::Key_End);
      // Waits inside the modal dialog, so the live run has to get its turn while the dialog is
      // still open.
      QTRY_VERIFY_WITH_TIMEOUT(editor.finished.count() > before, 5000);
      took = clock.elapsed();
      moved = TopLeftPixel(window);
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Returns only when the dialog has closed. The values captured by reference are set by then
    // and the locals are still alive.
    editor.Trigger(ID_EXECUTE_PARAMETERS);
    QCOMPARE(moved, qRgb(255, 0, 0));
    QVERIFY2(took >= 0 && took < 250, qPrintable(QString::number(took)));  // not held back like typing
    // Closing the dialog causes one more live run, now with the value that was kept.
    QVERIFY(editor.finished.wait(5000));
    QCOMPARE(TopLeftPixel(window), qRgb(255, 0, 0));
    QVERIFY(!editor.Frame().Output()->Text().contains(QStringLiteral("Running Untitled")));  // no normal Run

    // Cancel goes back to the value kept.
    WhenTheDialogOpens([&](QDialog& dialog) {
      const qsizetype before = editor.finished.count();
      // Home takes the slider to its minimum, 0, and the window follows. This value is only a
      // trial until the dialog is accepted.
      QTest::keyClick(dialog.findChild<QSlider*>(), Qt::Key_Home);
      QTRY_VERIFY_WITH_TIMEOUT(editor.finished.count() > before, 5000);
      QCOMPARE(TopLeftPixel(window), qRgb(0, 0, 0));
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    editor.Trigger(ID_EXECUTE_PARAMETERS);
    QVERIFY(editor.finished.wait(5000));
    // Back to 255, the value accepted the time before, and not to the 10 written in the script.
    QCOMPARE(TopLeftPixel(window), qRgb(255, 0, 0));
  }

  // The dialog opens once the editor.live run in its way has stopped, or the runs
  // for its fields would wait below it.
  void TheParametersDialogOverAnEndlessLiveRunStillMovesTheResult() {
    LiveEditor editor;
    // With red at 10 the loop sets its counter back to 0 on each pass and never ends. With 255 the
    // condition is false and the loop is skipped, so only a moved slider can bring a result.
    editor.View().setPlainText(QStringLiteral("PARAM float red = 10, 0, 255, \"Red\"\nfloat i\n"
                                              "if(red < 100)\nFor i = 0 to 1\ni = 0\nNext i\nendif\n") +
                               ColourScript(QStringLiteral("red")));
    // This and the next callback are set up before the mode is turned on, because they act while
    // it is busy. The first opens the dialog in the middle of the endless run.
    WhenRunning(editor.live, &editor.Frame(), [&] {
      QVERIFY(editor.live.IsRunning());
      editor.Trigger(ID_EXECUTE_PARAMETERS);
    });
    QRgb moved = 0;
    bool closed = false;
    WhenTheDialogOpens([&](QDialog& dialog) {
      QTest::keyClick(dialog.findChild<QSlider*>(), Qt::Key_End);
      QElapsedTimer waited;
      waited.start();
      while (editor.finished.isEmpty() && waited.elapsed() < 5000) QTest::qWait(10);
      // The window may be missing if no run finished in time. `moved` then stays 0 and the
      // comparison below fails, without a null pointer being used.
      if (PreviewWindow* window = WindowTitled(QStringLiteral("Result"))) moved = TopLeftPixel(window);
      dialog.accept();
      closed = true;
    });
    editor.live.ToggleAction()->trigger();
    // The dialog is opened from a timer, not from this function, so its end has to be waited for.
    QTRY_VERIFY_WITH_TIMEOUT(closed, 10000);
    QCOMPARE(moved, qRgb(255, 0, 0));
  }

  // A live run loads an image, finds files, saves over one, saves a new one, saves to the
  // clipboard and asks to exit. The folder, the clipboard and the editor are recorded before and
  // compared afterwards.
  void ALiveRunChangesNothingOutsideTheProgram() {
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("in.bmp"));
    const QString output = folder.filePath(QStringLiteral("out.bmp"));
    // A normal run makes the input and the files FILEFIND goes through.
    Editor editor;
    editor.View().setPlainText(ColourScript(QStringLiteral("200"), QStringLiteral("SaveImage(img, \"%1\")").arg(input)));
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(QFile::exists(input));
    // Two copies give the search several files to find, and one of them, a.bmp, is what the script
    // then saves over.
    for (const char* name : {"a.bmp", "b.bmp"}) QVERIFY(QFile::copy(input, folder.filePath(QLatin1String(name))));
    // The list of files is taken before the live run; an out.bmp written by it would show up as a
    // difference.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    const QByteArray inputBytes = ReadFile(input);
    QApplication::clipboard()->setText(QStringLiteral("kept"));

    QSignalSpy finished(editor.Frame().Live(), &LiveMode::Finished);
    // The frame has to be visible now, or the check at the end that EXIT did not close it would
    // mean nothing.
    editor.Frame().show();
    // The paths are filled in by a single arg call, so a percent sign within one of them is not
    // taken for a marker. The "while:" line is then cut out, so the script runs straight through.
    editor.View().setPlainText(QStringLiteral(
        "devcon img\nstring f\nimg = LoadImage(\"%1\")\nf = FileFind(\"%2/*.bmp\")\n"
        "while:\nif(f)\nDspMes(f)\nSaveImage(img, f)\nf = FileFind(\"\")\nendif\n"
        "SaveImage(img, \"%3\")\nSaveImage(img, \"CLIPBOARD\")\nEXIT\n")
                                      .arg(input, folder.path(), output)
                                      .replace(QStringLiteral("while:\n"), QString()));
    editor.Frame().Live()->ToggleAction()->trigger();
    QVERIFY(finished.wait(5000));
    // The script came to its end without an error, so the saves and the exit were really reached.
    QCOMPARE(editor.Frame().Live()->LastRun().message, std::string("End"));
    // The first match only.
    QCOMPARE(editor.Frame().Live()->LastOutput(), QStringList{folder.filePath(QStringLiteral("a.bmp"))});
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files);
    QCOMPARE(ReadFile(input), inputBytes);
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("a.bmp"))), inputBytes);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    // A close may be posted instead of done at once. Posted events are delivered here, so a late
    // one would hide the frame before the next check.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(editor.Frame().isVisible());  // EXIT closed nothing, not even later
    // What the saves would write shows in windows named after their files.
    const QString notWritten = QStringLiteral(" (live: not written)");
    QVERIFY(WindowTitled(output + notWritten));
    QCOMPARE(TopLeftPixel(WindowTitled(output + notWritten)), qRgb(200, 0, 0));
    QVERIFY(WindowTitled(folder.filePath(QStringLiteral("a.bmp")) + notWritten));
  }

  // The loop never ends by itself, so the edit has to stop it. What is measured is the time from
  // the first typed key until the run is over.
  void AnEndlessLoopGivesWayToTheNextEditAtOnce() {
    Editor editor;
    LiveMode& live = *editor.Frame().Live();
    editor.View().setPlainText(QStringLiteral("float i\nFor i = 0 to 1\ni = 0\nNext i\n"));
    editor.View().moveCursor(QTextCursor::End);
    qint64 stoppedAfter = -1;
    QElapsedTimer sinceEdit;
    // Looks again every millisecond until the run has stopped, then notes the time. It refers to
    // itself and to locals of this test, so it has to outlive the timers that call it.
    std::function<void()> watch = [&] {
      if (live.IsRunning()) QTimer::singleShot(1, &editor.Frame(), watch);
      else stoppedAfter = sinceEdit.elapsed();
    };
    // Once the loop is going, a line is typed.
    WhenRunning(live, &editor.Frame(), [&] {
      QVERIFY(live.IsRunning());
      // The clock starts before the typing, so the time spent on the keys counts as well.
      sinceEdit.start();
      QTest::keyClicks(&editor.View(), QStringLiteral("x = "));
      QTimer::singleShot(0, &editor.Frame(), watch);
    });
    QSignalSpy finished(&live, &LiveMode::Finished);
    live.ToggleAction()->trigger();
    QVERIFY(finished.wait(5000));  // the edited script, which does not compile
    QVERIFY(stoppedAfter >= 0);
    // A script that reacts only after the typing pause, or at the end of a long slice of work,
    // would feel stuck. Hence a limit in milliseconds and not just a stop.
    QVERIFY2(stoppedAfter < 100, qPrintable(QString::number(stoppedAfter)));
    // The engine's own flag must be cleared too, not only the state the mode reports.
    QVERIFY(!RunningFlag);
    QVERIFY(editor.Platform().messages.isEmpty());  // the stop said nothing
  }

  // The script is broken in the middle of typing, as happens all the time in this mode. The error
  // has to be shown in the margin only, without moving the cursor, opening a box or losing the
  // last picture.
  void ACompileErrorMarksItsLineAndKeepsTheLastResult() {
    LiveEditor editor;
    QVERIFY(editor.Start(ColourScript(QStringLiteral("90"))));
    PreviewWindow* window = WindowTitled(QStringLiteral("Result"));
    QVERIFY(window);

    PutCursorAfter(editor.View(), QStringLiteral("c.Red = "));
    QTest::keyClicks(&editor.View(), QStringLiteral("("));  // line 5
    QVERIFY(editor.finished.wait(5000));
    QCOMPARE(editor.View().MarkedLine(), 5u);
    const QTextBlock line5 = editor.View().document()->findBlockByNumber(4);
    // The tool tip is asked for by height in the view, so the middle of the line is worked out
    // from the cursor's rectangle.
    const int y = editor.View().cursorRect(QTextCursor(line5)).center().y();
    const QString tip = editor.View().MarginToolTip(y);
    QCOMPARE(tip, QStringLiteral("[0005] Error: In formula '(90'"));
    // Three lines further down there must be no tip: it belongs to the marked line and not to the
    // whole margin.
    QCOMPARE(editor.View().MarginToolTip(y + 3 * editor.View().fontMetrics().height()), QString());
    QVERIFY(editor.Platform().messages.isEmpty());
    // A selection would be replaced by the next key typed.
    QVERIFY(!editor.View().textCursor().hasSelection());
    QCOMPARE(WindowTitled(QStringLiteral("Result")), window);
    QCOMPARE(TopLeftPixel(window), qRgb(90, 0, 0));

    // Mended, the mark goes.
    QTest::keyClick(&editor.View(), Qt::Key_Backspace);
    QVERIFY(editor.finished.wait(5000));
    // 0 means that no line is marked.
    QCOMPARE(editor.View().MarkedLine(), 0u);
  }

  // What a normal run would show in boxes goes to the Output pane. The test follows three cases: a
  // run with texts, a run with an error, and a run that repeats what was said before.
  void TextsAndErrorsReachTheOutputPaneWithoutABox() {
    LiveEditor editor;
    QVERIFY(editor.Start(QStringLiteral("float x\nx = 4\nDspMes(\"x is \", x)\nDspWhile(\"Half\", 50)\nDebug\n")));
    const QString log = editor.Frame().Output()->Text();
    // One line per run.
    QVERIFY2(log.contains(QStringLiteral(" s): x is 4 | Half | line: 5 | ")), qPrintable(log));
    QCOMPARE(log.count(QLatin1Char('\n')), 0);
    QVERIFY(editor.Platform().messages.isEmpty());

    editor.View().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor.View(), QStringLiteral("y = 1"));
    QVERIFY(editor.finished.wait(5000));
    QVERIFY(editor.Frame().Output()->Text().contains(QStringLiteral("Line 6: [0006] Error: Var not found")));
    QVERIFY(editor.Platform().messages.isEmpty());

    // Saying the same again adds nothing.
    for (int i = 0; i < 5; ++i) QTest::keyClick(&editor.View(), Qt::Key_Backspace);
    QVERIFY(editor.finished.wait(5000));
    const QString again = editor.Frame().Output()->Text();
    // The text is logged again because the error came between. Only a run that says the same as
    // the one just before it is left out.
    QCOMPARE(again.count(QStringLiteral("x is 4")), 2);  // before the error, and after it
    // A space changes the script and so causes a run, but not what the script says.
    QTest::keyClicks(&editor.View(), QStringLiteral(" "));
    QVERIFY(editor.finished.wait(5000));
    QCOMPARE(editor.Frame().Output()->Text(), again);
  }

  void AScriptTooLongToRunIsReportedAndTheLastResultStays() {
    LiveEditor editor;
    QVERIFY(editor.Start(ColourScript(QStringLiteral("30"))));
    editor.View().moveCursor(QTextCursor::End);
    // The added line is a comment, so it would change nothing in the result. It is the length of
    // the text alone that stops the run.
    editor.View().insertPlainText(QStringLiteral("'") + QString(70000, QLatin1Char('x')));
    QVERIFY(editor.finished.wait(5000));
    QVERIFY(editor.Frame().Output()->Text().contains(QStringLiteral("Error: Script too long")));
    QVERIFY(editor.Platform().messages.isEmpty());
    QVERIFY(WindowTitled(QStringLiteral("Result")));
    // As with a compile error, the window keeps the picture of the last run that worked.
    QCOMPARE(TopLeftPixel(WindowTitled(QStringLiteral("Result"))), qRgb(30, 0, 0));
  }

  // A live run cannot ask for a file. It marks the line that needs one and says what to do; a
  // normal run then asks, and the live run takes over its answer.
  void GetFileNameTakesTheChoiceOfTheNormalRunThatFollows() {
    LiveEditor editor;
    QVERIFY(editor.Start(QStringLiteral("string f\nf = GetFileName(\"Input image\")\nDspMes(f)\n")));
    QCOMPARE(editor.View().MarkedLine(), 2u);
    QVERIFY(editor.Frame().Output()->Text().contains(
        QStringLiteral("Live mode: no file chosen for 'Input image' yet; Run the script to choose one")));

    WhenTheDialogOpens([](QDialog& dialog) {
      // The dialog is known to be a file dialog, so the cast is not checked. The script only shows
      // the name and never opens the file.
      static_cast<QFileDialog&>(dialog).selectFile(QStringLiteral("/tmp/chosen.bmp"));
      dialog.accept();
    });
    editor.Trigger(ID_EXECUTE_RUN);
    // The normal run shows the name in a message, and this shows that the choice reached the
    // script.
    QCOMPARE(editor.Platform().messages, QStringList{"/tmp/chosen.bmp"});
    QVERIFY(editor.finished.wait(5000));  // at once, without an edit
    QCOMPARE(editor.live.LastOutput(), QStringList{"/tmp/chosen.bmp"});
    QCOMPARE(editor.View().MarkedLine(), 0u);
  }

  void TurningTheModeOffClosesItsWindows() {
    LiveEditor editor;
    QVERIFY(editor.Start(ColourScript(QStringLiteral("10"))));
    QVERIFY(WindowTitled(QStringLiteral("Result")));
    editor.live.ToggleAction()->trigger();
    // Checked without waiting: the windows must be gone as soon as the command returns.
    QVERIFY(!WindowTitled(QStringLiteral("Result")));
    QTest::keyClicks(&editor.View(), QStringLiteral("'"));
    // The edit above would have caused a run with the mode on. Here the wait has to end without
    // one.
    QVERIFY(!editor.finished.wait(600));
  }

  void RunDuringALiveRunStopsItAndRunsNormally() {
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out.bmp"));
    Editor editor;
    LiveMode& live = *editor.Frame().Live();
    // Each run takes 600 ms.
    editor.View().setPlainText(QStringLiteral("devcon img\nfloat t, i\nimg = CreateImage(2, 2, 8)\n"
                                              "t = GetTickCount()\nFor i = 0 to 1\ni = 0\n"
                                              "if(GetTickCount() - t > 600)\ni = 2\nendif\nNext i\n"
                                              "SaveImage(img, \"%1\")\n")
                                   .arg(output));
    WhenRunning(live, &editor.Frame(), [&] {
      QVERIFY(live.IsRunning());
      // Run is asked for from inside the live run, so that one has to give way before the normal
      // run can begin.
      editor.Trigger(ID_EXECUTE_RUN);
    });
    live.ToggleAction()->trigger();
    // A live run writes no files, so the file can only come from the normal run.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    QVERIFY2(editor.Platform().messages.isEmpty(), qPrintable(editor.Platform().messages.join(QLatin1Char('|'))));
  }

  // The reduction applies to what a live run loads and not to a normal run, which must always work
  // on the full image.
  void ALiveSizeGivesReducedImages() {
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("in.bmp"));
    Editor editor;
    editor.View().setPlainText(ColourScript(QStringLiteral("1"), QStringLiteral("SaveImage(img, \"%1\")").arg(input)));
    editor.Trigger(ID_EXECUTE_RUN);
    LiveMode& live = *editor.Frame().Live();
    QSignalSpy finished(&live, &LiveMode::Finished);
    editor.View().setPlainText(
        QStringLiteral("devcon img\nimg = LoadImage(\"%1\")\nDspMes(img.Width, \"x\", img.Height)\n").arg(input));
    // The size is picked by the text of its menu entry, before the mode is on, so the first live
    // run already uses it.
    for (QAction* size : live.SizeMenu()->actions())
      if (size->text().contains(QStringLiteral("1/2"))) size->trigger();
    live.ToggleAction()->trigger();
    QVERIFY(finished.wait(5000));
    // Half of the 8 by 6 image made above.
    QCOMPARE(live.LastOutput(), QStringList{"4x3"});
    // Drops what earlier runs have shown, so that only the message of the next one is compared.
    editor.Platform().messages.clear();
    editor.Trigger(ID_EXECUTE_RUN);
    // The size is still set to 1/2, yet the normal run loads the image whole.
    QCOMPARE(editor.Platform().messages, QStringList{"8x6"});
  }

  // What the live windows show bounds Automatic, within the screen; with no
  // window yet, the screen does.
  void AutomaticIsBoundByTheShownSize() {
    // Width and height are bounded each on its own: 2500 by 600 on a screen of 1920 by 1050 gives
    // 1920 by 600. A size with a zero side, such as 0 by 600, counts as no window at all, so the
    // screen's height is taken too and not the 600. Without a window or a screen both bounds are
    // 0.
    const struct {
      QSize shown, available;
      uint32_t width, height;
    } cases[] = {
        {QSize(), QSize(1920, 1050), 1920, 1050},
        {QSize(800, 600), QSize(1920, 1050), 800, 600},
        {QSize(2500, 600), QSize(1920, 1050), 1920, 600},
        {QSize(3000, 2000), QSize(1920, 1050), 1920, 1050},
        {QSize(0, 600), QSize(1920, 1050), 1920, 1050},
        {QSize(), QSize(), 0, 0},
    };
    for (const auto& c : cases) {
      const LiveImageBound bound = LiveBoundFor(c.shown, c.available);
      QCOMPARE(bound.width, c.width);
      QCOMPARE(bound.height, c.height);
    }
  }

  // Automatic works on no more pixels than the screen shows: a picture three
  // screens wide loads at 1/4, a fixed size is taken as it is.
  void AutomaticFitsPicturesToTheScreen() {
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("wide.bmp"));
    // Taken from the screen the test runs on, so the numbers below are worked out and not written
    // down.
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    Editor editor;
    editor.View().setPlainText(QStringLiteral("devcon img\nimg = CreateImage(%1, 4, 8)\nSaveImage(img, \"%2\")\n")
                                   .arg(3 * screenWidth)
                                   .arg(input));
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(QFile::exists(input));
    // A second editor does the live part; the first only made the file with a normal run.
    LiveEditor live;
    QVERIFY(live.Start(
        QStringLiteral("devcon img\nimg = LoadImage(\"%1\")\nDspMes(img.Width, \"x\", img.Height)\n").arg(input)));
    // At 1/2 the picture would still be one and a half screens wide, so it is loaded at 1/4. Sizes
    // are rounded up: with a screen 1366 wide, 4098 becomes 1025. The height of 4 becomes 1.
    QCOMPARE(live.live.LastOutput(), QStringList{QStringLiteral("%1x1").arg((3 * screenWidth + 3) / 4)});
    QCOMPARE(live.live.LastRun().reduction, 4u);
    for (QAction* size : live.live.SizeMenu()->actions())
      if (size->text().contains(QStringLiteral("Full"))) size->trigger();
    // Choosing a size runs the script again without an edit.
    QVERIFY(live.finished.wait(5000));
    QCOMPARE(live.live.LastOutput(), QStringList{QStringLiteral("%1x4").arg(3 * screenWidth)});
  }

  // Once a live window shows the picture, Automatic loads it no larger than
  // the window's inside.
  void AutomaticFitsPicturesToTheLiveWindow() {
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("wide.bmp"));
    Editor editor;
    editor.View().setPlainText(
        QStringLiteral("devcon img\nimg = CreateImage(1600, 4, 8)\nSaveImage(img, \"%1\")\n").arg(input));
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(QFile::exists(input));
    LiveEditor live;
    // The picture is 1600 wide and the window asks for 300. A quarter would still be 400 wide,
    // while an eighth, 200, fits.
    QVERIFY(live.Start(QStringLiteral("devcon img\nimg = LoadImage(\"%1\")\nPreview(img, \"In\", 0, 0, 300, 200)\n"
                                      "DspMes(img.Width)\n")
                           .arg(input)));
    // When the first run loaded the picture there was no live window yet, so only the screen
    // bounded it.
    const unsigned first = live.live.LastRun().reduction;
    // The script is the same. What has changed is that its window is now open, and its size bounds
    // the next load.
    live.live.RunAgain();
    QVERIFY(live.finished.wait(5000));
    // Both conditions matter: the reduction fits the window, and it has grown since the first run,
    // so the window and not the screen decided it.
    QVERIFY2(live.live.LastRun().reduction >= 8 && live.live.LastRun().reduction > first,
             qPrintable(live.live.LastOutput().join(QLatin1Char(' '))));
  }
};

}  // namespace ombrix::app_test

// Gives this class its own program and QApplication, so the live mode's windows and the engine's
// global state are not shared with the tests of other programs.
QTEST_MAIN(ombrix::app_test::LiveModeTest)
#include "live_mode_test.moc"
