// Results that stay: previews left open after the run with the image's last
// pixels, zoomed, saved and copied from their own window, and the pixel probe
// set there with Alt+click.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/debugger_controller.h"
#include "app/resources.h"
#include "app_test_support.h"
#include "platform/qt/result_window.h"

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

void MovePointer(QWidget* viewport, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

QAction* MenuAction(ResultWindow* window, const QString& text) {
  for (QAction* action : window->ContextMenu()->actions())
    if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

class ResultsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearUserFolders(); }

  void APreviewStaysWithTheLastPixelsUntilTheNextRun() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kScript));
    editor.Trigger(ID_EXECUTE_RUN);
    QList<ResultWindow*> kept = editor.Platform().KeptPreviews();
    QCOMPARE(kept.size(), 1);
    ResultWindow* result = kept.front();
    QVERIFY(result->isVisible());
    QCOMPARE(result->windowTitle(), QStringLiteral("Out"));
    QCOMPARE(result->Variable(), std::string("img"));
    QCOMPARE(result->Picture().pixel(3, 2), qRgb(0, 0, 200));

    // The status bar follows the pointer; Ctrl+wheel and the menu zoom.
    result->resize(400, 300);
    QWidget* viewport = ViewOf(result)->viewport();
    QVERIFY(QTest::qWaitForWindowExposed(result));
    MovePointer(viewport, QPoint(3, 2));
    QVERIFY2(result->StatusText().startsWith(QStringLiteral("x=3 y=2  r=0 g=0 b=200")),
             qPrintable(result->StatusText()));
    QWheelEvent wheel(QPointF(3, 2), viewport->mapToGlobal(QPointF(3, 2)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(result->Zoom(), 2.0);
    // Twice as large, and still all in the window: two screen pixels each.
    MovePointer(viewport, QPoint(6, 4));
    QVERIFY2(result->StatusText().startsWith(QStringLiteral("x=3 y=2 ")), qPrintable(result->StatusText()));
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
    QApplication::clipboard()->clear();
    MenuAction(result, QStringLiteral("&Copy"))->trigger();
    QCOMPARE(QApplication::clipboard()->image().pixel(3, 2), qRgb(0, 0, 200));

    // The next run closes it and leaves its own.
    QPointer<ResultWindow> first = result;
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(!first);
    QCOMPARE(editor.Platform().KeptPreviews().size(), 1);

    // Closed by the user, it is gone.
    editor.Platform().KeptPreviews().front()->close();
    QTRY_COMPARE(editor.Platform().KeptPreviews().size(), 0);
  }

  void WithoutKeepingThePreviewsGo() {
    Editor editor;
    editor.View().setPlainText(QString::fromLatin1(kScript));
    QAction* keep = editor.Frame().Debugger()->KeepPreviewsAction();
    QVERIFY(keep->isChecked());
    keep->setChecked(false);
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(editor.Platform().KeptPreviews().isEmpty());
  }

  void AltClickSetsTheProbeTheNextRunStopsAtEachAccess() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kScript));
    editor.Trigger(ID_EXECUTE_RUN);
    ResultWindow* result = editor.Platform().KeptPreviews().value(0);
    QVERIFY(result);
    QTest::mouseClick(ViewOf(result)->viewport(), Qt::LeftButton, Qt::AltModifier, QPoint(3, 2));
    DebuggerController& debugger = *editor.Frame().Debugger();
    QVERIFY(debugger.Action(DebuggerController::kClearProbe)->isEnabled());

    QList<unsigned> lines;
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
};

}  // namespace ombrix::app_test

QTEST_MAIN(ombrix::app_test::ResultsTest)
#include "results_test.moc"
