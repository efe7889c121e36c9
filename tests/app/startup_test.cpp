// Start-up: the command line, the desktop registration and /Unregister, and
// the script named on the command line.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"
#include "app/ombrix_app.h"
#include "app/shell_registration.h"
#include "app_test_support.h"

namespace ombrix::app_test {

class StartupTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void init() { ClearUserFolders(); }

  void CommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("printer");
    using C = CCommandLineInfo;
    QTest::newRow("nothing") << QStringList() << int{C::FileNew} << "" << "";
    QTest::newRow("a script") << QStringList{"a.bas"} << int{C::FileOpen} << "a.bas" << "";
    QTest::newRow("an absolute path") << QStringList{"/home/a.bas"} << int{C::FileOpen} << "/home/a.bas" << "";
    QTest::newRow("a script and its arguments") << QStringList{"/tmp/a.bas", "/p", "-pt"} << int{C::FileOpen}
                                                << "/tmp/a.bas" << "";
    QTest::newRow("print") << QStringList{"/p", "a.bas"} << int{C::FilePrint} << "a.bas" << "";
    QTest::newRow("print to") << QStringList{"/PT", "a.bas", "Laser", "x"} << int{C::FilePrintTo} << "a.bas"
                              << "Laser";
    QTest::newRow("dde") << QStringList{"/dde"} << int{C::FileNew} << "" << "";
    QTest::newRow("unregister") << QStringList{"/Unregister"} << int{C::AppUnregister} << "" << "";
    QTest::newRow("--unregister") << QStringList{"--unregister"} << int{C::AppUnregister} << "" << "";
  }

  void CommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(QString, file);
    QFETCH(QString, printer);
    const CCommandLineInfo info = ParseCommandLine(arguments);
    QCOMPARE(int{info.shellCommand}, command);
    QCOMPARE(info.fileName, file);
    QCOMPARE(info.printerName, printer);
  }

  void EveryStartRegistersAndUnregisterRemovesIt() {
    {
      COmbrixApp app;
      QVERIFY(app.InitInstance({}));
      QCOMPARE(app.MainFrame()->windowTitle(), QStringLiteral("Untitled - Ombrix"));
    }
    for (const QString& path : RegistrationFiles()) QVERIFY2(QFile::exists(path), qPrintable(path));
    const QString entry = QString::fromUtf8(ReadFile(RegistrationFiles()[0]));
    QVERIFY(entry.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() + " %f\n"));
    QVERIFY(entry.contains(QStringLiteral("\nMimeType=application/x-ombrix-document;\n")));
    const QString mime = QString::fromUtf8(ReadFile(RegistrationFiles()[1]));
    QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"*.bas\"/>")));
    QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"*.BAS\" case-sensitive=\"true\"/>")));
    QVERIFY(mime.contains(QStringLiteral("<comment>Ombrix Document</comment>")));

    WriteFile(Profile::DefaultPath(), "[Settings]\nPreviewPages=2\n");
    COmbrixApp app;
    QVERIFY(!app.InitInstance({QStringLiteral("/Unregister")}));
    QCOMPARE(app.ExitCode(), 0);
    for (const QString& path : RegistrationFiles()) QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(!QFile::exists(Profile::DefaultPath()));
  }

  void AScriptOnTheCommandLineIsOpenedAndSeesTheArguments() {
    const QString path = folder_.filePath(QStringLiteral("start.bas"));
    WriteFile(path, BasBytes("DspMes(ClNum, ClArg[1])"));
    COmbrixApp app;
    QVERIFY(app.InitInstance({path, QStringLiteral("one")}));
    QCOMPARE(app.MainFrame()->windowTitle(), QStringLiteral("start.bas - Ombrix"));
    QCOMPARE(app.MainFrame()->View()->toPlainText(), QStringLiteral("DspMes(ClNum, ClArg[1])"));
    QCOMPARE(app.MainFrame()->Arguments().ClArg(app.MainFrame()->Document()->PathName()),
             (std::vector<std::string>{path.toStdString(), "one"}));
  }

  void AScriptOfAnotherKindEndsTheStart() {
    const QString path = folder_.filePath(QStringLiteral("plain.bas"));
    WriteFile(path, "DspMes(1)\r\n");
    COmbrixApp app;
    MessageBoxAnswer message(QMessageBox::Ok);
    QVERIFY(!app.InitInstance({path}));
    QCOMPARE(message.Text(), QStringLiteral("Unexpected file format."));
    QCOMPARE(app.ExitCode(), 1);
  }
};

}  // namespace ombrix::app_test

QTEST_MAIN(ombrix::app_test::StartupTest)
#include "startup_test.moc"
