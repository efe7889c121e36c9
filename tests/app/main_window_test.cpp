// The main frame: menus, keys, toolbar, status bar, recent files, dropped
// files, printing.
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include "app/recent_file_list.h"
#include "app/resources.h"
#include "app/about_dlg.h"
#include "platform/qt/image_file_filters.h"
#include "app_test_support.h"

namespace ombrix::app_test {

namespace {

// Hidden actions are skipped and a separator becomes "-", so an index into the result counts
// visible entries and may differ from the same index into menu->actions().
QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// The index is the menu's place in the bar, counted from 0: 0 is File, 1 Edit, 2 Execute, 5 View
// and 6 Help. Moving a menu shifts the index used by every test that calls this.
QMenu* MenuAt(CMainFrame& frame, int index) { return frame.menuBar()->actions().at(index)->menu(); }

}  // namespace

// Qt Test runs each private slot as a test, apart from init and the slot ending in _data. Tests
// build their own Editor and drive the real frame through its actions, keys and events, then read
// back labels, menus or stored files. Where something must outlast the program, one Editor is
// ended in an inner scope and a second is built to read what was kept.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves the whole run and is not emptied between tests, so each test uses file names
  // of its own. It is deleted with the test object.
  QTemporaryDir folder_;

 private slots:
  // Qt Test calls this before every test function and every data row. Tests that expect an empty
  // recent list or an exact profile depend on starting without stored settings.
  void init() { ClearUserFolders(); }

