// A modal dialog and the windows minimised with it come back at once; with
// no modal dialog open, minimising is left alone.
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "../process_state.h"
#include "platform/qt/modal_windows_stay_up.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

class ModalWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { ombrix::test::ResetProcessState(); }

  // As a window manager minimises a transient dialog: with its owner.
  void AMinimisedMessageBoxComesBackWithItsOwner() {
    const ombrix::ModalWindowsStayUp guard;
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    ombrix::QtPlatform platform(&owner);
    bool boxUp = false, ownerUp = false, boxActive = false;
    const ombrix::qt_test::ModalAnswers answers([&](QWidget* box) {
      owner.setWindowState(Qt::WindowMinimized);
      box->setWindowState(Qt::WindowMinimized);
      QTRY_VERIFY(!box->isMinimized());
      boxUp = box->isVisible();
      ownerUp = !owner.isMinimized();
      QTRY_VERIFY(box->isActiveWindow());
      boxActive = true;
      QTest::keyClick(box, Qt::Key_Return);
    });
    platform.ShowMessage("Error: x");
    QVERIFY(boxUp);
    QVERIFY(ownerUp);
    QVERIFY(boxActive);
  }

  void WithoutAModalDialogMinimisingStays() {
    const ombrix::ModalWindowsStayUp guard;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(Qt::WindowMinimized);
    QTest::qWait(20);
    QVERIFY(window.isMinimized());
  }
};

QTEST_MAIN(ModalWindowsTest)
#include "modal_windows_test.moc"
