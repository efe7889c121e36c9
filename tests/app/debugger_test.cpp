// The debugger in the editor, through its widgets: breakpoints set in the
// margin and with F9, conditions from the margin's menu, every command of a
// stopped run, the Variables list and the pane beside the editor.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <functional>

#include "app/debugger_controller.h"
#include "app/resources.h"
#include "app/variables_pane.h"
#include "runtime_ui/debugger.h"
#include "app_test_support.h"

namespace ombrix::app_test {

namespace {

// Drives a real editor window with clicks, keys and triggered actions, and checks where script
// runs stop and what the debugger then shows. A test fills the view with a short script, sets its
// breakpoints and mostly starts the run with ID_EXECUTE_RUN, which comes back after the run has
// ended. What is to happen at the stops must therefore be arranged beforehand: a StopAnswers, or a
// handler connected to Stopped, notes the state and gives the next command from the event loop.
// The noted lines and the script's messages are then compared, so stopping must also leave the
// script's result intact.
void ShowActive(Editor& editor) {
  editor.Frame().show();
  editor.Frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
  editor.View().setFocus();
}

// The y of script line `line` in the margin.
int MarginY(COmbrixView& view, int line) {
  // Block numbers start at 0 and script lines at 1, hence the line - 1. The y is relative to the
  // view's viewport and moves with scrolling, so it fits a click in the margin beside it while
  // that line is scrolled into view.
  QTextCursor cursor(view.document()->findBlockByNumber(line - 1));
  return view.cursorRect(cursor).center().y();
}

// isHidden() tells an item's own flag, so a child of a filtered-out parent would pass as visible;
// walking up through the parents catches it. A collapsed parent is not hidden in this sense, so
// the elements of an unopened array still count as shown.
bool Shown(const QTreeWidgetItem* item) {
  for (; item; item = item->parent())
    if (item->isHidden()) return false;
  return true;
}

// At each stop, notes the line and what the Variables list shows, then does
// the next of `commands` (all done: Continue).
class StopAnswers {
 public:
  // Has to exist before the run starts, because the run does not return to the test until it is
  // over. The commands are taken by value, so a caller's own deque keeps its size and can be
  // compared with the number of stops afterwards.
  StopAnswers(DebuggerController& debugger, std::deque<std::function<void()>> commands)
      : debugger_(debugger), commands_(std::move(commands)) {
    // Queued, so a stop is answered from the event loop and not from inside the emitting call.
    // With guard_ as its context, the connection ends together with this object.
    QObject::connect(&debugger, &DebuggerController::Stopped, &guard_, [this](unsigned line) {
      lines << line;
      QTreeWidget* tree = debugger_.Variables()->Tree();
      QStringList shown;
      // The iterator visits a parent before its children, so "t = [3]" is noted ahead of "t[0] =
      // 0". The texts are copied now because the command that follows may resume the script and
      // change the tree.
      for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (Shown(*it)) shown << (*it)->text(0) + QStringLiteral(" = ") + (*it)->text(1);
      variables << shown;
      // The command is copied out and removed before it is called: if it brings on another stop
      // while it is still running, that stop finds the next command at the front and not this one
      // again.
      std::function<void()> next = commands_.empty() ? std::function<void()>() : commands_.front();
      if (!commands_.empty()) commands_.pop_front();
      if (next) next();
      else debugger_.Action(DebuggerController::kContinue)->trigger();
    }, Qt::QueuedConnection);
  }

  QList<unsigned> lines;
  QList<QStringList> variables;

 private:
  DebuggerController& debugger_;
  std::deque<std::function<void()>> commands_;
  // Declared last and so destroyed first, which cuts the connection while the lists and commands
  // used by the lambda still exist.
  QObject guard_;
};

// The loop makes t = 0, 2, 4, so s ends as t[2] = 4 and a run that completes reports "4". Twice
// also stores its argument in c.Red, which lets a condition look at what the previous pass left.
// The expected stops are line numbers of this text, so a line put in here shifts them in the tests
// that use it.
const char* const kScript =
    "float i, s, t[3]\n"       // 1
    "rgb c\n"                  // 2
    "FOR i = 0 TO 2\n"         // 3
    "  t[i] = Twice(i)\n"      // 4
    "NEXT i\n"                 // 5
    "s = t[2]\n"               // 6
    "DSPMES(s)\n"              // 7
    "RETURN\n"                 // 8
    "FUNCTION Twice(s)\n"      // 9
    "c.Red = s\n"              // 10
    "RETURN s * 2\n";          // 11

}  // namespace

class DebuggerTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and again before each data row, so the rows of
  // one test start from the same state too.
  void init() { ClearUserFolders(); }

