// The Debug statement's dialog.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace {

// Opens the Debug dialog through platform_, which all the slots share, and answers it from a
// callback. ModalAnswers is given that callback before the call that opens the dialog; the
// callback receives the dialog while that call is still waiting, reads the widgets with Button and
// Listed, and has to end the dialog by key, button or close. Only then does the call return its
// code, and the values copied into locals are compared. Two slots run a script with RunText
// instead and reach the dialog through its Debug line.
QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// The dialog must hold a QListWidget. Rows come back in display order, so a comparison checks the
// order as well as the texts.
QStringList Listed(QWidget* dialog) {
  QStringList lines;
  auto* list = dialog->findChild<QListWidget*>();
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

using Answer = std::function<void(QWidget*)>;

}  // namespace

// addColumn and QFETCH need a metatype for the column type. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class DebugDialogTest : public QObject {
  Q_OBJECT

 private slots:

  void TemplateTextsAndListInTheOrderGiven() {
    QStringList labels, buttons;
    QString line, title;
    QStringList lines;
    bool fixedPitch = false, continueIsDefault = false;
    // Values are only copied out in here: a failing QCOMPARE would return from the lambda alone,
    // before the key that ends the dialog.
    const ombrix::qt_test::ModalAnswers answers([&](QWidget* dialog) {
      title = dialog->windowTitle();
      for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
      auto* field = dialog->findChild<QLineEdit*>();
      line = field->text();
      const QFontMetrics metrics(dialog->findChild<QListWidget*>()->font());
      // In a fixed-pitch font the narrow i and the wide W advance equally. The flag also includes
      // the line field being read-only, so either can fail the check below.
      fixedPitch = metrics.horizontalAdvance('i') == metrics.horizontalAdvance('W') && field->isReadOnly();
      continueIsDefault = Button(dialog, "Continue")->isDefault();
      lines = Listed(dialog);
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    // The string row stands before the float row, so a dialog that sorted its rows would fail.
    QCOMPARE(platform_.ShowDebugDialog(12, {"string          b = 'x'", "float           a = 1", "Zed"}), 1);
    QCOMPARE(title, QString("Ombrix: Debug"));
    // Labels are only searched for, so others may exist; the sorted button list must match
    // exactly, so a third button fails.
    for (const char* text : {"line:", "Variables state", "Name", "Type", "Contents"}) QVERIFY(labels.contains(text));
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Continue", "Stop"}));
    QCOMPARE(line, QString("12"));
    QVERIFY(fixedPitch);
    QVERIFY(continueIsDefault);
    QCOMPARE(lines, QStringList({"string          b = 'x'", "float           a = 1", "Zed"}));
  }

  void EndCodes_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("code");
    // The lambda is wrapped in Answer because the streamed type must be exactly the column's type,
    // and a bare lambda has a type of its own.
    QTest::newRow("Continue") << Answer([](QWidget* d) { Button(d, "Continue")->click(); }) << 1;
    QTest::newRow("Enter") << Answer([](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }) << 1;
    QTest::newRow("Stop") << Answer([](QWidget* d) { Button(d, "Stop")->click(); }) << 2;
    QTest::newRow("Esc") << Answer([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }) << 2;
    QTest::newRow("close box") << Answer([](QWidget* d) { d->close(); }) << 2;
  }
  void EndCodes() {
    QFETCH(Answer, answer);
    QFETCH(int, code);
    const ombrix::qt_test::ModalAnswers answers(answer);
    QCOMPARE(platform_.ShowDebugDialog(1, {}), code);
  }

  void StopEndsTheRunAndTheLineIsSelectedFirst() {
    QPlainTextEdit editor;
    const std::string script = "float f\nrgb c\nf = 0.1\nc.Red = 255\nDebug\nf = 2\n";
    editor.setPlainText(QString::fromStdString(script).trimmed());
    platform_.SetEditor(&editor);
    QString selected;
    ombrix::qt_test::ModalAnswers answers([&](QWidget* dialog) {
      selected = editor.textCursor().selectedText();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(ombrix::qt_test::RunText(script), std::string("Debug: Program stopped"));
    // platform_ outlives this slot but the editor is a local, so its pointer is taken back.
    platform_.SetEditor(nullptr);
    QCOMPARE(selected, QString("Debug"));
  }

  void ListsTheVariablesOfTheScript() {
    QStringList lines;
    const ombrix::qt_test::ModalAnswers answers([&lines](QWidget* dialog) {
      lines = Listed(dialog);
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    // The list also holds PI and ClNum, which the script does not declare. Type and name fill 17
    // characters together, the name at the right: float, 11 blanks, f.
    QCOMPARE(ombrix::qt_test::RunText("float f\nrgb c\nfloat row[5]\ndevcon d\nf = 0.1\nc.Red = 255\n"
                                      "d = CreateImage(640, 480, 8)\nd.Res = 300\nDebug\n"),
             std::string("End"));
    // Sorted by their bytes (shorter names, with more blanks before them, first),
    // elements in index order.
    QCOMPARE(lines, QStringList({"devcon          d = x=480 y=640 bit=8 res=300", "float           f = 0.1",
                                 "float          PI = 3.14159", "float      row[0] = 0", "float      row[1] = 0",
                                 "float      row[2] = 0", "float      row[3] = 0", "float      row[4] = 0",
                                 "float       ClNum = 0", "rgb             c = r=255 g=  0 b=  0"}));
  }

 private:
  ombrix::qt_test::InstalledPlatform platform_;
};

QTEST_MAIN(DebugDialogTest)
#include "debug_dialog_test.moc"
