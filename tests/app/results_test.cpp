// Results that stay: previews left open after the run with the image's last
// pixels, zoomed, saved and copied from their own window, and the pixel probe
// set there and on the previews of a stopped run.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "app/debugger_controller.h"
#include "app/resources.h"
#include "app/window_places_profile.h"
#include "app_test_support.h"
#include "platform/qt/preview_window.h"
#include "platform/qt/result_window.h"
#include "platform/qt/window_places.h"

namespace ombrix::app_test {

namespace {

// A 24-bit image whose pixel 3, 2 turns from red (when previewed) to blue.
const char* const kScript =
    "devcon img\n"                          // 1
    "rgb c\n"                               // 2
    "img = CreateImage(40, 30, 24)\n"       // 3
    "c.Red = 255\n"                         // 4
    "SetPixel(img, 3, 2, c)\n"              // 5
    "Preview(img, \"Out\", 10, 10)\n"       // 6
    "c.Red = 0\n"                           // 7
    "c.Blue = 200\n"                        // 8
    "SetPixel(img, 3, 2, c)\n"              // 9
    "c = GetPixel(img, 4, 2)\n";            // 10

QAbstractScrollArea* ViewOf(ResultWindow* window) { return window->findChild<QAbstractScrollArea*>(); }

// Hands the event directly to the viewport, in its own coordinates, so the window has dealt with
// it when this returns. The real pointer stays where it is.
void MovePointer(QWidget* viewport, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

// Finds the entry without opening the menu. The text has to match in full, with its & for the
// shortcut letter; null if there is none.
QAction* MenuAction(ResultWindow* window, const QString& text) {
  for (QAction* action : window->ContextMenu()->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Runs kScript in a shown editor; the preview kept after it.
ResultWindow* RunKeepingThePreview(Editor& editor) {
  editor.Frame().show();
  editor.View().setPlainText(QString::fromLatin1(kScript));
  editor.Trigger(ID_EXECUTE_RUN);
  // value(0) gives null when no preview was kept, so the tests can check the result instead of
  // reading past the end of an empty list.
  return editor.Platform().KeptPreviews().value(0);
}

// Opens the context menu at viewport point `at` and chooses its entry
// `text`; the texts the menu showed.
QStringList ChooseFromContextMenu(QWidget* viewport, QPoint at, const QString& text) {
  QStringList shown;
  // Queued before the event is sent, because the menu holds up sendEvent() until it closes. The
  // lambda runs inside the menu's own event loop, while the locals it refers to still exist.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      shown << action->text();
      if (action->text() == text && action->isEnabled()) {
        // Chosen with the keyboard, as a user would. The list ends at the chosen entry, so what
        // comes after it in the menu is not in the result.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
    }
    // Without a matching enabled entry the menu still has to be closed, or sendEvent() would not
    // return.
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  return shown;
}

// Previews a 40 x 30 image titled "Out" at x, y; the window kept after the run.
ResultWindow* RunPreviewingAt(Editor& editor, QPoint at) {
  editor.View().setPlainText(QStringLiteral("devcon img\nimg = CreateImage(40, 30, 24)\nPreview(img, \"Out\", %1, %2)\n")
                                 .arg(at.x())
                                 .arg(at.y()));
  editor.Trigger(ID_EXECUTE_RUN);
  return editor.Platform().KeptPreviews().value(0);
}

// The part of the screen the script's text covers. Tests use it to put a preview clear of the
// text, or deliberately on top of it.
QRect TextOnScreen(Editor& editor) {
  QWidget* text = editor.View().viewport();
  return QRect(text->mapToGlobal(QPoint()), text->size());
}

}  // namespace

class ResultsTest : public QObject {
  Q_OBJECT

 private slots:
  // Window places are kept in the user's profile, so a place left by one test could move the
  // windows of the next.
  void init() { ClearUserFolders(); }

  void APreviewStaysWithTheLastPixelsUntilTheNextRun() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kScript));
    QPoint previewAt;
    // Called while a message box is up, when the live preview is still on the screen. Its position
    // is noted here to compare with the kept window's.
    editor.Platform().whileShown = [&] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = dynamic_cast<PreviewWindow*>(window))
          previewAt = preview->viewport()->mapToGlobal(QPoint(0, 0));
    };
    // The added message box is what makes the run wait with the preview open, so that the hook
    // above is called.
    editor.View().setPlainText(editor.View().toPlainText() + QStringLiteral("DspMes(\"look\")\n"));
    editor.Trigger(ID_EXECUTE_RUN);
    QList<ResultWindow*> kept = editor.Platform().KeptPreviews();
    QCOMPARE(kept.size(), 1);
    ResultWindow* result = kept.front();
    QVERIFY(result->isVisible());
    QCOMPARE(result->windowTitle(), QStringLiteral("Out"));
    QCOMPARE(result->Variable(), std::string("img"));
    QCOMPARE(result->Picture().pixel(3, 2), qRgb(0, 0, 200));

