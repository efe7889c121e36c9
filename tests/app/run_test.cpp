// Run from the editor: the text a run gets, the line it selects, the
// template on a real image, a Run or a close during a run, and EXIT.
#include <QDir>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "../process_state.h"
#include "app/output_pane.h"
#include "app/resources.h"
#include "app/template_script.h"
#include "app_test_support.h"
#include "engine/run_state.h"

namespace ombrix::app_test {

namespace {

using Messages = QStringList;

// A script that runs long enough to be interrupted: each pass through the
// executor's drains lets window events in.
const char* const kLongLoop = "float i\nFor i=0 to 50000000\nNext i\n";

// Appends the low size bytes of value, least significant first, whatever the byte order of the
// machine. 1078 with size 4 becomes 36 04 00 00 in hex. The size must not exceed 4, since a shift
// by 32 or more is undefined for a uint32_t.
void AppendLittleEndian(QByteArray& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// A BMP file of width x height pixels at 8 bits (grey colour table) or 24.
QByteArray BmpFile(int width, int height, int bitCount) {
  // Rows are padded to a multiple of four bytes. 23 pixels at 24 bits are 552 bits: (552 + 31) /
  // 32 = 18 words, so 72 bytes for 69 of pixels. At 8 bits the row takes 24 bytes for 23.
  const int stride = (width * bitCount + 31) / 32 * 4;
  const int tableBytes = bitCount == 8 ? 1024 : 0;
  QByteArray bytes("BM");
  // The 54 bytes are the 14-byte file header and the 40-byte info header. The colour table, if
  // there is one, follows them, then the rows.
  AppendLittleEndian(bytes, 54 + tableBytes + stride * height, 4);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 54 + tableBytes, 4);
  for (const uint32_t field : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    AppendLittleEndian(bytes, field, 4);
  AppendLittleEndian(bytes, 1, 2);
  AppendLittleEndian(bytes, static_cast<uint32_t>(bitCount), 2);
  // Zero is a valid value for all six remaining header fields: it means no compression, and a
  // colour count of zero stands for the full table of 256 entries.
  for (int i = 0; i < 6; ++i) AppendLittleEndian(bytes, 0, 4);
  // The multiplication puts i into blue, green and red alike and leaves the fourth byte zero, so
  // index 5 becomes 05 05 05 00.
  for (int i = 0; i < tableBytes / 4; ++i) AppendLittleEndian(bytes, static_cast<uint32_t>(i) * 0x010101, 4);
  for (int y = 0; y < height; ++y) {
    QByteArray row(stride, '\0');
    // Only the pixel bytes are filled; the padding keeps its zeros. Neighbouring bytes differ by
    // 37 and neighbouring rows by 11 (mod 256), so shifted or swapped pixels show up in a
    // comparison.
    for (int x = 0; x < width * bitCount / 8; ++x) row[x] = static_cast<char>((x * 37 + y * 11) % 256);
    bytes += row;
  }
  return bytes;
}

// Returns everything from the pixel offset to the end, row padding included. Only the two low
// bytes of the offset are read, which is enough for 1078 (0x36 | 0x04 << 8). The array must hold
// at least 12 bytes.
QByteArray PixelRows(const QByteArray& bmp) {
  const auto offset = static_cast<uint8_t>(bmp[10]) | static_cast<uint8_t>(bmp[11]) << 8;
  return bmp.mid(offset);
}

}  // namespace

class RunTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and again before each data row, so no row sees
  // the folders or process state left by the one before.
  void init() {
    ClearUserFolders();
    test::ResetProcessState();
  }