  void TheMenusHoldTheirCommandsInOrder() {
    Editor editor;
    QStringList titles;
    for (QAction* popup : editor.Frame().menuBar()->actions()) titles << popup->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "E&xecute", "Fi&lters", "&Debug", "&View", "&Help"}));
    // The tab parts a command's text from its shortcut. With no recent files, a single "Recent
    // File" entry holds index 14, the place where the real names appear later.
    QCOMPARE(MenuTexts(MenuAt(editor.Frame(), 0)),
             QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close\tCtrl+W", "&Save\tCtrl+S", "Save &As...", "-",
                          "Open &Picture...", "Save &Result As...", "-", "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "Print &Line Numbers", "-", "Recent File", "-",
                          "E&xit"}));
    QCOMPARE(MenuTexts(MenuAt(editor.Frame(), 1)),
             QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                          "&Paste\tCtrl+V", "Select &All\tCtrl+A", "-", "&Find...\tCtrl+F", "Find &Next\tF3",
                          "Find Pre&vious\tShift+F3", "R&eplace...\tCtrl+H", "&Go To Line...\tCtrl+G", "-",
                          "Co&mment/Uncomment\tCtrl+/"}));
    QCOMPARE(MenuTexts(MenuAt(editor.Frame(), 2)),
             QStringList({"Run	Ctrl+R", "-", "Run on P&icture", "&Arguments...", "&Parameters...", "&Batch...", "&Messages in boxes", "-",
                          "&Live mode", "Live si&ze", "-", "Keep Stored &Orientation",
                          "Save &Without Metadata"}));
    QCOMPARE(MenuTexts(MenuAt(editor.Frame(), 5)),
             QStringList({"&Toolbar", "&Status Bar", "S&plit", "&Output", "-", "Zoom &In	Ctrl++",
                          "Zoom &Out	Ctrl+-", "&Reset Zoom	Ctrl+0", "&Keep previews after the run"}));
    QCOMPARE(MenuTexts(MenuAt(editor.Frame(), 6)), QStringList({"&Help Topics", "-", "&About Ombrix..."}));
    // In a fresh editor the recent file placeholder is visible but cannot be chosen, and splitting
    // is disabled too.
    QVERIFY(!editor.Frame().Action(ID_FILE_MRU_FILE1)->isEnabled());
    QVERIFY(!editor.Frame().Action(ID_WINDOW_SPLIT)->isEnabled());
  }

  // The About box names every format read, and those written, as the file
  // dialogs offer them.
  void TheAboutBoxListsWhatTheProgramReadsAndWrites() {
    CAboutDlg about(nullptr);
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    const QString all = texts.join(QLatin1Char('\n'));
    const QStringList lines = all.split(QLatin1Char('\n'));
    // Gives the first line with this start, or an empty string if there is none. A missing line
    // therefore fails the checks below, with an empty text as the failure message.
    const auto lineOf = [&lines](const QString& start) {
      for (const QString& line : lines)
        if (line.startsWith(start)) return line;
      return QString();
    };
    const QString reads = lineOf(QStringLiteral("Reads ")), writes = lineOf(QStringLiteral("Writes "));
    // The first and last filters are left out of this check, while the written formats below are
    // checked in full. The section call keeps what stands before " (", so "PNG (*.png)" would be
    // looked up as "PNG".
    for (const QString& filter : ImageFileFilters().mid(1, ImageFileFilters().size() - 2))
      QVERIFY2(reads.contains(filter.section(QLatin1String(" ("), 0, 0)), qPrintable(reads));
    for (const QString& filter : ImageFormatFilters())
      QVERIFY2(writes.contains(filter.section(QLatin1String(" ("), 0, 0)), qPrintable(writes));
  }

  void TheStatusBarShowsTheCursorsLineAndColumn() {
    Editor editor;
    // Looked up by object name because the status bar holds another label, the one with the help
    // text.
    auto* position = editor.Frame().statusBar()->findChild<QLabel*>(QStringLiteral("cursorPosition"));
    QVERIFY(position);
    QCOMPARE(position->text(), QStringLiteral("Ln 1, Col 1"));
    editor.View().setPlainText(QStringLiteral("float x\nx = 12\n"));
    QTextCursor cursor(editor.View().document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.View().setTextCursor(cursor);
    QCOMPARE(position->text(), QStringLiteral("Ln 2, Col 7"));
  }

  // The thirteen are ten commands and three separators; with Live mode the list has fourteen
  // strings.
  void TheToolbarHasItsThirteenEntriesAndLiveMode() {
    Editor editor;
    auto* toolBar = editor.Frame().findChild<QToolBar*>();
    QStringList tips;
    for (QAction* action : toolBar->actions()) tips << (action->isSeparator() ? QStringLiteral("-") : action->toolTip());
    QCOMPARE(tips, QStringList({"New", "Open", "Save", "-", "Cut", "Copy", "Paste", "-", "Run script", "Live mode",
                                "-", "Print", "About Ombrix", "Help"}));
    // Separators carry no icon and are exempt; every other entry must have one.
    for (QAction* action : toolBar->actions()) QVERIFY(action->isSeparator() || !action->icon().isNull());
    QCOMPARE(editor.Frame().Action(ID_EXECUTE_RUN)->statusTip(), QStringLiteral("Run script"));
  }

  void TheTitleNamesTheDocument() {
    Editor editor;
    editor.Doc().OnNewDocument();
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("Untitled - Ombrix"));
  }

  void KeysWorkFromTheEditor() {
    Editor editor;
    editor.Frame().show();
    editor.Frame().activateWindow();
    // Shortcuts fire only in the active window, so the test waits for activation before it sends
    // keys.
    QVERIFY(QTest::qWaitForWindowActive(&editor.Frame()));
    editor.View().setFocus();
    editor.View().setPlainText(QStringLiteral("DspMes(\"ran\")"));
    QTest::keyClick(&editor.View(), Qt::Key_R, Qt::ControlModifier);
    // The script's message arrives in the test platform's list, which shows that Ctrl+R ran the
    // text in the editor.
    QCOMPARE(editor.Platform().messages, QStringList{"ran"});

    editor.View().selectAll();
    QTest::keyClick(&editor.View(), Qt::Key_Insert, Qt::ControlModifier);   // copy
    // Moving to the end also drops the selection. Without this step the paste would replace the
    // selected text and leave one copy instead of two.
    QTest::keyClick(&editor.View(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&editor.View(), Qt::Key_Insert, Qt::ShiftModifier);     // paste
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("DspMes(\"ran\")DspMes(\"ran\")"));
    // A single undo has to take back the whole paste, leaving the first copy.
    QTest::keyClick(&editor.View(), Qt::Key_Backspace, Qt::AltModifier);    // undo
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("DspMes(\"ran\")"));
    editor.View().selectAll();
    QTest::keyClick(&editor.View(), Qt::Key_Delete, Qt::ShiftModifier);     // cut
    QCOMPARE(editor.View().toPlainText(), QString());
  }

  void TheStatusBarTellsTheHelpMode() {
    Editor editor;
    editor.Frame().show();
    // No name is given here, so the test relies on the help text's label being the first QLabel
    // found in the status bar.
    auto* pane = editor.Frame().statusBar()->findChild<QLabel*>();
    QCOMPARE(pane->text(), QStringLiteral("For Help, press F1"));
    editor.Trigger(ID_CONTEXT_HELP);
    // The text may change only once events have been handled, so the comparison is retried while
    // the event loop runs.
    QTRY_COMPARE(pane->text(), QStringLiteral("Select an object on which to get Help"));
    QWhatsThis::leaveWhatsThisMode();
    QTRY_COMPARE(pane->text(), QStringLiteral("For Help, press F1"));
  }

  void NineOpensLeaveTheEightNewestRecentFiles() {
    QStringList paths;
    {
      // The scope ends this editor before the profile is read and the second editor is built, so
      // the later checks see stored data and not a live list.
      Editor editor;
      for (int i = 1; i <= 9; ++i) {
        // Prepending keeps the newest first, as the recent list does. After nine rounds paths runs
        // from s9.bas to s1.bas, and its first eight entries end with s2.bas; s1.bas has dropped
        // out.
        paths.prepend(folder_.filePath(QStringLiteral("s%1.bas").arg(i)));
        WriteFile(paths.first(), BasBytes("x"));
        QVERIFY(editor.Frame().LoadFile(paths.first()));
      }
      QCOMPARE(editor.Frame().RecentFiles().Files(), paths.mid(0, 8));
      const QStringList menu = MenuTexts(MenuAt(editor.Frame(), 0));
      QCOMPARE(menu.mid(14, 8).size(), 8);
      // The names take the placeholder's place from index 14 on, so the eighth is at 14 + 7 = 21
      // and the separator after them at 22. Each begins with its number as the access key.
      QVERIFY(menu[14].startsWith(QStringLiteral("&1 ")) && menu[14].endsWith(QStringLiteral("s9.bas")));
      QVERIFY(menu[21].startsWith(QStringLiteral("&8 ")) && menu[21].endsWith(QStringLiteral("s2.bas")));
      QCOMPARE(menu[22], QStringLiteral("-"));
    }
    const QString profile = QString::fromUtf8(ReadFile(Profile::DefaultPath()));
    // File1 is the newest entry, and its section must open the profile. File8 is paths[7], which
    // is s2.bas, and no ninth key may be written.
    QVERIFY(profile.startsWith(QStringLiteral("[Recent File List]\nFile1=") + paths[0] + QLatin1Char('\n')));
    QVERIFY(profile.contains(QStringLiteral("File8=") + paths[7] + QLatin1Char('\n')));
    QVERIFY(!profile.contains(QStringLiteral("File9")));
    Editor again;
    QCOMPARE(again.Frame().RecentFiles().Files(), paths.mid(0, 8));
  }

  void ARecentFileThatFailsToOpenLeavesTheList() {
    const QString path = folder_.filePath(QStringLiteral("gone.bas"));
    WriteFile(path, BasBytes("x"));
    Editor editor;
    QVERIFY(editor.Frame().LoadFile(path));
    QFile::remove(path);
    // The answer must be in place before the trigger, since the command runs inside that call and
    // a modal box would wait there for a click.
    MessageBoxAnswer answer(QMessageBox::Ok);
    // This index counts hidden actions too, unlike MenuTexts, so it reaches the first recent file
    // only while no hidden action stands before it.
    MenuAt(editor.Frame(), 0)->actions().at(14)->trigger();
    QVERIFY(editor.Frame().RecentFiles().Files().isEmpty());
    QVERIFY(MenuTexts(MenuAt(editor.Frame(), 0)).contains(QStringLiteral("Recent File")));
  }

  // Whole leading folders give way to "..." until the path fits, and the "..." goes too if only
  // the name has room. In the last row 31 characters become 30 by replacing "some" with "...".
  void RecentFileNamesAreShortened_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "/home/a/b.bas" << "/home/a/b.bas";
    QTest::newRow("last folders kept") << "/home/someone/filters/blur/soft.bas" << "/.../filters/blur/soft.bas";
    QTest::newRow("only the name fits") << "/x/a_rather_long_script_name.bas" << "a_rather_long_script_name.bas";
    QTest::newRow("relative") << "some/where/deep/inside/file.bas" << ".../where/deep/inside/file.bas";
  }

  void RecentFileNamesAreShortened() {
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(AbbreviatePath(path, kRecentFileDisplayWidth), shown);
    // Checks the table itself: if the width constant shrinks, an expected text that is now too
    // long fails here.
    QVERIFY(shown.size() <= kRecentFileDisplayWidth);
  }

  void ADroppedScriptIsOpened() {
    const QString path = folder_.filePath(QStringLiteral("dropped.bas"));
    WriteFile(path, BasBytes("dropped"));
    Editor editor;
    // QApplication hands a drag enter event only to a widget that accepts drops.
    editor.Frame().setAcceptDrops(true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The enter event must be accepted before the drop is sent, as in a real drag. Both events
    // point to data, which has to outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor.Frame(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor.Frame(), &drop);
    QCOMPARE(editor.View().toPlainText(), QStringLiteral("dropped"));
    QCOMPARE(ShownTitle(editor.Frame()), QStringLiteral("dropped.bas - Ombrix"));
  }

  void TheWindowsPlaceAndLayoutAreRemembered() {
    QRect placed;
    {
      Editor editor;
      editor.Frame().show();
      QVERIFY(QTest::qWaitForWindowExposed(&editor.Frame()));
      editor.Frame().setGeometry(70, 80, 640, 480);
      editor.Frame().Action(ID_VIEW_OUTPUT)->trigger();  // the Output pane hidden
      // The geometry is read back instead of reusing the numbers above, because the window system
      // may adjust what was asked for.
      placed = editor.Frame().geometry();
      editor.Frame().close();
    }
    Editor again;
    again.Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&again.Frame()));
    QCOMPARE(again.Frame().geometry(), placed);
    QVERIFY(!again.Frame().Action(ID_VIEW_OUTPUT)->isChecked());
  }

  void ThePrintedTextIsPaginated() {
    Editor editor;
    QString text;
    for (int i = 1; i <= 200; ++i) text += QStringLiteral("DspMes(\"line %1\")\n").arg(i);
    editor.View().setPlainText(text);
    const QString path = folder_.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    editor.View().print(&printer);
    const QByteArray pdf = ReadFile(path);
    QVERIFY(pdf.startsWith("%PDF"));
    // The page total is taken from the first "/Count" entry in the PDF. Latin-1 turns each byte
    // into one character, so binary parts of the file do not disturb the search.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(pdf));
    QVERIFY(pages.hasMatch());
    // Only a lower bound is tested, since the exact number of pages depends on font and paper
    // size.
    QVERIFY(pages.captured(1).toInt() >= 2);
  }

  void AMissingPrinterIsNamed() {
    Editor editor;
    MessageBoxAnswer message(QMessageBox::Ok);
    // A name that matches no printer makes the call return false, and the message box must quote
    // that name.
    QVERIFY(!editor.Frame().PrintDirect(QStringLiteral("no such printer")));
    QCOMPARE(message.Text(), QStringLiteral("There is no printer named 'no such printer'."));
  }
};

}  // namespace ombrix::app_test

// Supplies main with a QApplication, which widgets need. The moc include below is required because
// a Q_OBJECT class is defined in this source file.
QTEST_MAIN(ombrix::app_test::MainWindowTest)
#include "main_window_test.moc"
