// Execute > Parameters... and the dialog a Run of a script with PARAM lines
// shows first, driven through its widgets.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/parameters_dialog.h"
#include "app/resources.h"
#include "app_test_support.h"
#include "compiler/parameters.h"

namespace ombrix::app_test {

namespace {

// Holds one parameter of each kind the tests need: a number with a range and a label, a number
// with neither, and a text. The last line joins all three into one message, so a single string
// such as 99|1.5|x.bmp shows which values a run got.
const char* const kScript =
    "PARAM float level = 128, 0, 255, \"Threshold level\"\n"
    "PARAM float gain = 1.5\n"
    "PARAM string out = \"o.bmp\", \"Output file\"\n"
    "DSPMES(level, \"|\", gain, \"|\", out)\n";

// Reads the declarations straight from the text, with CRLF line ends, so that a dialog can be
// built without an editor or a run.
std::vector<ScriptParameter> Parameters() {
  return ListParameters(QString::fromLatin1(kScript).replace("\n", "\r\n").toStdString());
}

// Runs `act` on the parameters dialog once it is up, from its own event loop.
void WhenTheDialogOpens(std::function<void(ParametersDialog&)> act) {
  // Call this before the command that opens the dialog, because that command does not return while
  // the dialog is up. The timer is on the heap since it has to outlive this call.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* dialog = qobject_cast<ParametersDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // The timer stops before `act`, which may run events itself and would otherwise be entered a
    // second time. It is deleted later because this lambda belongs to it and is still running.
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start(5);
}

QDialogButtonBox* Buttons(QDialog& dialog) { return dialog.findChild<QDialogButtonBox*>(); }

void Click(QDialog& dialog, QDialogButtonBox::StandardButton which) {
  QTest::mouseClick(Buttons(dialog)->button(which), Qt::LeftButton);
}

// The widget that the caption `text` names.
QWidget* FieldOf(QDialog& dialog, const QString& text) {
  // Compares the whole caption, colon included, and goes through the label's buddy, so a field
  // whose label has no buddy is not found either.
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == text) return label->buddy();
  return nullptr;
}

// Null when no label has that caption, and also when the field it names is not a number box.
QDoubleSpinBox* Spin(QDialog& dialog, const QString& caption) { return qobject_cast<QDoubleSpinBox*>(FieldOf(dialog, caption)); }

}  // namespace

