// Selecting a script line in the editor.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>

#include "platform/qt/qt_platform.h"

// Selects lines by number in a QPlainTextEdit and reads the result from the editor's own cursor.
// Each test builds its own editor and platform; SetEditor has to come before SelectScriptLine for
// the call to have an editor to act on. Line numbers count from 1.
class EditorSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void SelectsTheWholeLine_data() {
    QTest::addColumn<unsigned>("line");
    QTest::addColumn<QString>("selected");
    QTest::newRow("first line") << 1u << "float a";
    QTest::newRow("middle line") << 2u << "a = 1";
    QTest::newRow("empty line") << 3u << "";
    QTest::newRow("last line, to the end") << 4u << "Debug  ";
  }
  void SelectsTheWholeLine() {
    QFETCH(unsigned, line);
    QFETCH(QString, selected);
    QPlainTextEdit editor("float a\na = 1\n\nDebug  ");
    ombrix::QtPlatform platform;
    platform.SetEditor(&editor);
    platform.SelectScriptLine(line);
    QCOMPARE(editor.textCursor().selectedText(), selected);
    QCOMPARE(editor.textCursor().selectionStart(),
             editor.document()->findBlockByNumber(static_cast<int>(line - 1)).position());
  }

  void LinesThatDoNotExistLeaveTheSelection() {
    QPlainTextEdit editor("one\ntwo");
    ombrix::QtPlatform platform;
    platform.SetEditor(&editor);
    // 0 and 3 lie just outside the two lines.
    platform.SelectScriptLine(0);
    platform.SelectScriptLine(3);
    QVERIFY(!editor.textCursor().hasSelection());
    ombrix::QtPlatform withoutEditor;
    withoutEditor.SelectScriptLine(1);
  }

  void TheCaretIsScrolledIntoView() {
    QPlainTextEdit editor;
    for (int i = 1; i <= 500; ++i) editor.appendPlainText(QString("line %1").arg(i));
    editor.resize(200, 100);
    editor.show();
    editor.verticalScrollBar()->setValue(0);
    ombrix::QtPlatform platform;
    platform.SetEditor(&editor);
    platform.SelectScriptLine(400);
    QVERIFY(editor.viewport()->rect().contains(editor.cursorRect()));
    QCOMPARE(editor.textCursor().selectedText(), QString("line 400"));
  }
};

QTEST_MAIN(EditorSelectionTest)
#include "editor_selection_test.moc"
