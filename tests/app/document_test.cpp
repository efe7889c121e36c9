// The document: .BAS files read and written, the text as Run and the files
// see it, and New.
#include <sys/resource.h>

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <csignal>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>

#include "app/output_pane.h"
#include "app/resources.h"
#include "app/script_text.h"
#include "app/template_script.h"
#include "app_test_support.h"
#include "qt_test_support.h"

namespace ombrix::app_test {

// Checks a script's way between disk and editor, byte by byte. Files come in two forms: a counted
// one, with a four-byte length ahead of Latin-1 text in CR LF lines, and plain text that keeps its
// own line ends. The tests put bytes into a temporary folder, load or save them through the frame,
// and compare the file, the text, the title and the modified state. Questions and refusals appear
// in modal dialogs, so whatever answers them is set up before the call that opens them.
class DocumentTest : public QObject {
  Q_OBJECT

 private:
  QString PathOf(const QString& name) const { return folder_.filePath(name); }

  // One folder serves the whole test object, so a file outlives the test or row that wrote it.
  // Tests that need a certain starting content write it themselves, and the name missing.bas must
  // stay unused by the others.
  QTemporaryDir folder_;

 private slots:
  // The count is stored low byte first and taken after conversion: "a\nb" has three characters but
  // is written as a, CR, LF, b, hence 4. QByteArray gets its sizes explicitly, because the zero
  // bytes would otherwise end the literal.
  void SavingWritesTheCountAndTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("abc") << "abc" << QByteArray("\x03\0\0\0abc", 7);
    QTest::newRow("empty") << "" << QByteArray(4, '\0');
    QTest::newRow("lines end in CR LF") << "a\nb" << QByteArray("\x04\0\0\0a\r\nb", 8);
    QTest::newRow("Latin-1 stays one byte") << QString::fromUtf8("\xc3\xa9") << QByteArray("\x01\0\0\0\xe9", 5);
    // The second character takes two UTF-16 units in a QString but must become a single question
    // mark; with the first one that makes a count of 2.
    QTest::newRow("beyond Latin-1 becomes ?") << QString::fromUtf8("\xe2\x82\xac\xf0\x9f\x98\x80")
                                               << QByteArray("\x02\0\0\0??", 6);
  }