  void AnErrorSelectsItsLine_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("selected");
    // selectedText() gives a line break as U+2029, not as a newline. A selected line includes its
    // break, so only a last line without one is expected bare.
    const QChar end = QChar::ParagraphSeparator;
    QTest::newRow("line 3 of 5") << "float x\nx = 1\ny = 2\nx = 3\nx = 4" << QStringLiteral("y = 2") + end;
    QTest::newRow("the last line") << "float x\nx = 1\nx = 2\nx = 3\ny = 4" << "y = 4";
    QTest::newRow("the last line before an empty one") << "float x\nx = 1\nx = 2\nx = 3\ny = 4\n"
                                                      << QStringLiteral("y = 4") + end;
  }

  void AnErrorSelectsItsLine() {
    QFETCH(QString, script);
    QFETCH(QString, selected);
    Editor editor;
    editor.View().setPlainText(script);
    editor.Trigger(ID_EXECUTE_RUN);
    // The count is checked before messages[0] is read: with no message the test ends here instead
    // of indexing an empty list. It also shows that one error gives one message.
    QCOMPARE(editor.Platform().messages.size(), 1);
    QVERIFY(editor.Platform().messages[0].contains(QStringLiteral("Error: Var not found")));
    QCOMPARE(editor.View().textCursor().selectedText(), selected);
  }