    // However small the image, the status line fits, and the picture stays
    // where the preview showed it.
    QVERIFY(QTest::qWaitForWindowExposed(result));
    MovePointer(ViewOf(result)->viewport(), QPoint(3, 2));
    QVERIFY(result->width() > result->fontMetrics().horizontalAdvance(result->StatusText()));
    QVERIFY(!previewAt.isNull());
    QCOMPARE(ViewOf(result)->viewport()->mapToGlobal(QPoint(0, 0)), previewAt);

    // The status bar follows the pointer; Ctrl+wheel and the menu zoom.
    result->resize(400, 300);
    QWidget* viewport = ViewOf(result)->viewport();
    QVERIFY(QTest::qWaitForWindowExposed(result));
    MovePointer(viewport, QPoint(3, 2));
    QVERIFY2(result->StatusText().startsWith(QStringLiteral("x=3 y=2  r=0 g=0 b=200")),
             qPrintable(result->StatusText()));
    // A wheel notch counts 120, so 240 is two notches, and together they take the zoom from 1.0 to
    // 2.0.
    QWheelEvent wheel(QPointF(3, 2), viewport->mapToGlobal(QPointF(3, 2)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(result->Zoom(), 2.0);
    QVERIFY2(result->StatusText().endsWith(QStringLiteral("(200%)")), qPrintable(result->StatusText()));
    // Twice as large, and still all in the window: two screen pixels each.
    MovePointer(viewport, QPoint(6, 4));
    QVERIFY2(result->StatusText().startsWith(QStringLiteral("x=3 y=2 ")), qPrintable(result->StatusText()));
    // At 200% the point 8, 5 falls on pixel 8/2 = 4 and 5/2 = 2.5, rounded down to 2.
    MovePointer(viewport, QPoint(8, 5));
    QVERIFY2(result->StatusText().startsWith(QStringLiteral("x=4 y=2 ")), qPrintable(result->StatusText()));
    MenuAction(result, QStringLiteral("&Actual Size (1:1)"))->trigger();
    QCOMPARE(result->Zoom(), 1.0);
    MenuAction(result, QStringLiteral("&Fit to Window"))->trigger();
    QVERIFY(result->Zoom() > 1.0);

    // Saved as SAVEIMAGE saves, copied as SAVEIMAGE "CLIPBOARD" copies.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.bmp"));
    QString reason;
    QVERIFY(result->SaveTo(path, reason));
    QCOMPARE(ReadFile(path).left(2), QByteArray("BM"));
    QVERIFY(MenuAction(result, QStringLiteral("&Save image as...")));
    // Emptied first, so that the image read below can only have come from the Copy command.
    QApplication::clipboard()->clear();
    MenuAction(result, QStringLiteral("&Copy"))->trigger();
    QCOMPARE(QApplication::clipboard()->image().pixel(3, 2), qRgb(0, 0, 200));

    // The next run closes it and leaves its own.
    QPointer<ResultWindow> first = result;
    editor.Trigger(ID_EXECUTE_RUN);
    // The QPointer turns null when the window is deleted. `result` points to that same window and
    // must not be used from here on.
    QVERIFY(!first);
    QCOMPARE(editor.Platform().KeptPreviews().size(), 1);

    // Closed by the user, it is gone.
    editor.Platform().KeptPreviews().front()->close();
    // Waits with the event loop running, since the closed window need not leave the list at once.
    QTRY_COMPARE(editor.Platform().KeptPreviews().size(), 0);
  }

  // The user's windows: the editor may cover them, and the main window
  // does not own them.
  void AKeptPreviewIsAnOrdinaryWindow() {
    Editor editor;
    ResultWindow* result = RunKeepingThePreview(editor);
    QVERIFY(result);
    QCOMPARE(result->windowType(), Qt::Window);
    // Checked apart from the parent: a window without a QObject parent can still have a transient
    // parent, and window managers keep such a window above its owner.
    QCOMPARE(result->windowHandle()->transientParent(), nullptr);
    QVERIFY(result->parent() == nullptr);
  }

  void APictureLargerThanTheScreenIsKeptZoomedToFit() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    Editor editor;
    editor.Frame().show();
    // Twice the screen's width and 100 pixels more than its height, so the picture is too large
    // both ways, and the width asks for more reduction.
    editor.View().setPlainText(QStringLiteral("devcon img\nimg = CreateImage(%1, %2, 24)\nPreview(img, \"Big\", 0, 0)\n")
                                   .arg(available.width() * 2)
                                   .arg(available.height() + 100));
    editor.Trigger(ID_EXECUTE_RUN);
    ResultWindow* result = editor.Platform().KeptPreviews().value(0);
    QVERIFY(result);
    QVERIFY(result->frameGeometry().width() <= available.width());
    QVERIFY(result->frameGeometry().height() <= available.height());
    // The width decides: on a screen 1920 wide the image is 3840 wide, and 1920/3840 is 0.5. The
    // window's frame can only make it less.
    QVERIFY2(result->Zoom() <= 0.5, qPrintable(QString::number(result->Zoom())));
    const QSize shown = (QSizeF(result->Picture().size()) * result->Zoom()).toSize();
    // Lets pending resize and layout events through before the viewport's size is read.
    QCoreApplication::processEvents();
    QVERIFY(shown.width() <= ViewOf(result)->viewport()->width());
    QVERIFY(shown.height() <= ViewOf(result)->viewport()->height());
  }

