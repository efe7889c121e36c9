// The progress dialog driven through DSPWHILE's logic.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../process_state.h"
#include "platform/qt/progress_bar_canvas.h"
#include "platform/qt/progress_bar_layout.h"
#include "platform/qt/progress_dialog.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"
#include "runtime_ui/progress.h"

namespace {

// topLevelWidgets also lists hidden windows, so a null result means that the dialog object is
// gone, not merely out of sight. The tests rely on this wherever they check that a close took
// effect.
ombrix::ProgressDialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<ombrix::ProgressDialog*>(widget)) return dialog;
  return nullptr;
}

// Matches by dynamic_cast, which needs no Q_OBJECT in Widget, whereas findChild relies on that
// macro to tell types apart. The first match in the child tree wins, and null means there is none.
template <class Widget>
Widget* Child(QWidget* parent) {
  for (QWidget* child : parent->findChildren<QWidget*>())
    if (auto* widget = dynamic_cast<Widget*>(child)) return widget;
  return nullptr;
}

// A label that carries a pixmap is skipped, so only labels that show words are returned.
QStringList LabelTexts(QWidget* dialog) {
  QStringList texts;
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->pixmap().isNull()) texts << label->text();
  return texts;
}

}  // namespace

class ProgressDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls cleanup after each test function and after each data row, so the rows of one test
  // do not build on each other.
  void cleanup() { ombrix::test::ResetProcessState(); }

  void EmptyTextWithoutDialogShowsNothing() {
    QCOMPARE(ombrix::UpdateProgress("", 10), 0);
    QVERIFY(!OpenDialog());
  }

  void FirstTextOpensTheTemplate() {
    QCOMPARE(ombrix::UpdateProgress("Working 100%", 0), 0);
    ombrix::ProgressDialog* dialog = OpenDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Ombrix"));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    // ModalAnswers picks its dialog by modality, so a modal progress dialog could be taken for the
    // Debug stop in the tests below.
    QVERIFY(!dialog->isModal());
    auto* stop = dialog->findChild<QPushButton*>();
    QVERIFY(stop && stop->isDefault());
    QCOMPARE(stop->text(), QString("Stop!"));
    // The percent sign has to reach the label unchanged, not be treated as a format.
    QVERIFY(LabelTexts(dialog).contains("Working 100%"));
    QVERIFY(LabelTexts(dialog).contains("00:00:00"));
    QVERIFY(Child<ombrix::ProgressBarCanvas>(dialog));
  }

  void TextChangesAndEmptyTextCloses() {
    ombrix::UpdateProgress("first", 10);
    ombrix::UpdateProgress("second", 10);
    QVERIFY(LabelTexts(OpenDialog()).contains("second"));
    ombrix::UpdateProgress("", 10);
    QVERIFY(!OpenDialog());
  }

  // The flag is sticky: a click makes UpdateProgress return 1, closing the dialog and asking again
  // still gives 1, and only the text that opens a new dialog brings it back to 0.
  void StopIsRememberedUntilTheNextDialog() {
    ombrix::UpdateProgress("Working", 10);
    OpenDialog()->findChild<QPushButton*>()->click();
    QCOMPARE(ombrix::UpdateProgress("Working", 20), 1);
    QVERIFY(OpenDialog());  // "Stop!" does not close it
    ombrix::UpdateProgress("", 0);
    QCOMPARE(ombrix::UpdateProgress("", 0), 1);
    QCOMPARE(ombrix::UpdateProgress("again", 0), 0);
  }

  void EnterPressesStopEscapeAndCloseDoNothing() {
    ombrix::UpdateProgress("Working", 10);
    ombrix::ProgressDialog* dialog = OpenDialog();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // QWidget::close returns false when the widget refuses the close event, so the dialog must
    // stay open here.
    QVERIFY(!dialog->close());
    QCOMPARE(ombrix::UpdateProgress("Working", 10), 0);
    QVERIFY(OpenDialog() && dialog->isVisible());
    // Return reaches "Stop!" because it is the default button, and the flag goes from 0 to 1.
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(ombrix::UpdateProgress("Working", 10), 1);
  }

  // The Debug stop leaves time to press "Stop!" while the run is on.
  void RunEndClosesTheDialogAndTheFlagOutlivesIt() {
    bool dialogWasOpen = false;
    const ombrix::qt_test::ModalAnswers answers([&dialogWasOpen](QWidget* debug) {
      dialogWasOpen = OpenDialog() != nullptr;
      OpenDialog()->findChild<QPushButton*>()->click();
      // The handler is called once per dialog, so without this key the Debug stop would keep
      // waiting and RunText would not return.
      QTest::keyClick(debug, Qt::Key_Return);
    });
    // Debug is the last statement, so nothing follows that could turn the pressed stop into a
    // warning, and the message stays "End".
    QCOMPARE(ombrix::qt_test::RunText("DspWhile(\"Working\", 50)\nDebug\n"), std::string("End"));
    QVERIFY(dialogWasOpen);
    QVERIFY(!OpenDialog());
    QCOMPARE(ombrix::UpdateProgress("", 0), 1);
  }

  // Stop! is pressed while the Debug stop waits; what follows decides. A
  // statement ends the run; an expression gets the flag, and once the script
  // has seen it, the script's own statements no longer end the run.
  void StopEndsTheRunAtTheNextStatement_data() {
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    // The division by zero is a marker: its own error would be the message if the run got past the
    // DspWhile statement.
    QTest::newRow("statement") << "DspWhile(\"Working\", 60)\nx = 5 % 0\n" << "Warning: Program stopped";
    QTest::newRow("closing statement") << "DspWhile(\"\", 0)\nx = 5 % 0\n" << "Warning: Program stopped";
    // The expression stores the flag, so x is 1 and 5 % (1-x) becomes 5 % 0. The division error
    // therefore proves both that x was 1 and that the DspWhile statement in between did not end
    // the run.
    QTest::newRow("expression, then the close")
        << "x = DspWhile(\"Working\", 60)\nDspWhile(\"\", 0)\nx = 5 % (1-x)\n" << "Error: Division by zero";
  }
  void StopEndsTheRunAtTheNextStatement() {
    QFETCH(QString, after);
    QFETCH(QString, message);
    QStringList shown;
    const ombrix::qt_test::ModalAnswers answers([&shown](QWidget* debug) {
      auto* stop = OpenDialog()->findChild<QPushButton*>();
      stop->click();
      // The texts are copied while Debug still waits, because the end of the run closes the
      // dialog.
      shown = LabelTexts(OpenDialog());
      QVERIFY(!stop->isEnabled());
      QTest::keyClick(debug, Qt::Key_Return);
    });
    const std::string script = "float x\nDspWhile(\"Working\", 50)\nDebug\n" + after.toStdString();
    QCOMPARE(QString::fromStdString(ombrix::qt_test::RunText(script)), message);
    QVERIFY(shown.contains("Stopping..."));
  }

  void StoppingStaysOverLaterTexts() {
    ombrix::UpdateProgress("Working", 10);
    OpenDialog()->findChild<QPushButton*>()->click();
    ombrix::UpdateProgress("Still working", 20);
    QVERIFY(LabelTexts(OpenDialog()).contains("Stopping..."));
    QVERIFY(!LabelTexts(OpenDialog()).contains("Still working"));
  }

  // Filled bars are gray up to the split and white after it along the top
  // inner line, which the label never reaches; empty ones are outlined.
  void BarIsDrawnAsItsLayout_data() {
    QTest::addColumn<int>("percent");
    QTest::newRow("5") << 5;
    QTest::newRow("42") << 42;
    QTest::newRow("100") << 100;
    QTest::newRow("-5 clamped") << -5;
    QTest::newRow("150 clamped") << 150;
  }
  void BarIsDrawnAsItsLayout() {
    QFETCH(int, percent);
    ombrix::UpdateProgress("Working", percent);
    auto* canvas = Child<ombrix::ProgressBarCanvas>(OpenDialog());
    // No events are processed between the update and this grab, so UpdateProgress must have put
    // the bar on the screen before it returned.
    const QImage shown = ombrix::qt_test::OnScreen(canvas);
    // The mask keeps the low 16 bits: -5 becomes 65531, so a negative percent reaches the layout
    // as a value far above 100, just as 150 is above it.
    const ombrix::ProgressBarLayout bar =
        ombrix::LayOutProgressBar(canvas->width(), canvas->height(), static_cast<unsigned>(percent) & 0xFFFF);
    for (int x = bar.left; x < bar.right; ++x)
      QCOMPARE(QColor(shown.pixel(x, bar.top)), QColor(x < bar.split ? Qt::gray : Qt::white));
  }

  void ZeroAndRepaintsDrawTheEmptyOutlinedBar() {
    ombrix::UpdateProgress("Working", 0);
    auto* canvas = Child<ombrix::ProgressBarCanvas>(OpenDialog());
    const auto checkEmpty = [canvas] {
      const QImage shown = ombrix::qt_test::OnScreen(canvas);
      // Last pixel indexes, not sizes: a canvas 200 wide has its right edge at 199.
      const int right = canvas->width() - 1, bottom = canvas->height() - 1;
      for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        QCOMPARE(QColor(shown.pixel(corner)), QColor(Qt::black));
      QCOMPARE(QColor(shown.pixel(1, 1)), QColor(Qt::white));
      QCOMPARE(QColor(shown.pixel(right - 1, 1)), QColor(Qt::white));
    };
    checkEmpty();
    // The 60 percent bar is not kept for repainting. A paint event draws the empty outlined bar
    // again, which the second check expects.
    ombrix::UpdateProgress("Working", 60);
    // update only schedules the repaint, so events have to be processed before the screen is read
    // again.
    canvas->update();
    QCoreApplication::processEvents();
    checkEmpty();
  }

 private:
  // Built with the test object and gone with it, so one platform without an owner window serves
  // all the tests here.
  ombrix::qt_test::InstalledPlatform platform_;
};

QTEST_MAIN(ProgressDialogTest)
#include "progress_dialog_test.moc"
