// The editor when things go wrong: saves that cannot be made keep the file
// and the text, runs that fail leave the text alone, and a close or EXIT while
// a run waits in a dialog or for the clipboard ends it cleanly.
#include <sched.h>
#include <sys/mount.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../fault_support.h"
#include "../process_state.h"
#include "app/resources.h"
#include "app/debugger_controller.h"
#include "app_test_support.h"
#include "engine/run_state.h"

namespace ombrix::app_test {

// Drives an Editor through failures and checks the file, the text and the window afterwards. A run
// started with Trigger() has ended when that call returns, so whatever must happen during the run
// is put on a timer beforehand. The saves are made in a child process that hands back its findings
// as text, an empty one meaning that all went well. User folders and process state outlive an
// Editor, so init() resets both before each test.
class FaultEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ClearUserFolders();
    test::ResetProcessState();
  }

  void ARunThatFailsKeepsTheText_data() {
    QTest::addColumn<QString>("script");
    QTest::newRow("compile error") << "float x\ny = 1";
    QTest::newRow("run-time error") << "float a[2]\na[5] = 1";
    // F calls itself with n+1 and has no way out, so the calls pile up until the run gives up.
    QTest::newRow("stack overflow") << "float n\nF(1)\nRETURN\nFUNCTION F(n)\nF(n+1)";
    QTest::newRow("unreadable image") << "devcon a\na = LoadImage(\"/nonexistent.bmp\")";
    QTest::newRow("open IF") << "IF 1\nDspMes(1)";
  }

  void ARunThatFailsKeepsTheText() {
    QFETCH(QString, script);
    Editor editor;
    editor.View().setPlainText(script);
    // Starts unmodified, so the IsModified() check below can only trip on something the run did.
    editor.View().document()->setModified(false);
    editor.Trigger(ID_EXECUTE_RUN);
    // Exactly one message: the failure is told, and told once.
    QCOMPARE(editor.Platform().messages.size(), 1);
    QCOMPARE(editor.View().toPlainText(), script);
    QVERIFY(!editor.Doc().IsModified());
  }

  // Each save runs in a child: as an ordinary user for the read-only file, in
  // a mount namespace of its own for the full disk.
  void ASaveThatCannotBeMadeKeepsFileAndText_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("read-only file") << false;
    QTest::newRow("full disk") << true;
  }

  void ASaveThatCannotBeMadeKeepsFileAndText() {
    QFETCH(bool, fullDisk);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.bas"));
    test::LendToNormalUser(folder.path().toStdString());
    // 20000 characters cannot fit the 16k (16384 bytes) tmpfs below, while the three of "old" can.
    const QString text = QString(20000, QLatin1Char('n'));
    const test::ChildReport report = test::RunInChild(
        [&]() -> std::string {
          // The order matters: the child first gets its own mount namespace, then cuts it off from
          // the parent's, and only then mounts over the folder. Otherwise the tmpfs could show up
          // outside the child. The || stops at the first step that fails.
          if (fullDisk && (::unshare(CLONE_NEWNS) != 0 ||
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                           ::mount("ombrix-test", folder.path().toLocal8Bit().constData(), "tmpfs", 0,
                                   "size=16k") != 0))
            return "skip";
          // Written after the mount, which would hide a file put there earlier.
          WriteFile(path, BasBytes("old"));
          // Permission bits do not hold back root, which is why this case needs the ordinary user.
          if (!fullDisk) QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
          Editor editor;
          editor.View().setPlainText(text);
          editor.View().document()->setModified(true);
          MessageBoxAnswer message(QMessageBox::Ok);
          std::string failure;
          if (editor.Frame().SaveFile(path)) failure += "the save succeeded\n";
          if (!message.Text().startsWith(QStringLiteral("Failed to save document.\n") + path))
            failure += "message: " + message.Text().toStdString() + "\n";
          if (ReadFile(path) != BasBytes("old")) failure += "the old file changed\n";
          // Hidden files are listed too, so a temporary file with a leading dot would be found.
          if (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden) != QStringList{"kept.bas"})
            failure += "a file was left behind\n";
          if (editor.View().toPlainText() != text || !editor.Doc().IsModified()) failure += "the text changed\n";
          return failure;
        },
        !fullDisk);
    // The child's own "skip" must be caught here, or the comparison below would take it for a
    // failure.
    if (report.skipped || report.failure == "skip") QSKIP("no ordinary user or private tmpfs here");
    QCOMPARE(QString::fromStdString(report.failure), QString());
  }

  // File > Exit while the Debug dialog waits: the dialog goes, the run stops
  // and the window closes.
  void ExitDuringADebugStop() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QStringLiteral("Debug\nDspMes(\"after\")"));
    editor.View().document()->setModified(false);
    MessageBoxAnswer stop(QMessageBox::Yes);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!editor.Frame().Debugger()->IsStopped()) return;
      // Stopped before the command, which can run an event loop of its own and let the timer fire
      // again.
      poll.stop();
      editor.Trigger(ID_APP_EXIT);
    });
    poll.start(5);
    editor.Trigger(ID_EXECUTE_RUN);
    // Shows that the Debug stop was really reached; only then does the poll end.
    QVERIFY(!poll.isActive());
    QVERIFY(!editor.Platform().messages.contains(QStringLiteral("after")));
    QVERIFY(!RunningFlag);
    QTRY_VERIFY(!editor.Frame().isVisible());
  }

  void ClosingEndsAClipboardWait() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QStringLiteral("devcon a\na = LoadImage(\"CLIPBOARD\")\nDspMes(\"after\")"));
    editor.View().document()->setModified(false);
    MessageBoxAnswer stop(QMessageBox::Yes);
    // Fires from the event loop that the waiting run keeps going, since Trigger() below has not
    // returned yet.
    QTimer::singleShot(50, &editor.Frame(), [&] { editor.Frame().close(); });
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(!editor.Platform().messages.contains(QStringLiteral("after")));
    QVERIFY(!RunningFlag);
    QTRY_VERIFY(!editor.Frame().isVisible());
  }
};

}  // namespace ombrix::app_test

// Supplies main() with a QApplication; the .moc is included because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(ombrix::app_test::FaultEditorTest)
#include "fault_editor_test.moc"