// Qt Test runs each private slot as a test of its own, with init() before it and cleanup() after
// it.
class ParametersDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ClearUserFolders();
    // The parameter values are set by a free function and not held by an editor, so values from
    // one test would otherwise still be there in the next.
    SetParameterValues({});
  }
  void cleanup() { SetParameterValues({}); }

  void EachKindOfParameterGetsItsField() {
    ParametersDialog dialog(QStringLiteral("t.bas"), Parameters(), {});
    QDoubleSpinBox* level = Spin(dialog, QStringLiteral("Threshold level:"));
    QVERIFY(level);
    // The numbers after the equals sign in "128, 0, 255" are the default, the minimum and the
    // maximum, in that order.
    QCOMPARE(level->minimum(), 0.0);
    QCOMPARE(level->maximum(), 255.0);
    QCOMPARE(level->value(), 128.0);
    // Searching from the box's parent shows that the slider sits beside this box, and not just
    // somewhere in the dialog.
    QCOMPARE(level->parentWidget()->findChildren<QSlider*>().size(), 1);

    QDoubleSpinBox* gain = Spin(dialog, QStringLiteral("gain:"));  // no label: the name
    QVERIFY(gain);
    QCOMPARE(gain->value(), 1.5);
    QCOMPARE(dialog.findChildren<QSlider*>().size(), 1);  // only the number with a range has one

    auto* out = qobject_cast<QLineEdit*>(FieldOf(dialog, QStringLiteral("Output file:")));
    QVERIFY(out);
    QCOMPARE(out->text(), QStringLiteral("o.bmp"));
    QCOMPARE(out->parentWidget()->findChildren<QToolButton*>().size(), 1);
    QCOMPARE(Buttons(dialog)->button(QDialogButtonBox::RestoreDefaults)->text(), QStringLiteral("Reset to defaults"));
  }

  void TheSliderAndTheNumberBoxFollowEachOther() {
    ParametersDialog dialog(QStringLiteral("t.bas"), Parameters(), {});
    QDoubleSpinBox* level = Spin(dialog, QStringLiteral("Threshold level:"));
    auto* slider = level->parentWidget()->findChild<QSlider*>();
    // The test uses the slider's own ends because its steps need not be the parameter's units.
    slider->setValue(slider->maximum());
    QCOMPARE(level->value(), 255.0);
    slider->setValue(slider->minimum());
    QCOMPARE(level->value(), 0.0);
    level->setValue(51);
    // 51 is a fifth of the range 0 to 255, so the slider has to stand at a fifth of its maximum,
    // however many steps it has.
    QCOMPARE(slider->value(), slider->maximum() / 5);
    QCOMPARE(dialog.Values().value(QStringLiteral("level")), QStringLiteral("51"));
  }

  void GivenValuesAreOfferedAndResetPutsTheDefaultsBack() {
    const ParameterMap given{{"level", "7"}, {"gain", "not a number"}, {"out", "a b.bmp"}, {"gone", "1"}};
    ParametersDialog dialog(QStringLiteral("t.bas"), Parameters(), given);
    // 7 lies within 0 to 255 and is taken, the text that is no number gives way to the default
    // 1.5, and "gone", which the script does not declare, is left out.
    QCOMPARE(dialog.Values(), (ParameterMap{{"level", "7"}, {"gain", "1.5"}, {"out", "a b.bmp"}}));
    QCOMPARE(ParametersDialog(QStringLiteral("t"), Parameters(), {{"level", "300"}}).Values().value("level"),
             QStringLiteral("128"));  // outside the range now: the default
    QTest::mouseClick(Buttons(dialog)->button(QDialogButtonBox::RestoreDefaults), Qt::LeftButton);
    QCOMPARE(dialog.Values(), (ParameterMap{{"level", "128"}, {"gain", "1.5"}, {"out", "o.bmp"}}));
  }

  void RunAsksFirstAndOkRunsWithTheValues() {
    Editor editor;
    editor.View().setPlainText(QString::fromLatin1(kScript));
    // Set up before the Run is triggered: Trigger() comes back only when the dialog has been
    // answered and the script has run.
    WhenTheDialogOpens([](ParametersDialog& dialog) {
      Spin(dialog, QStringLiteral("Threshold level:"))->setValue(99);
      qobject_cast<QLineEdit*>(FieldOf(dialog, QStringLiteral("Output file:")))->setText(QStringLiteral("x.bmp"));
      Click(dialog, QDialogButtonBox::Ok);
    });
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, QStringList({"99|1.5|x.bmp"}));

    // The next Run takes the values kept, and the status bar says which.
    editor.Trigger(ID_EXECUTE_RUN);
    // No answer is prepared for this Run, so it passes only if no dialog opens. The list grows
    // over the runs of one editor, hence the same text twice.
    QCOMPARE(editor.Platform().messages, QStringList({"99|1.5|x.bmp", "99|1.5|x.bmp"}));
    const QString status = editor.Frame().statusBar()->findChild<QLabel*>()->text();
    QVERIFY2(status.endsWith(QStringLiteral("(parameters kept: level=99, gain=1.5, out=x.bmp)")), qPrintable(status));

    // Execute > Parameters... offers them again; Cancel does not run.
    QString offered;
    WhenTheDialogOpens([&offered](ParametersDialog& dialog) {
      // Read while the dialog is still open, to see what it offers before anyone changes it.
      offered = dialog.Values().value(QStringLiteral("level"));
      Click(dialog, QDialogButtonBox::Cancel);
    });
    editor.Trigger(ID_EXECUTE_PARAMETERS);
    QCOMPARE(offered, QStringLiteral("99"));
    QCOMPARE(editor.Platform().messages.size(), 2);
  }

  // A script that does not compile says so before anything is asked.
  void RunCompilesBeforeItAsks() {
    Editor editor;
    // The script has four lines, so the faulty one is the fifth, which is the [0005] of the
    // message below.
    editor.View().setPlainText(QString::fromLatin1(kScript) + QStringLiteral("y = 1\n"));
    bool asked = false;
    // A timer of the test's own, not WhenTheDialogOpens(), since no dialog is expected here: this
    // one ends with the test. If a dialog did open, it would be rejected, so the test fails
    // instead of waiting.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&asked] {
      if (auto* dialog = qobject_cast<ParametersDialog*>(QApplication::activeModalWidget())) {
        asked = true;
        dialog->reject();
      }
    });
    poll.start(5);
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(!asked);
    QCOMPARE(editor.Platform().messages, QStringList({"[0005] Error: Var not found ' y '"}));
  }

  // A parameter added since the values were given asks again.
  void ANewParameterAsksAgain() {
    Editor editor;
    editor.View().setPlainText(QString::fromLatin1(kScript));
    WhenTheDialogOpens([](ParametersDialog& dialog) { Click(dialog, QDialogButtonBox::Ok); });
    editor.Trigger(ID_EXECUTE_RUN);
    // The new declaration goes in front of the three whose values were just given, so only "more"
    // is without one.
    editor.View().setPlainText(QStringLiteral("PARAM float more = 2\n") + QString::fromLatin1(kScript));
    bool asked = false;
    WhenTheDialogOpens([&asked](ParametersDialog& dialog) {
      asked = true;
      Click(dialog, QDialogButtonBox::Ok);
    });
    editor.Trigger(ID_EXECUTE_RUN);
    QVERIFY(asked);
    QCOMPARE(editor.Platform().messages.size(), 2);
  }

  void AScriptWithoutParametersRunsAtOnce() {
    Editor editor;
    editor.View().setPlainText(QStringLiteral("DSPMES(\"ran\")"));
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages, QStringList({"ran"}));
    // The menu command says there is nothing to set, and does not run.
    MessageBoxAnswer answer(QMessageBox::Ok);
    editor.Trigger(ID_EXECUTE_PARAMETERS);
    QCOMPARE(answer.Text(), QStringLiteral("Untitled declares no parameters (PARAM lines)."));
    QCOMPARE(editor.Platform().messages.size(), 1);
  }

  void AWrongPARAMLineRunsToItsCompileMessage() {
    Editor editor;
    // The default 9 lies outside 0 to 1. No dialog is answered here, so the Run has to go directly
    // to the message.
    editor.View().setPlainText(QStringLiteral("PARAM float x = 9, 0, 1\nDSPMES(x)"));
    editor.Trigger(ID_EXECUTE_RUN);
    QCOMPARE(editor.Platform().messages,
             QStringList({"[0001] Error: PARAM default outside its range 'float x = 9, 0, 1'"}));
  }

  void TheValuesAreRememberedForTheScriptFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("threshold.bas"));
    {
      Editor editor;
      editor.View().setPlainText(QString::fromLatin1(kScript));
      QString error;
      // Saved before any value is given, because the values are remembered under the script's
      // file. The block then ends this editor before the next one opens the same path.
      QVERIFY(editor.Doc().OnSaveDocument(path, error));
      WhenTheDialogOpens([](ParametersDialog& dialog) {
        Spin(dialog, QStringLiteral("gain:"))->setValue(-3.25);
        Click(dialog, QDialogButtonBox::Ok);
      });
      editor.Trigger(ID_EXECUTE_PARAMETERS);
      // OK in the dialog of Execute > Parameters... also runs the script, so one message is there
      // without a Run.
      QCOMPARE(editor.Platform().messages, QStringList({"128|-3.25|o.bmp"}));
    }
    Editor later;  // a new start reads the profile again
    QString error;
    QVERIFY(later.Doc().OnOpenDocument(path, error));
    QString offered;
    WhenTheDialogOpens([&offered](ParametersDialog& dialog) {
      offered = dialog.Values().value(QStringLiteral("gain"));
      Click(dialog, QDialogButtonBox::Ok);
    });
    later.Trigger(ID_EXECUTE_RUN);
    // A new editor asks at its first Run although the values are remembered; they are only what
    // the dialog offers.
    QCOMPARE(offered, QStringLiteral("-3.25"));
    QCOMPARE(later.Platform().messages, QStringList({"128|-3.25|o.bmp"}));
  }
};

}  // namespace ombrix::app_test

// Supplies main() with a QApplication, which widgets need. The moc file has to be included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ombrix::app_test::ParametersDialogTest)
#include "parameters_dialog_test.moc"
