// Start-up: the command line, the desktop registration and /Unregister, and
// the script named on the command line.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"
#include "app/ombrix_app.h"
#include "app/shell_registration.h"
#include "app_test_support.h"
#include "version/version.h"

namespace ombrix::app_test {

// Checks start-up at three depths: ParseCommandLine on its own, COmbrixApp::InitInstance within
// the test process, and the built editor launched as a child process. A test with a _data twin
// runs once for each row of that twin. What the tests share lies on disk: the registration files
// and the profile in the user folders, which init clears before every test and row, and one
// temporary folder. InitInstance returns true when start-up goes on to a window, and false when
// the program is to end with ExitCode.
class StartupTest : public QObject {
  Q_OBJECT

 private:
  // Lives as long as the test object and is not emptied between tests, so each test needs a file
  // name of its own, and missing.bas must never be created here.
  QTemporaryDir folder_;

  // Lists folders and hidden entries as well as files, so an empty folder left behind shows up.
  // The sort makes two listings comparable, as the iterator promises no order.
  static QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
  }

  // A failed check returns from this helper only: the test is marked as failed, but its caller
  // carries on with the next line.
  static void VerifyNothingRegistered() {
    for (const QString& path : RegistrationFiles()) QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(!QFile::exists(Profile::DefaultPath()));
  }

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
    // A leading slash alone does not make a switch: this one is a path.
    QTest::newRow("an absolute path") << QStringList{"/home/a.bas"} << int{C::FileOpen} << "/home/a.bas" << "";
    // Once the script is named, the rest belongs to it, so /p and -pt do not turn the command into
    // a print.
    QTest::newRow("a script and its arguments") << QStringList{"/tmp/a.bas", "/p", "-pt"} << int{C::FileOpen}
                                                << "/tmp/a.bas" << "";
    QTest::newRow("print") << QStringList{"/p", "a.bas"} << int{C::FilePrint} << "a.bas" << "";
    // Switches match in either case. The file comes first, then the printer; the surplus "x"
    // reaches neither field.
    QTest::newRow("print to") << QStringList{"/PT", "a.bas", "Laser", "x"} << int{C::FilePrintTo} << "a.bas"
                              << "Laser";
    QTest::newRow("dde") << QStringList{"/dde"} << int{C::FileNew} << "" << "";
    QTest::newRow("unregister") << QStringList{"/Unregister"} << int{C::AppUnregister} << "" << "";
    QTest::newRow("--unregister") << QStringList{"--unregister"} << int{C::AppUnregister} << "" << "";
    QTest::newRow("--help") << QStringList{"--help"} << int{C::ShowHelp} << "" << "";
    // The word after the switch still lands in fileName, although the command stays ShowVersion.
    QTest::newRow("--version") << QStringList{"--VERSION", "x"} << int{C::ShowVersion} << "x" << "";
    // Here fileName carries the option itself and not a.bas, so that the error message can quote
    // it.
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "a.bas"} << int{C::UnknownOption}
                                    << "--frobnicate" << "";
    QTest::newRow("options of the script") << QStringList{"a.bas", "--help"} << int{C::FileOpen} << "a.bas" << "";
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
      // The block destroys this app before the files are checked, which shows that the
      // registration outlives the run that wrote it.
      COmbrixApp app;
      QVERIFY(app.InitInstance({}));
      QCOMPARE(ShownTitle(*app.MainFrame()), QStringLiteral("Untitled - Ombrix"));
    }
    for (const QString& path : RegistrationFiles()) QVERIFY2(QFile::exists(path), qPrintable(path));
    // The order of RegistrationFiles matters: entry 0 is the desktop entry, entry 1 the MIME
    // description.
    const QString entry = QString::fromUtf8(ReadFile(RegistrationFiles()[0]));
    QVERIFY(entry.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() + " %f\n"));
    QVERIFY(entry.contains(QStringLiteral("\nMimeType=application/x-ombrix-document;\n")));
    const QString mime = QString::fromUtf8(ReadFile(RegistrationFiles()[1]));
    QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"*.bas\"/>")));
    QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"*.BAS\" case-sensitive=\"true\"/>")));
    QVERIFY(mime.contains(QStringLiteral("<comment>Ombrix Document</comment>")));

    // Gives /Unregister a profile to remove; otherwise the check for its absence could pass
    // without proving anything.
    WriteFile(Profile::DefaultPath(), "[Settings]\nPreviewPages=2\n");
    COmbrixApp app;
    QVERIFY(!app.InitInstance({QStringLiteral("/Unregister")}));
    QCOMPARE(app.ExitCode(), 0);
    VerifyNothingRegistered();
  }

  // /Unregister needs no display, and takes what the desktop's tools made
  // from the registration along, folders and all.
  void UnregisterWithoutADisplayRemovesEverythingRegistrationWrote() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Taken before the first registration, so anything added later, by the app or by the desktop's
    // tools, counts as a leftover.
    const QStringList before = FilesUnder(data);
    {
      COmbrixApp app;
      QVERIFY(app.InitInstance({}));
    }
    WriteFile(Profile::DefaultPath(), "[Settings]\nPreviewPages=2\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go too: an inherited value such as offscreen would let the child
    // start without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(OMBRIX_EDITOR), {QStringLiteral("/Unregister")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    VerifyNothingRegistered();
    // The editor's own folder (its filters) is no part of the registration.
    QStringList after = FilesUnder(data).filter(QRegularExpression(QStringLiteral("^(?!") +
                                                                   QRegularExpression::escape(data) + "/ombrix)"));
    // The filter drops paths that begin with the data folder plus "/ombrix": with /d as that
    // folder, /d/ombrix/x goes and /d/mime stays. The earlier list is not filtered, so it must
    // hold no such path. Joined into one string, both lists are printed when they differ.
    QCOMPARE(after.join(QLatin1Char(' ')), before.join(QLatin1Char(' ')));
  }

  // Nothing is registered first: the files sit at the registration's paths with foreign content,
  // so a matching path alone must not be enough for removal.
  void UnregisterLeavesFilesItDidNotWrite() {
    const QStringList files = RegistrationFiles();
    for (const QString& path : files) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      WriteFile(path, "the user's own\n");
    }
    COmbrixApp app;
    QVERIFY(!app.InitInstance({QStringLiteral("/Unregister")}));
    for (const QString& path : files) QCOMPARE(ReadFile(path), QByteArray("the user's own\n"));
  }

  // With an entry installed for every user nothing is written for the user.
  void AnInstalledEntryTakesThePlaceOfTheUsersOwn() {
    const QString system = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).section(QLatin1Char(':'), 0, 0);
    // Without a value the path below would become /applications/ombrix.desktop, so the test ends
    // before it writes there.
    QVERIFY(!system.isEmpty());
    const QString installed = system + QStringLiteral("/applications/ombrix.desktop");
    QDir().mkpath(QFileInfo(installed).absolutePath());
    WriteFile(installed, DesktopEntry(QStringLiteral("ombrix"), false));
    {
      COmbrixApp app;
      QVERIFY(app.InitInstance({}));
    }
    // Removed ahead of the checks because a failing one leaves the test at once, and an entry left
    // installed would keep later tests from registering.
    QFile::remove(installed);
    for (const QString& path : RegistrationFiles()) QVERIFY2(!QFile::exists(path), qPrintable(path));
  }

  // The program itself: what needs no window is answered without one.
  void HelpVersionAndAMissingDisplayNeedNoWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << "usage: ombrix [SWITCH ...] [SCRIPT [ARG ...]]\n" << "";
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << QStringLiteral("ombrix %1\n").arg(kVersion) << "";
    QTest::newRow("unknown") << QStringList{"--frobnicate"} << "" << 2 << ""
                             << "ombrix: unknown option '--frobnicate'\n";
    const QString noDisplay =
        QStringLiteral("ombrix: cannot open a window (no display); run scripts without one with ombrix-run\n");
    QTest::newRow("no display") << QStringList{} << "" << 1 << "" << noDisplay;
    // Names a platform plugin that Qt does not have; the outcome must match that of a missing
    // display.
    QTest::newRow("no such platform") << QStringList{} << "none" << 1 << "" << noDisplay;
  }

  void HelpVersionAndAMissingDisplayNeedNoWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(OMBRIX_EDITOR), arguments);
    QVERIFY(process.waitForFinished(20000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Only the start of the output is compared, as the help text goes on after its usage line.
    // Every string starts with an empty one, so a row that expects nothing needs the separate
    // isEmpty check; the same holds for the error text below.
    QVERIFY2(out.isEmpty() ? output.isEmpty() : output.startsWith(out), qPrintable(output));
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.isEmpty() ? error.isEmpty() : error.startsWith(err), qPrintable(error));
    // Exactly one line: Qt's own complaints about the platform must not appear beside the editor's
    // message.
    if (status == 1) QCOMPARE(error.count(QLatin1Char('\n')), 1);
  }

  void AScriptOnTheCommandLineIsOpenedAndSeesTheArguments() {
    const QString path = folder_.filePath(QStringLiteral("start.bas"));
    WriteFile(path, BasBytes("DspMes(ClNum, ClArg[1])"));
    COmbrixApp app;
    QVERIFY(app.InitInstance({path, QStringLiteral("one")}));
    QCOMPARE(ShownTitle(*app.MainFrame()), QStringLiteral("start.bas - Ombrix"));
    QCOMPARE(app.MainFrame()->View()->toPlainText(), QStringLiteral("DspMes(ClNum, ClArg[1])"));
    // Element 0 is the script's path and the arguments follow, so ClArg[1] in the script would be
    // "one". The script is only opened here, not run.
    QCOMPARE(app.MainFrame()->Arguments().ClArg(app.MainFrame()->Document()->PathName()),
             (std::vector<std::string>{path.toStdString(), "one"}));
  }

  void APlainTextScriptOnTheCommandLineIsOpened() {
    const QString path = folder_.filePath(QStringLiteral("plain.bas"));
    WriteFile(path, "DspMes(1)\n");
    COmbrixApp app;
    QVERIFY(app.InitInstance({path}));
    QCOMPARE(app.MainFrame()->View()->toPlainText(), QStringLiteral("DspMes(1)\n"));
  }

  void AScriptThatCannotBeReadEndsTheStart() {
    COmbrixApp app;
    // Must exist before InitInstance, since the message box opens and is answered inside that
    // call.
    MessageBoxAnswer message(QMessageBox::Ok);
    QVERIFY(!app.InitInstance({folder_.filePath(QStringLiteral("missing.bas"))}));
    QVERIFY(message.Text().startsWith(QStringLiteral("Failed to open document.\n")));
    // Tells this failure from /Unregister, where InitInstance also returns false but the code is
    // 0.
    QCOMPARE(app.ExitCode(), 1);
  }
};

}  // namespace ombrix::app_test

// Creates the Qt application object that the tests run under. The .moc include after it is needed
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ombrix::app_test::StartupTest)
#include "startup_test.moc"
