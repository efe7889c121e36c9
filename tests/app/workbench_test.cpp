// The workbench through the editor's widgets: the Filters menu from its
// folders, the picture (opened, dropped, read out) and a filter run on it
// with its parameters, the result shown and saved.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QDoubleSpinBox>
#include <QTest>
#include <QTimer>

#include "app/batch_dialog.h"
#include "app/filters_menu.h"
#include "app/parameters_dialog.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "image/image_files.h"
#include "image/image_record.h"
#include "platform/qt/pixel_readout.h"
#include "platform/qt/preview_window.h"

namespace ombrix::app_test {

namespace {

// Makes the parent folders first, so a test can write straight into a folder that is not there
// yet, such as Tones/ below the user folder or the batch's out/. mkpath also succeeds when the
// folder exists.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  WriteFile(path, bytes);
}

// ombrix-run, which the workbench finds beside the program, is the build's.
void RunProgramBesideTheTest() {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ombrix-run");
  // QFile::link does not replace an existing file, so a link left by an earlier run has to go
  // first, or the test could go on using a program from another build folder. Removing the link
  // leaves its target alone.
  QFile::remove(beside);
  QFile::link(QFileInfo(QStringLiteral(OMBRIX_EDITOR)).dir().filePath(QStringLiteral("ombrix-run")), beside);
}

// The actions of `menu` by their text, submenus as "Title/".
QStringList Entries(const QMenu* menu) {
  QStringList entries;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) entries << action->text() + (action->menu() ? QStringLiteral("/") : QString());
  return entries;
}

