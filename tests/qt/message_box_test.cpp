// The one message box and the open-file dialog.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "../process_state.h"
#include "platform/qt/preview_window.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

// The answers run inside the modal call, where the box still exists. They copy what they need into
// locals, and the checks follow after the call has returned.
class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // An owner going away records the stop of a run, which no run takes here.
  void cleanup() { ombrix::test::ResetProcessState(); }

  void TextIsShownAsTyped() {
    QWidget owner;
    ombrix::QtPlatform platform(&owner);
    QString text, caption;
    int format = -1, icon = -1, buttons = -1, modality = -1;
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    // Nothing of the box may be kept beyond this callback except the parent pointer, which names
    // the test's own owner.
    const ombrix::qt_test::ModalAnswers answers([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      text = box->text();
      caption = box->windowTitle();
      format = box->textFormat();
      icon = box->icon();
      buttons = box->standardButtons();
      modality = box->windowModality();
      flags = box->windowFlags();
      parent = box->parentWidget();
      QTest::keyClick(box, Qt::Key_Return);
    });
    // The text holds what could be misread: a percent sign, a format specifier and tags, which
    // must appear literally, and the single byte E8, which must become the character U+00E8.
    platform.ShowMessage("100% <b>bold</b> %s \xE8");
    QCOMPARE(text, QString::fromUtf8("100% <b>bold</b> %s \u00E8"));
    QCOMPARE(caption, QString("Ombrix"));
    QCOMPARE(format, int(Qt::PlainText));
    QCOMPARE(icon, int(QMessageBox::Warning));
    QCOMPARE(buttons, int(QMessageBox::Ok));
    // Modal to the main window: the previews stay usable.
    QCOMPARE(modality, int(Qt::WindowModal));
    QCOMPARE(parent, &owner);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testAnyFlags(Qt::WindowMinMaxButtonsHint));
  }

  // While a box of the run is up the previews still take the pointer: their
  // pixel is told as it moves.
  void PreviewsStayUsableUnderTheBox() {
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    ombrix::qt_test::InstalledPlatform platform(&owner);
    // Declared before the image, so it is destroyed after it and can still take that last text.
    QString readout;  // told once more as the image goes
    platform.SetPixelReadout([&](const QString& text) { readout = text; });
    ombrix::qt_test::TestImage image(20, 10, 24);
    ombrix::PreviewWindow* preview = platform.ShowPreview(nullptr, image.Record(), "Out", 10, 10, 60, 60);
    // Ties the window to the image block, so that it goes when the image does.
    image.Record().memory->preview = preview;
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QString underTheBox;
    const ombrix::qt_test::ModalAnswers answers([&](QWidget* box) {
      // The event is sent to the top-level window, so the viewport's point (2, 3) is first mapped
      // to that window's coordinates.
      const QPoint at = preview->viewport()->mapTo(preview, QPoint(2, 3));
      QTest::mouseMove(preview->windowHandle(), at);
      // One more step to the right makes the last position x = 3, y = 3, which is what the readout
      // has to name.
      QTest::mouseMove(preview->windowHandle(), at + QPoint(1, 0));
      // Kept apart, because readout itself may change again once the box is closed.
      underTheBox = readout;
      QTest::keyClick(box, Qt::Key_Return);
    });
    platform.ShowMessage("look");
    QVERIFY2(underTheBox.startsWith(QStringLiteral("Out: x=3 y=3")), qPrintable(underTheBox));
  }

  // DSPMES has the information icon, errors and warnings the warning one.
  void DspMesReachesTheBox() {
    ombrix::qt_test::InstalledPlatform platform;
    QStringList texts;
    QList<int> icons;
    const ombrix::qt_test::ModalAnswers answers([&](QWidget* box) {
      texts << qobject_cast<QMessageBox*>(box)->text();
      icons << qobject_cast<QMessageBox*>(box)->icon();
      QTest::keyClick(box, Qt::Key_Return);
    });
    // The three arguments are joined without separators, and the number appears as 1.5.
    QCOMPARE(ombrix::qt_test::RunText("DspMes(\"a\", 1.5, \"b\")\n"), std::string("End"));
    QCOMPARE(texts, QStringList("a1.5b"));
    QCOMPARE(icons, QList<int>{QMessageBox::Information});
  }

  void FileDialogAsksForBmpFiles() {
    ombrix::QtPlatform platform;
    QTemporaryDir folder;
    // No such file exists: the dialog must hand back a name that is yet to be created.
    const QString chosen = folder.filePath("not there yet.bmp");
    QString title, name;
    QStringList filters;
    const ombrix::qt_test::ModalAnswers answers([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      // Looks up the line edit inside Qt's own dialog by its object name, so a native file dialog
      // would not do here. It is read before selectFile, which replaces the text.
      name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      dialog->selectFile(chosen);
      // Called by name because QFileDialog::accept is protected.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(platform.GetOpenFileName("Pick one"), chosen.toStdString());
    QCOMPARE(title, QString("Pick one"));
    QCOMPARE(filters,
             QStringList({"Images (*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.webp *.gif *.heic *.heif *.avif)",
                          "Windows BMP (*.bmp)", "PNG (*.png)", "JPEG (*.jpg *.jpeg)", "TIFF (*.tif *.tiff)",
                          "WebP (*.webp)", "GIF (*.gif)", "HEIF (*.heic *.heif)", "AVIF (*.avif)", "All files (*)"}));
    QCOMPARE(name, QString("*.BMP"));
  }

  // Escape closes the dialog without a choice, and the caller tells that by an empty string.
  void FileDialogCancelGivesNothing() {
    ombrix::QtPlatform platform;
    const ombrix::qt_test::ModalAnswers answers([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(platform.GetOpenFileName("Pick one"), std::string());
  }
};

// Supplies main with a QApplication, which the widgets need before the first test runs. The moc
// file is included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