  // The script's place, as long as the user has not moved the window; then
  // the user's, whatever the script asks.
  void TheScriptsPlaceHoldsUntilTheUserMovesTheWindow() {
    Editor editor;
    // A small main window in the corner leaves room on the screen to its right, where the previews
    // go.
    editor.Frame().setGeometry(0, 0, 300, 250);
    editor.Frame().show();
    // 150 pixels to the right of the text, so that the rule that moves windows off the text does
    // not change the place asked for.
    const QPoint right = TextOnScreen(editor).topRight() + QPoint(150, 0);
    QCOMPARE(RunPreviewingAt(editor, right)->pos(), right);
    QCOMPARE(RunPreviewingAt(editor, right + QPoint(20, 30))->pos(), right + QPoint(20, 30));
    // Moving the kept window from outside the script counts as the user's move. From here on 60,
    // 70 wins over 5, 5 and also over the place the script first asked for.
    RunPreviewingAt(editor, right)->move(right + QPoint(60, 70));
    QCOMPARE(RunPreviewingAt(editor, right + QPoint(5, 5))->pos(), right + QPoint(60, 70));
    QCOMPARE(RunPreviewingAt(editor, right)->pos(), right + QPoint(60, 70));
  }

  // The place the user gave lasts beyond the session, for that script file.
  void TheUsersPlaceIsKeptForTheNextStart() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("place.bas"));
    QPoint moved;
    {
      Editor editor;
      editor.Frame().setGeometry(0, 0, 300, 250);
      editor.Frame().show();
      const QPoint right = TextOnScreen(editor).topRight() + QPoint(150, 0);
      editor.View().setPlainText(
          QStringLiteral("devcon img\nimg = CreateImage(40, 30, 24)\nPreview(img, \"Out\", %1, %2)\n").arg(right.x()).arg(right.y()));
      QString error;
      // The file has to exist before the run, because the place is remembered for that script
      // file, and the second editor opens the same path.
      QVERIFY(editor.Doc().OnSaveDocument(path, error));
      editor.Trigger(ID_EXECUTE_RUN);
      ResultWindow* result = editor.Platform().KeptPreviews().value(0);
      QVERIFY(result);
      moved = right + QPoint(40, 50);
      result->move(moved);
      // Closing the main window ends the session in the ordinary way, before the second editor is
      // made.
      QVERIFY(editor.Frame().close());
    }
    Editor later;  // a new start reads the profile again
    later.Frame().setGeometry(0, 0, 300, 250);
    later.Frame().show();
    QString error;
    QVERIFY(later.Doc().OnOpenDocument(path, error));
    later.Trigger(ID_EXECUTE_RUN);
    ResultWindow* result = later.Platform().KeptPreviews().value(0);
    QVERIFY(result);
    // The script in the file still asks for `right`, so a window at `moved` can only have got its
    // place from the profile.
    QCOMPARE(result->pos(), moved);
  }

  // The profile keeps the newest places only, the newest first.
  void TheProfileKeepsTheNewestPlaces() {
    const QString file = Profile::DefaultPath();
    {
      WindowPlaces places;
      // Runs up to and including kKept, which makes one window more than the profile holds, so
      // exactly one place has to be dropped.
      for (int i = 0; i <= WindowPlaces::kKept; ++i) {
        QWidget window;
        window.setGeometry(10, 10, 50, 40);
        window.show();
        // Watched before it is moved, so that the move is noticed. The key holds a comma, a line
        // break and an equals sign, which have to survive being written and read back.
        places.Watch(&window, QStringLiteral("/s,%1.bas\nOut=%1").arg(i));
        // The x position carries the number of the window, so each place read back can be matched
        // to its key: window 1 is at 101.
        window.move(100 + i, 200);
      }
      Profile profile(file);
      WriteWindowPlaces(places, profile);
      QVERIFY(profile.Save());
    }
    Profile profile(file);
    WindowPlaces places;
    ReadWindowPlaces(profile, places);
    QCOMPARE(static_cast<int>(places.Entries().size()), WindowPlaces::kKept);
    // Window 0 was moved first and is the one dropped; window 1 is now the oldest left, and the
    // last one moved stands at the front.
    QVERIFY(!places.Place(QStringLiteral("/s,0.bas\nOut=0")));
    QCOMPARE(places.Place(QStringLiteral("/s,1.bas\nOut=1")).value_or(QPoint()), QPoint(101, 200));
    QCOMPARE(places.Entries().front().first, QStringLiteral("/s,%1.bas\nOut=%1").arg(WindowPlaces::kKept));
    QCOMPARE(places.Entries().front().second, QPoint(100 + WindowPlaces::kKept, 200));
  }

  // A run stopped by the debugger shows its line in the editor: a window
  // the script places over the text opens off it.
  void AWindowOpensOffTheScriptsText() {
    Editor editor;
    editor.Frame().setGeometry(0, 0, 300, 250);
    editor.Frame().show();
    const QRect text = TextOnScreen(editor);
    // Asks for the middle of the text, where the window would cover it if it were put exactly
    // there.
    ResultWindow* result = RunPreviewingAt(editor, text.center());
    QVERIFY(result);
    QVERIFY(!result->frameGeometry().intersects(text));
  }

  void WithoutKeepingThePreviewsGo() {
    Editor editor;
    editor.View().setPlainText(QString::fromLatin1(kScript));
    QAction* keep = editor.Frame().Debugger()->KeepPreviewsAction();
    QVERIFY(keep->isChecked());
    // Switched off before the run, because it is the end of the run that keeps the previews or
    // lets them go.
    keep->setChecked(false);
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(editor.Platform().KeptPreviews().isEmpty());
  }

  // Alt+click, and the context menu for window managers that keep Alt+click
  // for themselves.
  void AKeptPreviewSetsTheProbeTheNextRunStopsAtEachAccess() {
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* viewport) { QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, QPoint(3, 2)); },
        [](QWidget* viewport) {
          // The entry names the pixel under the pointer, so the menu has to be opened at 3, 2 for
          // this text to be in it.
          const QStringList shown = ChooseFromContextMenu(viewport, QPoint(3, 2), QStringLiteral("&Probe Pixel 3, 2"));
          QVERIFY2(shown.contains(QStringLiteral("&Save image as...")), qPrintable(shown.join(',')));
        },
    };
    // Each way gets a new editor, so a probe set by the first cannot make the second pass.
    for (const auto& setProbe : ways) {
      Editor editor;
      ResultWindow* result = RunKeepingThePreview(editor);
      QVERIFY(result);
      QVERIFY(QTest::qWaitForWindowExposed(result));
      setProbe(ViewOf(result)->viewport());
      DebuggerController& debugger = *editor.Frame().Debugger();
      // The command to clear the probe is enabled, which shows that the click or the menu did set
      // one.
      QVERIFY(debugger.Action(DebuggerController::kClearProbe)->isEnabled());

      QList<unsigned> lines;
      // Queued, so that Continue is triggered from the event loop once the signal has returned,
      // and not from within the stop being reported.
      QObject::connect(&debugger, &DebuggerController::Stopped, &debugger, [&](unsigned line) {
        lines << line;
        debugger.Action(DebuggerController::kContinue)->trigger();
      }, Qt::QueuedConnection);
      editor.Trigger(ID_EXECUTE_RUN);
      QCOMPARE(lines, (QList<unsigned>{5, 9}));

      debugger.Action(DebuggerController::kClearProbe)->trigger();
      lines.clear();
      editor.Trigger(ID_EXECUTE_RUN);
      QVERIFY(lines.isEmpty());
    }
  }

  // A name without a format's extension is written in the chosen filter's.
  void SaveImageAsWritesTheChosenFormat() {
    Editor editor;
    ResultWindow* result = RunKeepingThePreview(editor);
    QVERIFY(result);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen"));
    QTimer answer;
    // The dialog holds up trigger() below, so the answer has to come from a timer that was started
    // before it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      answer.stop();
      dialog->selectNameFilter(QStringLiteral("PNG (*.png)"));
      dialog->selectFile(path);
      // QFileDialog makes accept() protected; called through QDialog, the virtual function still
      // reaches the file dialog's own version.
      QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    answer.start(5);
    MenuAction(result, QStringLiteral("&Save image as..."))->trigger();
    QVERIFY(!QFile::exists(path));
    // The name "chosen" got the extension of the filter, and the first four bytes show that the
    // contents are PNG as well, not just the name.
    QCOMPARE(ReadFile(path + QStringLiteral(".png")).left(4), QByteArray("\x89PNG"));
  }

  // At a stop the previews of the run tell their pixels in the main window's
  // status bar and take the probe for the rest of the run.
  void ALivePreviewTellsItsPixelAndTakesTheProbe() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QStringLiteral("devcon img\n"                     // 1
                                              "rgb c\n"                          // 2
                                              "img = CreateImage(40, 30, 24)\n"  // 3
                                              "c.Red = 255\n"                    // 4
                                              "SetPixel(img, 3, 2, c)\n"         // 5
                                              "Preview(img, \"Out\", 10, 10)\n"  // 6
                                              "Debug\n"                          // 7
                                              "c = GetPixel(img, 4, 2)\n"        // 8
                                              "c = GetPixel(img, 3, 2)\n"));     // 9
    DebuggerController& debugger = *editor.Frame().Debugger();
    QList<unsigned> lines;
    QString readout, afterLeaving;
    bool previewActive = false, continuedByKey = false;
    QObject::connect(&debugger, &DebuggerController::Stopped, &debugger, [&](unsigned line) {
      lines << line;
      PreviewWindow* preview = nullptr;
      // Looks for a visible preview at each stop, since its window is made by the script and the
      // test has no pointer to it.
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<PreviewWindow*>(window); found && found->isVisible()) preview = found;
      if (line == 7 && preview) {
        QWidget* viewport = preview->viewport();
        MovePointer(viewport, QPoint(3, 2));
        readout = editor.Frame().statusBar()->currentMessage();
        // With the pointer gone the status bar has to show the stop again, instead of keeping the
        // last pixel.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
        afterLeaving = editor.Frame().statusBar()->currentMessage();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, QPoint(3, 2));
        // F5 goes on from the preview the user was looking at.
        preview->activateWindow();
        previewActive = QTest::qWaitForWindowActive(preview);
        // Watches the Continue command, to tell whether F5 pressed in the preview reached it.
        QSignalSpy continued(debugger.Action(DebuggerController::kContinue), &QAction::triggered);
        QTest::keyClick(preview, Qt::Key_F5);
        continuedByKey = continued.count() == 1;
        // The key has already continued the run, so triggering the command again would be one too
        // many. If it did not, the line at the end continues, so that the test fails below instead
        // of waiting.
        if (continuedByKey) return;
      }
      debugger.Action(DebuggerController::kContinue)->trigger();
    }, Qt::QueuedConnection);
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(readout, QStringLiteral("Out: x=3 y=2  r=255 g=0 b=0"));
    QCOMPARE(afterLeaving, QStringLiteral("Stopped at line 7"));
    QVERIFY(previewActive);
    QVERIFY(continuedByKey);
    QCOMPARE(lines, (QList<unsigned>{7, 9}));
  }
};

}  // namespace ombrix::app_test

QTEST_MAIN(ombrix::app_test::ResultsTest)
#include "results_test.moc"