// Returns null when there is no such submenu, which lets a test poll for one appearing or
// disappearing with QTRY_VERIFY. The text must match in full, any & for the shortcut key included.
QMenu* Submenu(const QMenu* menu, const QString& title) {
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// The first action with exactly this text, or null. Look it up again after the menu may have
// changed rather than keeping the pointer.
QAction* Entry(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// A 4 x 3 picture: red rising to the right, green downwards.
const char kMakePicture[] =
    "devcon img\nrgb c\nfloat x, y\nimg = CreateImage(4, 3, 24)\nFor y = 0 to 2\nFor x = 0 to 3\n"
    "c.Red = x*60\nc.Green = y*100\nc.Blue = 7\nSetPixel(img, x, y, c)\nNext x\nNext y\nSaveImage(img, ClArg[1])";

// Adds `step` to every blue.
const char kBlueFilter[] =
    "' Bluer: more blue in every pixel\n' by a step you choose\nPARAM float step = 10, 0, 200, \"Step\"\n"
    "devcon img\nrgb c\nfloat x, y\nimg = LoadImage(ClArg[1])\nFor y = 0 to img.Height-1\n"
    "For x = 0 to img.Width-1\nc = GetPixel(img, x, y)\nc.Blue = c.Blue+step\nSetPixel(img, x, y, c)\n"
    "Next x\nNext y\nSaveImage(img, ClArg[2])\n";

// Runs the script to its end before returning, so the picture is there for the caller's next line.
// It needs the link made in initTestCase. A failed run only warns and still returns the path; the
// caller then fails when it uses the picture. Pixel (2, 1) is 2*60 = 120 red, 1*100 = 100 green
// and 7 blue, the values the tests below look for.
QString MakePicture(const QString& path) {
  const QString script = QDir::temp().filePath(QStringLiteral("make-picture.txt"));
  Write(script, kMakePicture);
  const QString run = QCoreApplication::applicationDirPath() + QStringLiteral("/ombrix-run");
  if (QProcess::execute(run, {script, path}) != 0) qWarning("the picture was not made");
  return path;
}

}  // namespace

// Qt Test runs each private slot as a test, apart from the two with reserved names: initTestCase
// runs once before them all, init before each one. Each test makes its own Editor, so nothing
// passes between them through widgets.
class WorkbenchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RunProgramBesideTheTest(); }
  void init() { ClearUserFolders(); }

  void TheMenuShowsTheFoldersAndFollowsTheirChanges() {
    Editor editor;
    FiltersMenu* filters = editor.Frame().Bench()->Filters();
    const QString user = filters->UserFolder();
    QVERIFY(QFileInfo(user).isDir());  // made on first use
    // An exact comparison: it holds only while the user folder has no scripts, so it has to come
    // before the first Write below.
    QCOMPARE(Entries(filters->Menu()),
             QStringList({QStringLiteral("(No filters of your own yet)"), QStringLiteral("Save as &Filter..."),
                          QStringLiteral("Filter F&olders...")}));

    // Nothing tells the menu about the new files. QTRY_VERIFY keeps the event loop running while
    // it polls, which gives the menu the chance to notice the change in the folder by itself.
    Write(user + QStringLiteral("/bluer.bas"), kBlueFilter);
    Write(user + QStringLiteral("/Tones/plain.bas"), "DSPMES(1)\n");  // no comment: the file's name
    QTRY_VERIFY(Entry(filters->Menu(), QStringLiteral("Bluer")));
    // The label is the part of the opening comment before the colon, while the tooltip holds the
    // whole comment, its two lines joined by a blank.
    QCOMPARE(Entry(filters->Menu(), QStringLiteral("Bluer"))->toolTip(),
             QStringLiteral("Bluer: more blue in every pixel by a step you choose"));
    QTRY_VERIFY(Submenu(filters->Menu(), QStringLiteral("Tones")));
    QCOMPARE(Entries(Submenu(filters->Menu(), QStringLiteral("Tones"))), QStringList{QStringLiteral("plain")});

    // A changed first line changes the label; a removed file goes.
    Write(user + QStringLiteral("/bluer.bas"), QByteArray("' Much bluer\n") + kBlueFilter);
    // The new line stands above the old comment and has no colon, so all of it becomes the label.
    QTRY_VERIFY(Entry(filters->Menu(), QStringLiteral("Much bluer")));
    QFile::remove(user + QStringLiteral("/Tones/plain.bas"));
    // The script was the only one in Tones, so the whole submenu has to go, not just its entry.
    QTRY_VERIFY(!Submenu(filters->Menu(), QStringLiteral("Tones")));

    // An added folder is a submenu of its own, and stays for the next start.
    QTemporaryDir added;
    Write(added.filePath(QStringLiteral("negate.bas")), "' Negate: the opposite colour\n");
    filters->SetAddedFolders({added.path()});
    const QString title = QDir(added.path()).dirName();
    // Checked without polling: SetAddedFolders must have rebuilt the menu by the time it returns.
    // The submenu is titled with the last part of the folder's path.
    QVERIFY(Submenu(filters->Menu(), title));
    Editor again;
    // The second editor is never told of the folder, so it can know it only from what the first
    // one stored.
    QCOMPARE(again.Frame().Bench()->Filters()->AddedFolders(), QStringList{added.path()});
    QVERIFY(Entry(Submenu(again.Frame().Bench()->Filters()->Menu(), title), QStringLiteral("Negate")));
  }

  void APictureIsOpenedOrDroppedAndReadOut() {
    Editor editor;
    Workbench* bench = editor.Frame().Bench();
    QTemporaryDir dir;
    const QString picture = MakePicture(dir.filePath(QStringLiteral("photo.bmp")));
    QVERIFY(bench->SetPicture(picture));
    QVERIFY(bench->PictureWindow()->isVisible());
    QCOMPARE(bench->PictureWindow()->PixelText(2, 1), QStringLiteral("x=2 y=1  r=120 g=100 b=7"));

    // Dropped: an image becomes the picture, a script opens as a script.
    editor.Frame().setAcceptDrops(true);
    const QString other = MakePicture(dir.filePath(QStringLiteral("other.png")));
    const QString script = dir.filePath(QStringLiteral("script.bas"));
    Write(script, "DSPMES(\"dropped\")\n");
    // The image goes first and the script second. The checks after the loop therefore also show
    // that dropping a script leaves the picture as it was.
    for (const QString& path : {other, script}) {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(path)});
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      // sendEvent delivers the event before it returns, so both drops have been handled when the
      // loop ends. The enter event goes ahead of the drop, as in a real drag.
      QCoreApplication::sendEvent(&editor.Frame(), &enter);
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&editor.Frame(), &drop);
    }
    QCOMPARE(bench->PicturePath(), other);
    QCOMPARE(editor.Doc().PathName(), script);

    // Stands ready before the call that fails, since a modal message box with nobody to answer it
    // would hold the test up.
    MessageBoxAnswer ok(QMessageBox::Ok);
    // The extension and the two leading letters are those of a BMP file, so the refusal has to
    // come from reading the rest. The picture opened before must then still be the current one.
    Write(dir.filePath(QStringLiteral("broken.bmp")), "BM broken");
    QVERIFY(!bench->SetPicture(dir.filePath(QStringLiteral("broken.bmp"))));
    QCOMPARE(bench->PicturePath(), other);
  }

  // A phone photo, made by ImageMagick and exiftool: the readout tells how it
  // was turned and that it carries a profile; the Execute menu's option reads
  // it as stored.
  void APhotosOrientationAndProfileAreReadOut() {
    // The shell's exit status tells whether exiftool can be found. Only its absence skips the
    // test; python3 with PIL and ImageMagick's convert are needed as well, and without them the
    // comparisons below fail.
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v exiftool")}) != 0)
      QSKIP("exiftool is not installed");
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("phone.jpg"));
    const QString icc = dir.filePath(QStringLiteral("profile.icc"));
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral("-c"),
                                QStringLiteral("import sys; from PIL import ImageCms; open(sys.argv[1],'wb').write("
                                               "ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes())"),
                                icc}),
             0);
    QCOMPARE(QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("6x4"),
                                                           QStringLiteral("xc:red"), QStringLiteral("-profile"), icc,
                                                           photo}),
             0);
    // With -n the value is taken as the number 6 instead of a description. Orientation 6 means
    // that the stored picture has to be turned by a quarter to stand upright, which swaps width
    // and height.
    QCOMPARE(QProcess::execute(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                            QStringLiteral("-n"), QStringLiteral("-Orientation=6"),
                                                            photo}),
             0);
    Editor editor;
    Workbench* bench = editor.Frame().Bench();
    QVERIFY(bench->SetPicture(photo));
    // The 6 x 4 photo is 4 x 6 once turned, so (3, 5) is its bottom right pixel. A photo left
    // unturned has no row 5 and would give an empty text here.
    QVERIFY2(bench->PictureWindow()->PixelText(3, 5).endsWith(
                 QStringLiteral("  orientation 6 turned upright, ICC profile")),
             qPrintable(bench->PictureWindow()->PixelText(3, 5)));
    QAction* keep = nullptr;
    // The action is found by its visible text, shortcut mark included, so rewording the menu entry
    // makes the check below fail.
    for (QAction* action : editor.Frame().findChildren<QAction*>())
      if (action->text() == QStringLiteral("Keep Stored &Orientation")) keep = action;
    QVERIFY(keep);
    keep->setChecked(true);
    // The picture is opened again because the option is applied when a file is read.
    QVERIFY(bench->SetPicture(photo));
    // Unturned, the photo has columns 0 to 5 and rows 0 to 3. Now (5, 3) is the last pixel, and
    // (3, 5), which was valid before, lies outside and reads as an empty text.
    QVERIFY2(bench->PictureWindow()->PixelText(5, 3).endsWith(QStringLiteral("  orientation 6 as stored, ICC profile")),
             qPrintable(bench->PictureWindow()->PixelText(5, 3)));
    QCOMPARE(bench->PictureWindow()->PixelText(3, 5), QString());  // past the stored width
    keep->setChecked(false);
  }

  void AFilterRunsOnThePictureWithItsParametersAndTheResultIsSaved() {
    Editor editor;
    Workbench* bench = editor.Frame().Bench();
    QTemporaryDir dir;
    const QString picture = MakePicture(dir.filePath(QStringLiteral("photo.bmp")));
    const QByteArray before = ReadFile(picture);
    QVERIFY(bench->SetPicture(picture));
    Write(bench->Filters()->UserFolder() + QStringLiteral("/bluer.bas"), kBlueFilter);
    QTRY_VERIFY(Entry(bench->Filters()->Menu(), QStringLiteral("Bluer")));

    // The dialog shows the result on the picture as the step changes, in
    // live runs, in the window named after ClArg[2]; 50 is chosen.
    QStringList previews;
    // Has to be queued before the filter is triggered. The trigger does not return while the modal
    // parameters dialog is open, so this code can run only from the dialog's own event loop, where
    // it finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<ParametersDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // Made before the first change of the step, so that no preview is missed. Waiting after each
      // value lets its run finish before the next one is set, which gives exactly one preview for
      // 30 and one for 50.
      QSignalSpy shown(bench, &Workbench::PreviewShown);
      for (const double step : {30.0, 50.0}) {
        dialog->findChild<QDoubleSpinBox*>()->setValue(step);
        QVERIFY(shown.wait(10000));
        QCOMPARE(QString::fromStdString(bench->LastPreview().message), QStringLiteral("End"));
        // The preview is a window of its own and not a child of the dialog, so it is searched for
        // among the top-level windows. Hidden ones and those without an image are passed over.
        for (QWidget* window : QApplication::topLevelWidgets())
          if (auto* preview = dynamic_cast<PreviewWindow*>(window); preview && preview->isVisible())
            if (const std::optional<ImageRecord> image = preview->ShownImage())
              previews << QFileInfo(preview->windowTitle()).fileName() + QStringLiteral(": ") + PixelReadout(*image, 2, 1);
      }
      // Live runs must not count as a result. Only accepting the dialog starts the run that sets
      // ResultShown.
      QVERIFY(!bench->ResultShown());
      dialog->accept();
    });
    QSignalSpy finished(bench, &Workbench::Finished);
    Entry(bench->Filters()->Menu(), QStringLiteral("Bluer"))->trigger();
    QVERIFY(finished.wait(20000));
    // Finished carries the error text, and an empty one means success.
    QCOMPARE(finished.first().first().toString(), QString());
    QVERIFY(bench->ResultShown());
    // The picture's blue is 7 and the chosen step 50, which gives 57. Had the run started from the
    // preview made with step 30, it would be 87, so this also shows that each run begins with the
    // picture itself.
    QCOMPARE(bench->ResultShown()->PixelText(2, 1), QStringLiteral("x=2 y=1  r=120 g=100 b=57"));
    QCOMPARE(ReadFile(picture), before);  // nothing written over the picture
    QCOMPARE(previews, QStringList({QStringLiteral("photo_bluer.bmp (live: not written): x=2 y=1  r=120 g=100 b=37"),
                                    QStringLiteral("photo_bluer.bmp (live: not written): x=2 y=1  r=120 g=100 b=57")}));
    QTRY_COMPARE(bench->PreviewWindowCount(), size_t(0));  // gone with the dialog

    QString reason;
    const QString saved = dir.filePath(QStringLiteral("saved.png"));
    QVERIFY2(bench->ResultShown()->SaveTo(saved, reason), qPrintable(reason));
    // ReadImageFile fills the record and the caller has to free it with ReleaseImage. Reading the
    // file back shows that the saved result is a proper image 4 pixels wide.
    ImageRecord image{};
    std::string error;
    QVERIFY(ReadImageFile(saved.toStdString(), image, error));
    QCOMPARE(int(HeaderOf(image)->biWidth), 4);
    ReleaseImage(image);

    // The open script runs on the picture too; a failure says its line.
    editor.View().setPlainText(QStringLiteral("DSPMES(1)\nFAIL(\"not for this picture\")\n"));
    MessageBoxAnswer ok(QMessageBox::Ok);
    QSignalSpy failed(bench, &Workbench::Finished);
    QVERIFY(bench->RunOpenScript());
    QVERIFY(failed.wait(20000));
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral(":2: ")),
             qPrintable(failed.first().first().toString()));
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("not for this picture")),
             qPrintable(failed.first().first().toString()));
  }
  // A batch from the Execute menu's dialog, driven through its widgets.
  void ABatchIsTestedRunAndListsItsFailures() {
    Editor editor;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(in);
    for (const char* name : {"a.bmp", "b.bmp", "c d.bmp"}) MakePicture(in + QLatin1Char('/') + QLatin1String(name));
    // Lies in the input folder but does not match *.bmp, so the dialog must count three inputs and
    // not four.
    Write(in + QStringLiteral("/notes.txt"), "not an input");
    Write(editor.Frame().Bench()->Filters()->UserFolder() + QStringLiteral("/bluer.bas"), kBlueFilter);
    QTRY_VERIFY(Entry(editor.Frame().Bench()->Filters()->Menu(), QStringLiteral("Bluer")));
    BatchDialog* batch = editor.Frame().Batch();
    auto* script = batch->findChild<QComboBox*>(QStringLiteral("script"));
    // The entries are found by the script's full path, not by their label. findData gives -1 for
    // an unknown path and the box would then have no choice, so the test first waits until the
    // filter is in the menu.
    script->setCurrentIndex(script->findData(editor.Frame().Bench()->Filters()->UserFolder() + QStringLiteral("/bluer.bas")));
    batch->findChild<QLineEdit*>(QStringLiteral("folder"))->setText(in);
    batch->findChild<QLineEdit*>(QStringLiteral("pattern"))->setText(QStringLiteral("*.bmp"));
    batch->findChild<QLineEdit*>(QStringLiteral("output"))->setText(out);
    batch->findChild<QLineEdit*>(QStringLiteral("names"))->setText(QStringLiteral("{name}_blue.png"));
    auto* jobs = batch->findChild<QTreeWidget*>(QStringLiteral("jobs"));
    QCOMPARE(batch->Inputs().size(), 3);

    // The test asks for the step once and writes nothing where the batch will.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<ParametersDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->findChild<QDoubleSpinBox*>()->setValue(50);
      dialog->accept();
    });
    QSignalSpy done(batch, &BatchDialog::Done);
    batch->TestFirstFile();
    QVERIFY(done.wait(20000));
    QVERIFY(batch->TestResult());
    QCOMPARE(batch->TestResult()->PixelText(2, 1), QStringLiteral("x=2 y=1  r=120 g=100 b=57"));
    // Not even the output folder may be made by the test run.
    QVERIFY(!QFileInfo::exists(out));

    // All files, one of them broken: its line is listed and leads to the script.
    Write(in + QStringLiteral("/broken.bmp"), "BM broken");
    done.clear();
    // The broken file was added after the inputs were first counted, so the batch has to take the
    // folder as it is now: four files instead of three.
    batch->RunBatch();
    QVERIFY(done.wait(20000));
    QStringList states;
    for (int i = 0; i < jobs->topLevelItemCount(); ++i)
      states << jobs->topLevelItem(i)->text(0) + QLatin1Char(' ') + jobs->topLevelItem(i)->text(1);
    // The files are in order of name, which puts the broken one at index 2. The file after it is
    // still done: one failure does not end the batch.
    QCOMPARE(states, QStringList({"a.bmp done", "b.bmp done", "broken.bmp failed", "c d.bmp done"}));
    QVERIFY2(jobs->topLevelItem(2)->text(2).startsWith(editor.Frame().Bench()->Filters()->UserFolder() +
                                                        QStringLiteral("/bluer.bas:7: Error: Loading image")),
             qPrintable(jobs->topLevelItem(2)->text(2)));
    // The bar counts the files that are finished, failed ones included: three done and one failed
    // make 4.
    QCOMPARE(batch->findChild<QProgressBar*>(QStringLiteral("progress"))->value(), 4);
    for (const char* name : {"a_blue.png", "b_blue.png", "c d_blue.png"}) {
      ImageRecord image{};
      std::string error;
      QVERIFY(ReadImageFile((out + QLatin1Char('/') + QLatin1String(name)).toStdString(), image, error));
      QCOMPARE(PixelReadout(image, 2, 1), QStringLiteral("x=2 y=1  r=120 g=100 b=57"));
      ReleaseImage(image);
    }
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/broken_blue.png")));
    QSignalSpy line(batch, &BatchDialog::LineActivated);
    // Sends the list's own signal instead of clicking at a position, so the check does not depend
    // on where the row is drawn. The second argument of LineActivated is the script line.
    emit jobs->itemDoubleClicked(jobs->topLevelItem(2), 0);
    QCOMPARE(line.size(), 1);
    QCOMPARE(line.first().at(1).toUInt(), 7u);

    // A filter added since is offered the next time; the choice stays.
    const QString added = editor.Frame().Bench()->Filters()->UserFolder() + QStringLiteral("/later.bas");
    Write(added, "' Later\n");
    QTRY_VERIFY(Entry(editor.Frame().Bench()->Filters()->Menu(), QStringLiteral("Later")));
    // Batch() has to hand out the same dialog again. The pointer to its script box, taken earlier,
    // is used on the next lines and relies on that.
    QCOMPARE(editor.Frame().Batch(), batch);
    // -1 would mean not found, and 0 is the first entry, which must not be the new filter.
    QVERIFY(script->findData(added) > 0);
    QVERIFY(script->currentData().toString().endsWith(QStringLiteral("/bluer.bas")));
  }

  void ABatchAsksBeforeWritingOverAnOutputAndNeverWritesOverAnInput() {
    Editor editor;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(in);
    MakePicture(in + QStringLiteral("/a.bmp"));
    // This text is no image, so it shows at once whether the batch has written the file.
    Write(out + QStringLiteral("/a.bmp"), "kept");
    Write(dir.filePath(QStringLiteral("copy.bas")), "SaveImage(LoadImage(ClArg[1]), ClArg[2])\n");
    // The test picks no script in the dialog, so the batch has to work with the one open in the
    // editor. File pattern and output names are left as they are too, and must turn a.bmp into
    // a.bmp.
    editor.Frame().LoadFile(dir.filePath(QStringLiteral("copy.bas")));
    BatchDialog* batch = editor.Frame().Batch();
    batch->findChild<QLineEdit*>(QStringLiteral("folder"))->setText(in);
    batch->findChild<QLineEdit*>(QStringLiteral("output"))->setText(out);
    QSignalSpy done(batch, &BatchDialog::Done);
    {
      // The block ends the life of this answer before the one saying Yes is made, so the two never
      // compete for the same message box.
      MessageBoxAnswer no(QMessageBox::No);
      batch->RunBatch();
      QTRY_COMPARE(no.Texts().size(), 1);
      QVERIFY2(no.Texts().first().contains(QStringLiteral("1 of the 1 outputs exist already")),
               qPrintable(no.Texts().first()));
    }
    QVERIFY(!batch->Runner().IsRunning());
    QCOMPARE(ReadFile(out + QStringLiteral("/a.bmp")), QByteArray("kept"));
    {
      MessageBoxAnswer yes(QMessageBox::Yes);
      batch->RunBatch();
      QVERIFY(done.wait(20000));
    }
    QCOMPARE(ReadFile(out + QStringLiteral("/a.bmp")), ReadFile(in + QStringLiteral("/a.bmp")));

    // Into the input folder under the same names: refused before any run.
    const QByteArray before = ReadFile(in + QStringLiteral("/a.bmp"));
    // Input and output are now the same path. This is not a question of overwriting that can be
    // answered with Yes: the batch must refuse and leave the input's bytes alone.
    batch->findChild<QLineEdit*>(QStringLiteral("output"))->setText(in);
    MessageBoxAnswer ok(QMessageBox::Ok);
    batch->RunBatch();
    QTRY_COMPARE(ok.Texts().size(), 1);
    QVERIFY2(ok.Texts().first().contains(QStringLiteral("would overwrite the input")), qPrintable(ok.Texts().first()));
    QCOMPARE(ReadFile(in + QStringLiteral("/a.bmp")), before);
  }

  void StopEndsTheRunningFilesAndStartsNoMore() {
    Editor editor;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    QDir().mkpath(in);
    // Two digits with a leading zero, 00.bmp to 39.bmp. Forty files are meant to be more than run
    // at the same time, so that some are still waiting when Stop is pressed.
    for (int i = 0; i < 40; ++i) MakePicture(in + QStringLiteral("/%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
    // With a step of 0 the loop never passes its end, so a file can finish only by being stopped.
    // No file can be done before the click.
    Write(dir.filePath(QStringLiteral("endless.bas")), "float i\nFor i=0 to 0 step 0\nNext i\n");
    editor.Frame().LoadFile(dir.filePath(QStringLiteral("endless.bas")));
    BatchDialog* batch = editor.Frame().Batch();
    batch->findChild<QLineEdit*>(QStringLiteral("folder"))->setText(in);
    batch->findChild<QLineEdit*>(QStringLiteral("output"))->setText(dir.filePath(QStringLiteral("out")));
    QSignalSpy done(batch, &BatchDialog::Done);
    batch->RunBatch();
    QVERIFY(batch->Runner().IsRunning());
    for (QPushButton* button : batch->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("&Stop")) button->click();
    QVERIFY(done.wait(20000));
    auto* jobs = batch->findChild<QTreeWidget*>(QStringLiteral("jobs"));
    int stopped = 0, notRun = 0;
    for (int i = 0; i < jobs->topLevelItemCount(); ++i) {
      const QString state = jobs->topLevelItem(i)->text(1);
      stopped += state == QStringLiteral("stopped");
      notRun += state == QStringLiteral("not run");
      if (state == QStringLiteral("stopped"))
        QVERIFY2(jobs->topLevelItem(i)->text(2).endsWith(QStringLiteral("Warning: Program stopped")),
                 qPrintable(jobs->topLevelItem(i)->text(2)));
    }
    // How many files had been started depends on how many run side by side, so only one is asked
    // for. The sum of 40 then rules out every other state, such as done or failed.
    QVERIFY(stopped >= 1);
    QCOMPARE(stopped + notRun, 40);
  }
};

}  // namespace ombrix::app_test

// Makes the QApplication that the widgets need and runs the slots. The class is declared in this
// .cpp file, so moc's output for it has to be included after it.
QTEST_MAIN(ombrix::app_test::WorkbenchTest)
#include "workbench_test.moc"
