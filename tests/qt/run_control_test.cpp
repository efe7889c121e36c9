// What stops or ends a run from the desktop: the main window going away, a
// second Run, EXIT; and the event drains.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../process_state.h"
#include "image/clipboard_counter.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace {

// Long enough to be stopped, short enough to end should the stop fail.
const std::string kLongLoop = "float i\nFor i = 1 To 10000000\nNext i\n";

}  // namespace

class RunControlTest : public QObject {
  Q_OBJECT

 private slots:
  // A main window going away records the stop even when no run takes it.
  void cleanup() { ombrix::test::ResetProcessState(); }

  void MainWindowGoingAwayStopsTheRun() {
    auto* mainWindow = new QWidget;
    ombrix::qt_test::InstalledPlatform platform(mainWindow);
    QTimer::singleShot(20, [mainWindow] { delete mainWindow; });
    QCOMPARE(ombrix::qt_test::RunText(kLongLoop), std::string("Error : Running program stopped"));
  }

  void MainWindowGoingAwayEndsTheClipboardWait() {
    auto* mainWindow = new QWidget;
    ombrix::qt_test::InstalledPlatform platform(mainWindow);
    ombrix::ClearClipboardChanges();
    QTimer::singleShot(20, [mainWindow] { delete mainWindow; });
    QCOMPARE(ombrix::qt_test::RunText("devcon b\nb = LoadImage(\"CLIPBOARD\")\n"),
             std::string("Error : Running program stopped"));
  }

  // An editor stand-in whose Run button is pressed while a script runs.
  void SecondRunStopsTheFirst() {
    QWidget editor;
    ombrix::qt_test::InstalledPlatform platform(&editor);
    auto* run = new QPushButton("Run", &editor);
    std::string secondMessage = "none";
    QObject::connect(run, &QPushButton::clicked,
                     [&secondMessage] { secondMessage = ombrix::qt_test::RunText("float x\n"); });
    QTimer::singleShot(20, run, &QPushButton::click);
    QCOMPARE(ombrix::qt_test::RunText(kLongLoop), std::string("Warning: Program stopped"));
    QCOMPARE(secondMessage, std::string());  // refused before it started
  }

  void ExitClosesTheMainWindowAfterTheRun() {
    QWidget mainWindow;
    mainWindow.show();
    ombrix::qt_test::InstalledPlatform platform(&mainWindow);
    QCOMPARE(ombrix::qt_test::RunText("Exit\n"), std::string("End"));
    QVERIFY(mainWindow.isVisible());  // posted, not done inside the run
    QCoreApplication::processEvents();
    QVERIFY(!mainWindow.isVisible());
  }

  void DrainHandlesPendingEvents() {
    ombrix::QtPlatform platform;
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    platform.DrainEvents();
    QVERIFY(handled);
  }

  void WaitReturnsWithoutEvents() {
    ombrix::QtPlatform platform;
    platform.WaitForEvents();
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    platform.WaitForEvents();
    QVERIFY(handled);
  }
};

QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