  // The pane comes with a stop and goes with the run, saying nothing stale;
  // in a narrow window it stands below the editor, which keeps its width.
  void ThePaneComesWithAStopAndGoesWithTheRun_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");
    QTest::newRow("wide") << 1200 << true;
    QTest::newRow("narrow") << 420 << false;
  }
  void ThePaneComesWithAStopAndGoesWithTheRun() {
    QFETCH(int, width);
    QFETCH(bool, beside);
    Editor editor;
    ShowActive(editor);
    editor.Frame().resize(width, 600);
    editor.View().setPlainText(QStringLiteral("float i\nDebug\ni = 1\n"));
    DebuggerController& debugger = *editor.Frame().Debugger();
    bool shown = false;
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
    StopAnswers answers(debugger, {[&] {
      shown = debugger.Pane()->isVisible();
      area = editor.Frame().dockWidgetArea(debugger.Pane());
      debugger.Action(DebuggerController::kContinue)->trigger();
    }});
    QVERIFY(!debugger.Pane()->isVisible());
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(shown);
    QCOMPARE(area, beside ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
    QVERIFY(!debugger.Pane()->isVisible());
    QVERIFY(!debugger.Pane()->findChild<QLabel*>()->text().contains(QStringLiteral("Running")));
    // Opened by the user, it stays.
    debugger.Pane()->show();
    // With no commands, the stop at Debug is simply continued. What counts is the end of this run:
    // the pane was shown by hand before it and must not be hidden with it.
    StopAnswers again(debugger, {});
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(debugger.Pane()->isVisible());
    // A window made wide again has it beside the editor again.
    editor.Frame().resize(1200, 600);
    // Lets the events that follow the resize be handled before the dock area is read.
    QCoreApplication::processEvents();
    QCOMPARE(editor.Frame().dockWidgetArea(debugger.Pane()), Qt::RightDockWidgetArea);
  }

  void AClickInTheMarginSetsABreakpointTheRunStopsThere() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kScript));
    DebuggerController& debugger = *editor.Frame().Debugger();
    QWidget* margin = editor.View().LineNumberMargin();
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(4, MarginY(editor.View(), 4)));
    QVERIFY(debugger.Marks().Has(4));
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(4, MarginY(editor.View(), 6)));
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(4, MarginY(editor.View(), 6)));
    QVERIFY(!debugger.Marks().Has(6));

    QString selected, status;
    bool paneBesideTheEditor = false;
    // Three stops are answered in three ways: the Continue action, F5 sent to the frame, and for
    // the last one the Continue that StopAnswers gives by itself. Selection, status text and pane
    // are noted at the first stop, since the status message is gone once the run is over.
    StopAnswers answers(debugger, {[&] {
                          selected = editor.View().textCursor().selectedText();
                          status = editor.Frame().statusBar()->currentMessage();
                          paneBesideTheEditor =
                              debugger.Pane()->isVisible() &&
                              !debugger.Pane()->geometry().intersects(editor.View().geometry());
                          debugger.Action(DebuggerController::kContinue)->trigger();
                        },
                                   [&] { QTest::keyClick(&editor.Frame(), Qt::Key_F5); }});
    editor.Trigger(ID_EXECUTE_RUN);
    // One stop for each of i = 0, 1 and 2. A stop comes before its line is carried out, which is
    // why the list from the second one has i = 1 but t[1] still 0.
    QCOMPARE(answers.lines, (QList<unsigned>{4, 4, 4}));
    QCOMPARE(selected, QStringLiteral("  t[i] = Twice(i)"));
    QCOMPARE(status, QStringLiteral("Stopped at line 4"));
    QVERIFY(editor.Frame().statusBar()->currentMessage().isEmpty());
    QVERIFY(paneBesideTheEditor);
    QCOMPARE(editor.Platform().messages, QStringList{"4"});
    // Names alphabetically, the elements under their array in index order.
    QCOMPARE(answers.variables.at(1),
             (QStringList{"c = r=0 g=0 b=0", "Red = 0", "Green = 0", "Blue = 0", "ClArg = ''", "ClNum = 1", "i = 1",
                          "PI = 3.14159", "s = 0", "t = [3]", "t[0] = 0", "t[1] = 0", "t[2] = 0"}));
  }

  void F9TogglesTheCursorsLineAndTheBreakpointsStayWithTheScript() {
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("kept.txt"));
    {
      Editor editor;
      ShowActive(editor);
      editor.View().setPlainText(QString::fromLatin1(kScript));
      QTextCursor cursor(editor.View().document()->findBlockByNumber(9));
      editor.View().setTextCursor(cursor);
      QTest::keyClick(&editor.View(), Qt::Key_F9);
      DebuggerController& debugger = *editor.Frame().Debugger();
      QVERIFY(debugger.Marks().Has(10));
      // The comma checks that a condition comes back whole after saving and loading, and is not
      // split at it.
      debugger.Marks().Set(6, QStringLiteral("s = 4, x"));
      QVERIFY(editor.Frame().SaveFile(path));
      // A line typed above moves them with their lines.
      QTextCursor top(editor.View().document());
      // This edit comes after the save and is not saved itself. In the open editor the marks go
      // from 10 to 11 and from 6 to 7, while the reopened file must have them at 10 and 6, where
      // they stood when it was written.
      top.insertText(QStringLiteral("' note\n"));
      QVERIFY(debugger.Marks().Has(11) && debugger.Marks().Has(7) && !debugger.Marks().Has(10));
    }
    Editor reopened;
    QVERIFY(reopened.Frame().LoadFile(path));
    DebuggerController& debugger = *reopened.Frame().Debugger();
    QVERIFY(debugger.Marks().Has(10));
    QCOMPARE(debugger.Marks().Condition(6), QStringLiteral("s = 4, x"));
    QVERIFY(!debugger.Marks().Has(11));
  }

  void AConditionFromTheMarginsMenuStopsOnlyWhenTrue() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kScript));
    DebuggerController& debugger = *editor.Frame().Debugger();
    QWidget* margin = editor.View().LineNumberMargin();
    // The menu's "Condition..." and then its dialog, each answered in its
    // own loop.
    QTimer answer;
    // The sendEvent() below returns after menu and dialog are done, so the answers have to come
    // from a timer that keeps ticking inside their loops. A tick that finds neither of them does
    // nothing, and the accepted dialog stops the timer.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* action : menu->actions())
          if (action->text() == QStringLiteral("Condition...")) {
            // Return triggers the active action, so the entry is made active first; its position
            // in the menu does not matter.
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
          }
      } else if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
        dialog->setTextValue(QStringLiteral("(i = 1) | (c.Red = 1)"));
        dialog->accept();
        answer.stop();
      }
    });
    answer.start(5);
    const QPoint at(4, MarginY(editor.View(), 10));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, margin->mapToGlobal(at));
    QApplication::sendEvent(margin, &event);
    QCOMPARE(debugger.Marks().Condition(10), QStringLiteral("(i = 1) | (c.Red = 1)"));

    // Twice(0) passes without a stop, because at that moment i = 0 and c.Red = 0. It is the first
    // call of the three, so two stops remain.
    StopAnswers answers(debugger, {});
    editor.Trigger(ID_EXECUTE_RUN);
    // Twice(1) stops on the i, Twice(2) on the red the pass before left.
    QCOMPARE(answers.lines, (QList<unsigned>{10, 10}));
    QCOMPARE(editor.Platform().messages, QStringList{"4"});
  }

  void EachCommandOfAStoppedRun() {
    struct Case {
      const char* name;
      int cursorLine;  // for Run to cursor
      std::vector<QKeySequence> keys;
      QList<unsigned> lines;
      QStringList messages;
    };
    const Case cases[] = {
        {"Step into the FUNCTION and back", 0,
         {Qt::Key_F10, Qt::Key_F10, Qt::Key_F10, Qt::Key_F10, Qt::Key_F10},
         {4, 9, 10, 11, 4, 5}, {"4"}},
        {"Step out", 0, {Qt::Key_F10, Qt::SHIFT | Qt::Key_F11}, {4, 9, 4}, {"4"}},
        {"Run to cursor", 7, {Qt::CTRL | Qt::Key_F10}, {4, 7}, {"4"}},
        {"Stop, without a box", 0, {Qt::SHIFT | Qt::Key_F5}, {4}, {}},
    };
    for (const Case& c : cases) {
      Editor editor;
      ShowActive(editor);
      editor.View().setPlainText(QString::fromLatin1(kScript));
      DebuggerController& debugger = *editor.Frame().Debugger();
      debugger.Marks().Set(4, QStringLiteral("i = 0"));  // the first pass only
      std::deque<std::function<void()>> commands;
      for (const QKeySequence& key : c.keys)
        commands.push_back([&editor, key, &c] {
          // The stop selects its line; the user clicks where to run to.
          if (c.cursorLine)
            editor.View().setTextCursor(QTextCursor(editor.View().document()->findBlockByNumber(c.cursorLine - 1)));
          QTest::keySequence(&editor.View(), key);
        });
      StopAnswers answers(debugger, commands);
      editor.Trigger(ID_EXECUTE_RUN);
      QCOMPARE(answers.lines, c.lines);
      QCOMPARE(editor.Platform().messages, c.messages);
    }
  }

  // A breakpoint clicked in at a stop counts for the rest of that run, and
  // F10 before a run runs it to its first line.
  void WhatIsSetAtAStopAndStepBeforeTheRun() {
    const QString script = QStringLiteral("float i, s\n"       // 1
                                          "Debug\n"            // 2
                                          "FOR i = 1 TO 3\n"   // 3
                                          "  s = s + i\n"      // 4
                                          "NEXT i\n"           // 5
                                          "DSPMES(s)\n");      // 6
    {
      Editor editor;
      ShowActive(editor);
      editor.View().setPlainText(script);
      DebuggerController& debugger = *editor.Frame().Debugger();
      StopAnswers answers(debugger, {[&] {
        QTest::mouseClick(editor.View().LineNumberMargin(), Qt::LeftButton, {}, QPoint(4, MarginY(editor.View(), 4)));
        QTest::keyClick(&editor.View(), Qt::Key_F5);
      }});
      editor.Trigger(ID_EXECUTE_RUN);
      QCOMPARE(answers.lines, (QList<unsigned>{2, 4, 4, 4}));
      QCOMPARE(editor.Platform().messages, QStringList{"6"});
    }
    Editor editor;
    ShowActive(editor);
    editor.View().setPlainText(script);
    DebuggerController& debugger = *editor.Frame().Debugger();
    // Stepping is offered before a run because it can start one; stepping out needs a run that has
    // stopped.
    QVERIFY(debugger.Action(DebuggerController::kStep)->isEnabled());
    QVERIFY(!debugger.Action(DebuggerController::kStepOut)->isEnabled());
    QList<unsigned> lines;
    // lines already contains the current stop when the key is chosen, so the first two stops get
    // F10 and the third gets F5, which lets the script finish.
    QObject::connect(&debugger, &DebuggerController::Stopped, &debugger, [&](unsigned line) {
      lines << line;
      QTest::keyClick(&editor.View(), lines.size() < 3 ? Qt::Key_F10 : Qt::Key_F5);
    }, Qt::QueuedConnection);
    // Posted, so that the key goes out while the first wait below is handling events.
    QTimer::singleShot(0, [&] { QTest::keyClick(&editor.View(), Qt::Key_F10); });
    // A disabled Stop action is read as the end of the run. That means something after a stop has
    // been seen, so the first stop is awaited before it.
    QTRY_VERIFY(!lines.isEmpty());
    QTRY_VERIFY(!debugger.Action(DebuggerController::kStop)->isEnabled());
    // The step's stop before the Debug statement, then the statement's own;
    // a step from there reaches the FOR line.
    QCOMPARE(lines, (QList<unsigned>{2, 2, 3}));
    QCOMPARE(editor.Platform().messages, QStringList{"6"});
  }

  // A stop far below the shown lines brings its line into view with lines
  // around it, and the pane beside the editor leaves it uncovered.
  void TheStoppedLineStandsClearOfTheEdges() {
    Editor editor;
    editor.Frame().resize(800, 500);
    ShowActive(editor);
    QStringList lines{QStringLiteral("float i")};
    for (int n = 2; n < 90; ++n) lines << QStringLiteral("' line %1").arg(n);
    lines << QStringLiteral("i = 1") << QStringLiteral("i = 2") << QStringLiteral("i = 3");  // 90 to 92
    editor.View().setPlainText(lines.join(QLatin1Char('\n')));
    // The view starts at the top, so if the line is in view later, the stop has brought it there.
    editor.View().moveCursor(QTextCursor::Start);
    DebuggerController& debugger = *editor.Frame().Debugger();
    debugger.Marks().Set(90, QString());
    QRect line, view, pane;
    // Measured during the stop, because the pane goes away with the run. cursorRect() is relative
    // to the viewport, so 0 is its top edge.
    StopAnswers answers(debugger, {[&] {
      line = editor.View().cursorRect();
      view = editor.View().viewport()->rect();
      pane = debugger.Pane()->geometry();
      debugger.Action(DebuggerController::kContinue)->trigger();
    }});
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(answers.lines, QList<unsigned>{90});
    // Two text lines must stay free above and below. With a font height of 15, for example, the
    // stopped line has to lie between 30 and the view's height less 30.
    const int room = 2 * editor.View().fontMetrics().height();
    QVERIFY2(line.top() >= room && line.bottom() <= view.height() - room, qPrintable(QStringLiteral("%1..%2 of %3")
                                                                                   .arg(line.top()).arg(line.bottom()).arg(view.height())));
    QVERIFY(!pane.intersects(editor.View().geometry()));
  }

  // Through the editor's own commands: stepping, stepping out, running to
  // the cursor and a probe leave what the script computes as it is.
  void SteppingLeavesTheResultsAsTheyAre() {
    // The script sums GetPixelVal over 6 x 5 = 30 pixels, so a statement skipped or carried out
    // twice tends to show in its one message. f has a parameter named like the variable a, so a
    // stop inside it comes while both are in use.
    const QString script = QStringLiteral("float x, y, s, a\n"                 // 1
                                          "rgb c\n"                            // 2
                                          "devcon img\n"                       // 3
                                          "img = CreateImage(6, 5, 24)\n"      // 4
                                          "FOR y = 0 TO 4\n"                   // 5
                                          "FOR x = 0 TO 5\n"                   // 6
                                          "c.Red = f(x * 40)\n"                // 7
                                          "c.Green = y * 50\n"                 // 8
                                          "SetPixel(img, x, y, c)\n"           // 9
                                          "s = s + GetPixelVal(img, x, y)\n"   // 10
                                          "NEXT x\n"                           // 11
                                          "NEXT y\n"                           // 12
                                          "DSPMES(s)\n"                        // 13
                                          "RETURN\n"                           // 14
                                          "FUNCTION f(a)\n"                    // 15
                                          "RETURN a + 1\n");                   // 16
    QStringList plain;
    {
      // The reference is a run without breakpoints or probe, so the test compares two runs and
      // needs no sum written out here.
      Editor editor;
      editor.View().setPlainText(script);
      editor.Trigger(ID_EXECUTE_RUN);
      plain = editor.Platform().messages;
    }
    QCOMPARE(plain.size(), 1);
    Editor editor;
    ShowActive(editor);
    editor.View().setPlainText(script);
    DebuggerController& debugger = *editor.Frame().Debugger();
    debugger.Marks().Set(7, QStringLiteral("x = 2"));
    debugger.Marks().Set(16, QString());
    debugger.Core().SetProbe(PixelProbe{"img", 3, 3});
    std::deque<std::function<void()>> commands;
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_F10),
                                    QKeySequence(Qt::SHIFT | Qt::Key_F11), QKeySequence(Qt::Key_F10),
                                    QKeySequence(Qt::CTRL | Qt::Key_F10), QKeySequence(Qt::Key_F10)})
      commands.push_back([&editor, key] {
        editor.View().setTextCursor(QTextCursor(editor.View().document()->findBlockByNumber(9)));
        QTest::keySequence(&editor.View(), key);
      });
    StopAnswers answers(debugger, commands);
    editor.Trigger(ID_EXECUTE_RUN);
    // More stops than commands means that the six keys were used up. With fewer stops the messages
    // could agree although some command was not tried.
    QVERIFY(static_cast<size_t>(answers.lines.size()) > commands.size());
    QCOMPARE(editor.Platform().messages, plain);
  }

  // From one stop to the next, the values that changed stand out; the first
  // stop of a run has nothing to compare with.
  void ChangedValuesStandOut() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QStringLiteral("float a, b\nrgb c\nDebug\na = 1\nc.Green = 9\nDebug\n"));
    DebuggerController& debugger = *editor.Frame().Debugger();
    QList<QStringList> bold;
    // Stays connected for both runs. Column 1 holds the value, and bold type there marks it as
    // changed.
    QObject::connect(&debugger, &DebuggerController::Stopped, &debugger, [&](unsigned) {
      QStringList marked;
      for (QTreeWidgetItemIterator it(debugger.Variables()->Tree()); *it; ++it)
        if ((*it)->font(1).bold()) marked << (*it)->text(0);
      bold << marked;
      debugger.Action(DebuggerController::kContinue)->trigger();
    }, Qt::QueuedConnection);
    editor.Trigger(ID_EXECUTE_RUN);
    editor.Trigger(ID_EXECUTE_RUN);
    // Two stops for each of two runs. c is marked along with Green, because its own text lists the
    // channels. The second run begins with nothing marked, although a was 1 when the first one
    // ended.
    QCOMPARE(bold, (QList<QStringList>{{}, {"a", "c", "Green"}, {}, {"a", "c", "Green"}}));
  }

  void TheFilterKeepsMatchingNamesAndDoubleClickOpensAnImage() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QStringLiteral("float alpha, beta[2]\ndevcon img\nimg = CreateImage(30, 20, 8)\nDebug\n"));
    DebuggerController& debugger = *editor.Frame().Debugger();
    QStringList filtered, image;
    bool previewOpened = false;
    StopAnswers answers(debugger, {[&] {
      VariablesPane* pane = debugger.Variables();
      // Capitals check that the filter ignores case: "BET" keeps beta with its elements and hides
      // alpha and img.
      QTest::keyClicks(pane->Filter(), QStringLiteral("BET"));
      for (QTreeWidgetItemIterator it(pane->Tree()); *it; ++it)
        if (Shown(*it)) filtered << (*it)->text(0);
      // img is hidden by the filter as well, so it is cleared before that row is measured and
      // clicked.
      pane->Filter()->clear();
      QTreeWidgetItem* item = pane->Tree()->findItems(QStringLiteral("img"), Qt::MatchExactly).value(0);
      QVERIFY(item);
      image << item->text(1);
      for (int i = 0; i < item->childCount(); ++i) image << item->child(i)->text(0) + "=" + item->child(i)->text(1);
      // visualItemRect() answers in viewport coordinates, so the clicks go to the viewport and not
      // to the tree itself.
      const QRect place = pane->Tree()->visualItemRect(item);
      QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, place.center());
      QTest::mouseDClick(pane->Tree()->viewport(), Qt::LeftButton, {}, place.center());
      // Looked for while the script is still stopped, among the top-level windows, by a title
      // equal to the variable's name.
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("img")) previewOpened = true;
      debugger.Action(DebuggerController::kContinue)->trigger();
    }});
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(answers.lines, QList<unsigned>{4});
    QCOMPARE(filtered, (QStringList{"beta", "beta[0]", "beta[1]"}));
    QCOMPARE(image, (QStringList{"30 x 20, 8 bit, Res 0", "Width=30", "Height=20", "BitCount=8", "Res=0",
                                 "Alpha=no"}));
    QVERIFY(previewOpened);
  }
};

}  // namespace ombrix::app_test

// Provides main() with a QApplication. The .moc include after it holds the meta-object code, which
// a Q_OBJECT class defined in a .cpp file needs there.
QTEST_MAIN(ombrix::app_test::DebuggerTest)
#include "debugger_test.moc"