  // The index 5 lies outside the two elements of a. The message itself carries no line number, yet
  // the line is still selected. The declaration after it gives the selected line a break to
  // include.
  void ARunTimeErrorSelectsItsLine() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float a[2]\na[5] = 1\nfloat b"));
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, Messages{"Error: Out of array space"});
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("a[5] = 1") + QChar::ParagraphSeparator);
  }

  void ABlockLeftOpenSelectsTheIfThatOpenedIt() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float a\nIF a\nENDIF\nIF (a)\nIF a\nENDIF\nDspMes(a)"));
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, Messages{"IF senza Endif"});
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("IF (a)") + QChar::ParagraphSeparator);
  }

  void ACallOfNoFunctionSelectsTheCallsLine() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("float a\na = f(1)\nDspMes(a)"));
    editor.Trigger(ID_EXECUTE_RUN);
    // The number in brackets counts lines from 1, so 0002 is the line of the call, the same one
    // that is selected.
    QCOMPARE(editor.Platform().messages, Messages{"[0002] Error: Function not found 'f'"});
    QCOMPARE(editor.View().textCursor().selectedText(), QStringLiteral("a = f(1)") + QChar::ParagraphSeparator);
  }

  // 65,534 characters with CR LF line ends run; one more and nothing runs.
  void AScriptLongerThanTheRunBufferIsRefused() {
    QString script;
    // In the editor this line has 201 characters, ending in a single LF. The limit counts the
    // break as CR LF, hence 202.
    const QString comment = QStringLiteral("'") + QString(199, QLatin1Char('x')) + QLatin1Char('\n');
    for (int i = 0; i < 324; ++i) script += comment;  // 324 x 202 characters with CR LF
    script += QStringLiteral("'") + QString(74, QLatin1Char('x')) + QLatin1Char('\n');  // 77
    // The lines before are script comments, so the message \"1\" can come only from this last line
    // and proves that the text ran to its end without being cut.
    script += QStringLiteral("DspMes(1)");  // 65,525 + 9 = 65,534
    Editor editor;
    editor.View().setPlainText(script);
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, Messages{"1"});
    // A trailing space adds one character without changing what the script does, so only the
    // length can cause the refusal.
    editor.View().setPlainText(script + QLatin1Char(' '));
    editor.Platform().messages.clear();
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, Messages{"Error: Script too long (65535 characters, at most 65534)"});
  }

  void TheTemplateFiltersASampleImage_data() {
    QTest::addColumn<int>("bitCount");
    QTest::newRow("24 bits") << 24;
    QTest::newRow("8 bits") << 8;
  }

  void TheTemplateFiltersASampleImage() {
    QFETCH(int, bitCount);
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // The template names its files without a folder, so they are looked up in the current
    // directory.
    QDir::setCurrent(folder.path());
    // A width of 23 leaves padding at the end of each row in both depths, which a reader or writer
    // that ignored the stride would get wrong.
    const QByteArray input = BmpFile(23, 17, bitCount);
    WriteFile(QStringLiteral("input.bmp"), input);
    Editor editor;
    editor.Trigger(ID_FILE_NEW);
    editor.Trigger(ID_EXECUTE_RUN);
    const QByteArray output = ReadFile(QStringLiteral("output.bmp"));
    // Restored before the checks, as a failing one would leave the process in a folder that
    // QTemporaryDir deletes.
    QDir::setCurrent(previous);
    QCOMPARE(editor.Platform().messages, Messages{"End"});
    // This check also guards the next: if no output was written the test ends here, and PixelRows
    // does not index into an empty array.
    QCOMPARE(output.left(2), QByteArray("BM"));
    // Headers may differ between input and output; the rows must match byte for byte.
    QCOMPARE(PixelRows(output), PixelRows(input));
  }

  void RunDuringARunStopsIt() {
    Editor editor;
    editor.View().setPlainText(QString::fromLatin1(kLongLoop));
    QTimer::singleShot(0, &editor.Frame(), [&] { editor.Trigger(ID_EXECUTE_RUN); });
    editor.Trigger(ID_EXECUTE_RUN);
    // No box for a stop the user asked for: the Output pane and the status bar
    // name the line that was running, which is selected.
    QCOMPARE(editor.Platform().messages, Messages{});
    QVERIFY(!RunningFlag);
    const QString selected = editor.View().textCursor().selectedText();
    QVERIFY2(selected == QStringLiteral("For i=0 to 50000000") + QChar::ParagraphSeparator ||
                 selected == QStringLiteral("Next i") + QChar::ParagraphSeparator,
             qPrintable(selected));
    const int line = selected.startsWith(QStringLiteral("For")) ? 2 : 3;
    QVERIFY(editor.Frame().Output()->Text().contains(QStringLiteral("Stopped at line %1\n").arg(line)));
    QCOMPARE(editor.Frame().statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Stopped at line %1").arg(line));
  }

  // Stop! while an image is being saved ends the save there: the old file
  // stays as it was, no temporary file is left, and the next save never
  // starts. The image is large so that the save is still under way at its
  // first look at the stop, however fast the disk; stopped, little of it
  // is written.
  void StopDuringASaveKeepsTheOldFile() {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    WriteFile(QStringLiteral("first.bmp"), "old");
    Editor editor;
    editor.View().setPlainText(QStringLiteral("DEVCON a\na = CreateImage(20000, 20000, 24)\n"
                                              "SaveImage(a, \"first.bmp\")\nSaveImage(a, \"second.bmp\")"));
    const QStringList temporaries{QStringLiteral(".ombrix-*")};
    const QDir::Filters hiddenToo = QDir::Files | QDir::Hidden;
    bool stoppedWhileSaving = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (stoppedWhileSaving || QDir().entryList(temporaries, hiddenToo).isEmpty()) return;
      stoppedWhileSaving = true;
      editor.Trigger(ID_EXECUTE_RUN);
    });
    watch.start(1);
    editor.Trigger(ID_EXECUTE_RUN);
    const QStringList left = QDir().entryList(hiddenToo);
    const QByteArray first = ReadFile(QStringLiteral("first.bmp"));
    QDir::setCurrent(previous);
    QVERIFY(stoppedWhileSaving);
    QCOMPARE(editor.Platform().messages, Messages{});
    QVERIFY(editor.Frame().Output()->Text().contains(QStringLiteral("Stopped at line 3\n")));
    QCOMPARE(first, QByteArray("old"));
    QCOMPARE(left, QStringList{"first.bmp"});
  }

  // The run stops through the message window's error and the window closes
  // once the run has wound up.
  void ClosingDuringARunStopsItThenCloses() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kLongLoop));
    editor.View().document()->setModified(false);
    MessageBoxAnswer stop(QMessageBox::Yes);
    QTimer::singleShot(0, &editor.Frame(), [&] { editor.Frame().close(); });
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(stop.Text(), QStringLiteral("A script is running. Stop it and close?"));
    QVERIFY(!stop.Flags().testAnyFlags(Qt::WindowMinMaxButtonsHint));
    QVERIFY(stop.Flags().testFlag(Qt::CustomizeWindowHint));
    QCOMPARE(editor.Platform().messages, Messages{});  // no box keeps the hidden program waiting
    QVERIFY(!editor.Frame().isVisible());
    QVERIFY(!RunningFlag);
  }

  // The program's event loop ends once the run has wound up.
  void ClosingDuringARunEndsTheProgram() {
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QString::fromLatin1(kLongLoop));
    editor.View().document()->setModified(false);
    MessageBoxAnswer stop(QMessageBox::Yes);
    QTimer::singleShot(0, &editor.Frame(), [&] {
      QTimer::singleShot(0, &editor.Frame(), [&] { editor.Frame().close(); });
      editor.Trigger(ID_EXECUTE_RUN);
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });  // a watchdog, should it not end
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(editor.Platform().messages, Messages{});
  }

  // Either prompt keeps the window and lets the run go on to its end.
  void ClosingDuringARunCanBeCancelled_data() {
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::newRow("not stopped") << QList{QMessageBox::No};
    // The document is modified, so agreeing to stop leads to the save prompt, and Cancel there
    // must keep the run going as well.
    QTest::newRow("stopped, then not saved") << QList{QMessageBox::Yes, QMessageBox::Cancel};
  }

  void ClosingDuringARunCanBeCancelled() {
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    Editor editor;
    editor.Frame().show();
    // Far shorter than kLongLoop because this run has to reach its end.
    editor.View().setPlainText(QStringLiteral("float i\nFor i=0 to 300000\nNext i\n"));
    editor.View().document()->setModified(true);
    MessageBoxAnswer prompts(answers);
    QTimer::singleShot(0, &editor.Frame(), [&] { editor.Frame().close(); });
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(prompts.Texts().size(), answers.size());
    // An empty list means that the run was not stopped, as a stop would have left a message.
    QCOMPARE(editor.Platform().messages, Messages{});
    QVERIFY(editor.Frame().isVisible());
  }

  void ExitClosesTheWindowAfterTheRun() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("exit.bas"));
    WriteFile(path, BasBytes("EXIT\r\nDspMes(\"after\")"));
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(path));
    editor.Frame().show();
    editor.Trigger(ID_EXECUTE_RUN);
    // EXIT does not end the script: the line after it still runs, and the window closes later from
    // the event loop, hence the wait below.
    QCOMPARE(editor.Platform().messages, Messages{"after"});
    QTRY_VERIFY(!editor.Frame().isVisible());
  }

  void ExitAsksToSaveAModifiedScript_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("no") << static_cast<int>(QMessageBox::Discard) << true;
    QTest::newRow("cancel") << static_cast<int>(QMessageBox::Cancel) << false;
  }

  void ExitAsksToSaveAModifiedScript() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    Editor editor;
    editor.Frame().show();
    editor.View().setPlainText(QStringLiteral("EXIT"));
    editor.View().document()->setModified(true);
    MessageBoxAnswer prompt(static_cast<QMessageBox::StandardButton>(answer));
    editor.Trigger(ID_EXECUTE_RUN);
    // Waiting for the prompt first matters for the cancel row: the window is visible before the
    // prompt too, so the next check alone would pass too early.
    QTRY_COMPARE(prompt.Text(), QStringLiteral("Save changes to Untitled?"));
    QTRY_COMPARE(editor.Frame().isVisible(), !closed);
  }
};

}  // namespace ombrix::app_test

QTEST_MAIN(ombrix::app_test::RunTest)
#include "run_test.moc"