  // Besides the bytes, a save has to clear the modified state and bring the file's name, without
  // its folder, into the title.
  void SavingWritesTheCountAndTheText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Editor editor;
    editor.View().setPlainText(text);
    QVERIFY(editor.Frame().SaveFile(PathOf("saved.bas")));
    QCOMPARE(ReadFile(PathOf("saved.bas")), bytes);
    QVERIFY(!editor.Doc().IsModified());
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("saved.bas - Ombrix"));
  }

  void OpeningReadsExactlyTheCountedBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("abc") << QByteArray("\x03\0\0\0abc", 7) << "abc";
    QTest::newRow("empty") << QByteArray(4, '\0') << "";
    // The 5 covers a, CR, LF, b and the byte E9, which is one Latin-1 character.
    QTest::newRow("CR LF") << QByteArray("\x05\0\0\0a\r\nb\xe9", 9) << QString::fromUtf8("a\nb\xc3\xa9");
  }

  void OpeningReadsExactlyTheCountedBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    WriteFile(PathOf("open.bas"), bytes);
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(PathOf("open.bas")));
    QCOMPARE(editor.View().toPlainText(), text);
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("open.bas - Ombrix"));
  }

  // Whatever is not a .BAS file is a plain text; Save writes it back as one,
  // with the line ends it had.
  void PlainTextsOpenAndSaveAsTheyCame_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    // The editor holds \n in this row and the next alike, yet the line typed later must be saved
    // with LF here and with CR LF there, like the rest of its file.
    QTest::newRow("line feeds") << QByteArray("float x\nx = 1\n") << "float x\nx = 1\n"
                                << QByteArray("float x\nx = 1\n' more\n");
    QTest::newRow("CR LF") << QByteArray("float x\r\nx = 1\r\n") << "float x\nx = 1\n"
                           << QByteArray("float x\r\nx = 1\r\n' more\r\n");
    // The mark is not written back: the saved bytes begin with the apostrophe. The text behind it
    // is still read as Latin-1, where E9 alone is a whole character.
    QTest::newRow("Latin-1, byte-order mark skipped")
        << QByteArray("\xef\xbb\xbf' caf\xe9\n") << QString::fromUtf8("' caf\u00e9\n")
        << QByteArray("' caf\xe9\n' more\n");
    // Read as a count, these bytes give 0x100000, one more than the 0xFFFFF a script may have.
    // They are therefore text, four characters that must survive the save.
    QTest::newRow("count over 0xFFFFF") << QByteArray("\x00\x00\x10\x00", 4) << QString(QChar(0)) + QChar(0) + QChar(0x10) + QChar(0)
                                        << QByteArray("\x00\x00\x10\x00' more\n", 11);
    // A count of 4 with three bytes behind it does not fit, so the count's own bytes become text
    // too. Saving gives these 7 bytes and the 7 that were typed.
    QTest::newRow("shorter than its count") << QByteArray("\x04\0\0\0abc", 7)
                                            << QString(QChar(4)) + QChar(0) + QChar(0) + QChar(0) + "abc"
                                            << QByteArray("\x04\0\0\0abc' more\n", 14);
    // A file without bytes is plain text, unlike four zero bytes, which are an empty .BAS file; no
    // count appears when it is saved.
    QTest::newRow("empty") << QByteArray() << "" << QByteArray("' more\n");
  }

  void PlainTextsOpenAndSaveAsTheyCame() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    WriteFile(PathOf("plain.bas"), bytes);
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(PathOf("plain.bas")));
    QCOMPARE(editor.View().toPlainText(), text);
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("plain.bas - Ombrix"));
    // Text goes in at the cursor, and the expected bytes have the new line last.
    editor.View().moveCursor(QTextCursor::End);
    editor.View().insertPlainText(QStringLiteral("' more\n"));
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("plain.bas* - Ombrix"));
    editor.Trigger(ID_FILE_SAVE);
    QCOMPARE(ReadFile(PathOf("plain.bas")), saved);
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("plain.bas - Ombrix"));
  }

  // Whatever had the focus (here the Output pane), the script opened is
  // where the next key goes.
  void TheOpenedScriptHasTheFocus() {
    WriteFile(PathOf("focus.bas"), QByteArrayLiteral("float x\r\n"));
    Editor editor;
    editor.Frame().show();
    // focusWidget() reports a widget of the active window, so the window has to be active before
    // the focus can be tested.
    QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
    editor.Frame().Output()->Log()->setFocus();
    QVERIFY(editor.Frame().LoadFile(PathOf("focus.bas")));
    QCOMPARE(QApplication::focusWidget(), &editor.View());
  }

  // Nothing is cut: a text longer than a script file can hold is not opened.
  void APlainTextTooLongToSaveIsRefused() {
    // 0x100000 is 1048576 bytes, one over the limit that the message names.
    WriteFile(PathOf("huge.txt"), QByteArray(0x100000, 'x'));
    Editor editor;
    editor.View().setPlainText(QStringLiteral("kept"));
    MessageBoxAnswer message(QMessageBox::Ok);
    QVERIFY(!editor.Frame().LoadFile(PathOf("huge.txt")));
    QVERIFY(message.Text().endsWith(QStringLiteral("the script is longer than 1048575 characters")));
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("kept"));
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("Untitled - Ombrix"));
  }

  // A count that leaves text after it would drop that text on the next save.
  void ABasCountThatLeavesTextUnreadIsRefused() {
    // The count of 2 would leave the c behind. A count larger than the file is treated
    // differently: such a file opens as plain text.
    WriteFile(PathOf("cut.bas"), QByteArray("\x02\0\0\0abc", 7));
    Editor editor;
    editor.View().setPlainText(QStringLiteral("kept"));
    MessageBoxAnswer message(QMessageBox::Ok);
    QVERIFY(!editor.Frame().LoadFile(PathOf("cut.bas")));
    QVERIFY(message.Text().endsWith(QStringLiteral("the .BAS count at its start (2 bytes) leaves the text after it unread")));
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("kept"));
  }

  // Save As offers both formats, the script's own first; the one chosen stays.
  void SaveAsChoosesTheFormat_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Both rows enter the bare name "chosen", so the filter decides the ending as well as the
    // format. The count here is 6, for a and b with a CR LF each.
    QTest::newRow(".BAS") << "Ombrix script (*.BAS)" << "chosen.BAS" << QByteArray("\x06\0\0\0a\r\nb\r\n", 10);
    QTest::newRow("plain") << "Plain text (*.bas *.txt)" << "chosen.bas" << QByteArray("a\nb\n");
  }

  void SaveAsChoosesTheFormat() {
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    Editor editor;
    editor.View().setPlainText(QStringLiteral("a\nb\n"));
    QStringList offered, selected;
    QSize size;
    bool columnsFit = false;
    // Called for the dialog that a Save As opens. What it offers is noted before the filter is
    // changed, so selected collects the dialog's own first choice, one entry per dialog.
    const qt_test::ModalAnswers answers([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      offered = dialog->nameFilters();
      selected << dialog->selectedNameFilter();
      size = dialog->size();
      // Column 3 of Qt's file list is the modification date. Without such a tree in the dialog
      // columnsFit stays false and the test fails.
      if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        columnsFit = details->header()->sectionResizeMode(3) == QHeaderView::ResizeToContents;
      dialog->selectNameFilter(filter);
      // selectNameFilter() sets the filter without the signal that a user's choice sends, so the
      // signal is sent by hand.
      emit dialog->filterSelected(filter);
      dialog->selectFile(PathOf(QStringLiteral("chosen")));
      // Queued, so that this handler has returned before the dialog closes.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QVERIFY(editor.Frame().Action(ID_FILE_SAVE_AS));
    editor.Trigger(ID_FILE_SAVE_AS);
    QCOMPARE(offered, QStringList({"Ombrix script (*.BAS)", "Plain text (*.bas *.txt)"}));
    QCOMPARE(selected, QStringList{"Ombrix script (*.BAS)"});
    QVERIFY2(size.width() >= 100 * editor.Frame().fontMetrics().averageCharWidth(),
             qPrintable(QString::number(size.width())));
    QVERIFY(columnsFit);
    QCOMPARE(ReadFile(PathOf(name)), bytes);
    QCOMPARE(ShownTitle(editor.Frame()), name + QStringLiteral(" - Ombrix"));
    // Removed so that the second Save As does not meet an existing file. Its dialog must start
    // with the filter chosen in the first one.
    QFile::remove(PathOf(name));
    editor.Trigger(ID_FILE_SAVE_AS);
    QCOMPARE(selected.value(1), filter);
    QFile::remove(PathOf(name));  // the next row saves a file of the same name
  }

  void AMissingFileIsReportedWithItsName() {
    Editor editor;
    MessageBoxAnswer message(QMessageBox::Ok);
    QVERIFY(!editor.Frame().LoadFile(PathOf("missing.bas")));
    QVERIFY(message.Text().startsWith(QStringLiteral("Failed to open document.\n") + PathOf("missing.bas")));
  }

  // The old file stays as it was when a save cannot complete: here the
  // process may write no file larger than 100 bytes.
  void AFailedSaveKeepsTheOldFile() {
    // A folder of its own, so that the listing at the end shows a temporary file left behind by
    // the failed save, hidden ones included.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.bas"));
    WriteFile(path, BasBytes("old"));
    Editor editor;
    editor.View().setPlainText(QString(1000, QLatin1Char('n')));
    // setPlainText() leaves the document unmodified, so the state that the failed save has to
    // preserve is set by hand.
    editor.View().document()->setModified(true);
    MessageBoxAnswer message(QMessageBox::Ok);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it makes the
    // write fail with an error that SaveFile can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered, since a process without privileges could not raise the hard
    // one again. The 1000 characters are well over it.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = editor.Frame().SaveFile(path);
    // Limit and handler are put back before the first check: a failing QVERIFY leaves the function
    // at once, and the tests after it would run with files cut off at 100 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(!written);
    QVERIFY(message.Text().startsWith(QStringLiteral("Failed to save document.\n") + path));
    QCOMPARE(ReadFile(path), BasBytes("old"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bas"});
    QVERIFY(editor.Doc().IsModified());
  }

  // A file over 0xFFFFF bytes could not be opened again: it is not written.
  void ATextTooLongToReopenIsNotSaved() {
    WriteFile(PathOf("long.bas"), BasBytes("old"));
    Editor editor;
    editor.View().setPlainText(QString(0x100000, QLatin1Char('x')));
    MessageBoxAnswer message(QMessageBox::Ok);
    QVERIFY(!editor.Frame().SaveFile(PathOf("long.bas")));
    QVERIFY(message.Text().endsWith(QStringLiteral("the script is longer than 1048575 characters")));
    QCOMPARE(ReadFile(PathOf("long.bas")), BasBytes("old"));
  }

  // Pins the template by its size, its number of lines, both ends and one line from the middle.
  // Line ends count as two bytes, so 92 of the 925 are CR LF; a change to the template means new
  // numbers here.
  void TheTemplateIsExact() {
    const std::string text = ScriptBytes(TemplateScript());
    QCOMPARE(text.size(), size_t{925});
    QCOMPARE(QByteArray::fromStdString(text).count("\r\n"), 46);
    QVERIFY(text.compare(0, 2, "\r\n") == 0);
    QVERIFY(text.compare(text.size() - 4, 4, "\r\n\r\n") == 0);
    QVERIFY(text.find("if((Ibmp.BitCount=8) |(Ibmp.BitCount=4)) ' if 4 or 8 bit copy palette\r\n") !=
            std::string::npos);
  }

  // New and Close leave an untitled document, so the next Save asks for a
  // name instead of writing over the script that was open.
  void NewAndCloseLeaveAnUntitledDocument_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("text");
    QTest::newRow("new") << static_cast<int>(ID_FILE_NEW) << TemplateScript();
    QTest::newRow("close") << static_cast<int>(ID_FILE_CLOSE) << QString();
  }

  void NewAndCloseLeaveAnUntitledDocument() {
    QFETCH(int, command);
    QFETCH(QString, text);
    WriteFile(PathOf("named.bas"), BasBytes("x"));
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(PathOf("named.bas")));
    editor.Trigger(command);
    QCOMPARE(editor.View().toPlainText(), text);
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("Untitled - Ombrix"));
    QCOMPARE(editor.Doc().PathName(), QString());
    bool askedForName = false;
    // The file dialog shows that Save no longer knows a path. It is rejected, so nothing is
    // written, and named.bas must still hold its x.
    const qt_test::ModalAnswers answers([&askedForName](QWidget* modal) {
      askedForName = qobject_cast<QFileDialog*>(modal) != nullptr;
      static_cast<QDialog*>(modal)->reject();
    });
    editor.Trigger(ID_FILE_SAVE);
    QVERIFY(askedForName);
    QCOMPARE(ReadFile(PathOf("named.bas")), BasBytes("x"));
  }

  // Save, Discard or Cancel before a modified script goes.
  void NewAndCloseAskBeforeAModifiedScriptGoes_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    const QString mine = QStringLiteral("mine");
    // Two commands with three answers make six rows. After Cancel the script stays in the editor
    // and the file keeps x; Discard replaces the script and leaves the file alone; Save replaces
    // it too, but first writes "mine".
    for (const int command : {ID_FILE_NEW, ID_FILE_CLOSE}) {
      const QString replaced = command == ID_FILE_NEW ? TemplateScript() : QString();
      const char* name = command == ID_FILE_NEW ? "new" : "close";
      QTest::addRow("%s, cancel", name) << command << static_cast<int>(QMessageBox::Cancel) << mine << QByteArray("x");
      QTest::addRow("%s, discard", name) << command << static_cast<int>(QMessageBox::Discard) << replaced
                                         << QByteArray("x");
      QTest::addRow("%s, save", name) << command << static_cast<int>(QMessageBox::Save) << replaced
                                      << QByteArray("mine");
    }
  }

  void NewAndCloseAskBeforeAModifiedScriptGoes() {
    QFETCH(int, command);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    WriteFile(PathOf("named.bas"), BasBytes("x"));
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(PathOf("named.bas")));
    editor.View().setPlainText(QStringLiteral("mine"));
    // setPlainText() has just reset this flag, and the question is meant for modified scripts.
    editor.View().document()->setModified(true);
    MessageBoxAnswer prompt(static_cast<QMessageBox::StandardButton>(answer));
    editor.Trigger(command);
    QCOMPARE(prompt.Text(), QStringLiteral("Save changes to named.bas?"));
    QCOMPARE(editor.View().toPlainText(), text);
    // named.bas was loaded in the counted form, so a save from the prompt has to write that form
    // again.
    QCOMPARE(ReadFile(PathOf("named.bas")), BasBytes(saved));
  }

  void TextConversions_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QByteArray>("back");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
    // A lone CR or LF also ends a line but returns as CR LF, so the bytes that come back may
    // differ from those that went in.
    QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb" << QByteArray("a\r\nb");
    QTest::newRow("lone LF") << QByteArray("a\nb") << "a\nb" << QByteArray("a\r\nb");
    // QTextDocument's toPlainText() turns a no-break space into an ordinary one; these two
    // conversions must not.
    QTest::newRow("no-break space kept") << QByteArray("a\xa0") << QString::fromUtf8("a\xc2\xa0")
                                         << QByteArray("a\xa0");
  }

  void TextConversions() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, editor);
    QFETCH(QByteArray, back);
    QCOMPARE(EditorText(bytes.toStdString()), editor);
    QCOMPARE(QByteArray::fromStdString(ScriptBytes(editor)), back);
  }

  // The editor's paragraph and line separators both end a line of the script.
  void EditorSeparatorsBecomeCrLf() {
    // QTextDocument puts these characters in place of \n in some texts it hands out, such as a
    // selection.
    QCOMPARE(ScriptBytes(QStringLiteral("a") + QChar::ParagraphSeparator + QStringLiteral("b") +
                         QChar::LineSeparator + QStringLiteral("c")),
             std::string("a\r\nb\r\nc"));
  }
};

}  // namespace ombrix::app_test

// Each test file has its own main() and so becomes a program of its own.
QTEST_MAIN(ombrix::app_test::DocumentTest)
#include "document_test.moc"
