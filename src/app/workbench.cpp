/*
 * Tries filters on a chosen picture. RunFilter and RunOpenScript both lead to Start, which asks
 * for a picture if there is none, shows the parameters dialog with live previews inside this
 * program, and then hands script, picture and result path to a separate ombrix-run process.
 * OnProcessFinished picks up the result file and shows it, or reports the failure. There is one
 * process and one result path, so Start refuses a second run while one is going.
 */
#include "app/workbench.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>

#include "app/filters_menu.h"
#include "app/live_mode.h"
#include "app/message_boxes.h"
#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/parameter_values.h"
#include "app/parameters_dialog.h"
#include "app/script_text.h"
#include "compiler/parameters.h"
#include "engine/run_state.h"
#include "run/run_script.h"
#include "image/image_files.h"
#include "script/run_text.h"
#include "image/image_formats.h"
#include "image/image_record.h"
#include "platform/qt/image_file_filters.h"
#include "platform/qt/result_window.h"

namespace ombrix {

Workbench::Workbench(QMainWindow* frame, COmbrixDoc* doc, ParameterValues& parameters, Profile& profile,
                     const QString& userFolder, const QString& examplesFolder)
    : QObject(frame),
      frame_(frame),
      doc_(doc),
      parameters_(parameters),
      filters_(new FiltersMenu(profile, userFolder, examplesFolder, frame)),
      openPicture_(new QAction(QStringLiteral("Open &Picture..."), this)),
      runOnPicture_(new QAction(QStringLiteral("Run on P&icture"), this)),
      saveResult_(new QAction(QStringLiteral("Save &Result As..."), this)),
      preview_([](const std::string&) {}) {
  previewTimer_.setSingleShot(true);
  connect(&previewTimer_, &QTimer::timeout, this, &Workbench::Preview);
  openPicture_->setStatusTip(QStringLiteral("Choose the picture filters are tried on"));
  runOnPicture_->setStatusTip(QStringLiteral("Run the script on the picture, as ClArg[1], and show its result"));
  saveResult_->setStatusTip(QStringLiteral("Save the result of the last run on the picture"));
  saveResult_->setEnabled(false);
  connect(openPicture_, &QAction::triggered, this, &Workbench::OpenPicture);
  connect(runOnPicture_, &QAction::triggered, this, &Workbench::RunOpenScript);
  connect(saveResult_, &QAction::triggered, this, [this] {
    if (resultWindow_) resultWindow_->SaveAs();
  });
  connect(filters_, &FiltersMenu::FilterChosen, this, &Workbench::RunFilter);
  connect(&process_, &QProcess::finished, this, &Workbench::OnProcessFinished);
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A process that never started emits no finished signal, so this failure has to be reported
    // here; a crash is left to OnProcessFinished.
    if (error == QProcess::FailedToStart) Fail(QStringLiteral("Cannot start %1: %2").arg(RunProgram(), process_.errorString()));
  });

}

Workbench::~Workbench() {
  // Must come before the kill, whose finished signal would otherwise reach OnProcessFinished and
  // put up an error message during destruction.
  process_.disconnect(this);
  if (IsRunning()) {
    process_.kill();
    process_.waitForFinished();
  }
  // Top-level windows of their own, so the frame does not take them along.
  delete resultWindow_.data();
  delete pictureWindow_.data();
}

QRect PictureWindowPlace(const ImageRecord& image, const QWidget* near, int step) {
  const QRect screen = near->screen()->availableGeometry();
  const BitmapInfoHeader* header = HeaderOf(image);
  const QSize wanted = header ? QSize(header->biWidth, std::abs(header->biHeight)) : QSize(320, 240);
  // Width and height are limited separately: on a free area of 1920 by 1080, a 4000 by 600 image
  // gets a window of 1440 by 600. A tiny image still gets 160 by 120.
  const QSize size = wanted.boundedTo(screen.size() * 3 / 4).expandedTo(QSize(160, 120));
  const QRect frame = near->frameGeometry();
  // Beside the main window when there is room to its right, otherwise over it, 80 pixels in from
  // its corner. `step` then moves the result's window off the picture's.
  QPoint at = frame.right() + size.width() < screen.right() ? QPoint(frame.right() + 1, frame.top())
                                                            : frame.topLeft() + QPoint(80, 80);
  at += QPoint(step, step);
  QRect place(at, size);
  // The step may have pushed the window past the right or bottom edge of the screen.
  if (place.right() > screen.right()) place.moveRight(screen.right());
  if (place.bottom() > screen.bottom()) place.moveBottom(screen.bottom());
  return place;
}

QString Workbench::RunProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/ombrix-run"); }

bool Workbench::IsPicture(const QString& path) {
  // Lower case, so that "PHOTO.JPG" is found under "jpg".
  const QString extension = QFileInfo(path).suffix().toLower();
  for (const ImageFormat& format : ImageFormats())
    for (const char* known : format.extensions)
      if (extension == QLatin1String(known)) return true;
  return false;
}

void Workbench::OpenPicture() {
  const QString path = QFileDialog::getOpenFileName(frame_, QStringLiteral("Open Picture"), picturePath_,
                                                    ImageFileFilters().join(QStringLiteral(";;")));
  if (!path.isEmpty()) SetPicture(path);
}

bool Workbench::SetPicture(const QString& path) {
  ImageRecord image{};
  std::string reason;
  // The file is read before anything is replaced, so after a failure the previous picture and its
  // window remain in use.
  if (!ReadImageFile(QFile::encodeName(path).toStdString(), image, reason)) {
    AskUser(frame_, QStringLiteral("Cannot open the picture %1: %2").arg(path, QString::fromStdString(reason)),
            QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  picturePath_ = path;
  const QRect at = PictureWindowPlace(image, frame_, 0);
  delete pictureWindow_.data();
  pictureWindow_ = new ResultWindow(image, QStringLiteral("Picture - %1").arg(QFileInfo(path).fileName()),
                                    std::string(), at, frame_, {});
  pictureWindow_->show();
  return true;
}

bool Workbench::RunFilter(const QString& path) {
  // The path serves twice: as the script to run and as the name its parameter values are kept
  // under.
  return Start(path, QFileInfo(path).fileName(), path);
}

// The editor's text goes to a file of its own: ombrix-run reads scripts from files.
bool Workbench::RunOpenScript() {
  const QString script = scratch_.filePath(QStringLiteral("script.bas"));
  QFile file(script);
  const std::string text = ScriptBytes(doc_->View()->document()->toPlainText());
  // A short write counts as a failure too, or a truncated script would be run.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    Fail(QStringLiteral("Cannot write %1: %2").arg(script, file.errorString()));
    return false;
  }
  file.close();
  // The document's own path goes along for the parameter values; the scratch file has the same
  // name for all scripts and would mix them up.
  return Start(script, doc_->Title(), doc_->PathName());
}

// `remembered`: the script's name for the parameter values kept for it.
bool Workbench::Start(const QString& script, const QString& title, const QString& remembered) {
  if (IsRunning()) return false;
  if (picturePath_.isEmpty()) {
    OpenPicture();
    // Cancelling the choice, or choosing an unreadable picture, ends the start without a further
    // message.
    if (picturePath_.isEmpty()) return false;
  }
  QFile file(script);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("Cannot read %1: %2").arg(script, file.errorString()));
    return false;
  }
  const QByteArray bytes = file.readAll();
  const std::string text = ToRunText(DecodeScript(bytes.toStdString()).text);
  std::string error;
  const std::vector<ScriptParameter> parameters = ListParameters(text, &error);
  // The result in the picture's format, named after both.
  const QFileInfo picture(picturePath_);
  // photo.jpg with blur.bas gives photo_blur.jpg; a picture whose extension is not a known image
  // format gives a .bmp. The three names are filled in by one call, so a "%1" within a file name
  // stays as it is.
  resultPath_ = scratch_.filePath(QStringLiteral("%1_%2.%3").arg(
      picture.completeBaseName(), QFileInfo(title).completeBaseName(),
      IsPicture(picturePath_) ? picture.suffix() : QStringLiteral("bmp")));
  runTitle_ = QStringLiteral("%1 on %2").arg(title, picture.fileName());
  scriptPath_ = script;
  QStringList arguments;
  // When the parameters could not be listed, the dialog is left out and the script goes to the
  // process without values.
  if (!parameters.empty() && error.empty()) {
    ParametersDialog dialog(title, parameters, parameters_.Of(remembered), frame_);
    // The result follows the fields on the picture, in live runs.
    previewText_ = text;
    tried_ = dialog.Values();
    connect(&dialog, &ParametersDialog::ValuesChanged, this, [this, &dialog] {
      tried_ = dialog.Values();
      preview_.Stop();
      // Through the timer rather than directly, so the preview starts from the event loop after
      // the dialog's signal has been handled, and several changes in a row lead to one run.
      previewTimer_.start(0);
    });
    // Fires inside the dialog's own event loop, which exec() starts on the next line.
    previewTimer_.start(0);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Needed after OK as well as Cancel: the preview must let go of the text before the real run
    // begins.
    EndPreview();
    if (!accepted) return false;
    const ParameterMap values = dialog.Values();
    // Stored only once accepted, so a cancelled dialog leaves the remembered values alone.
    parameters_.Set(remembered, values);
    for (auto it = values.begin(); it != values.end(); ++it)
      arguments << QStringLiteral("--set") << it.key() + QLatin1Char('=') + it.value();
  }
  // OnProcessFinished takes the file's existence as proof of a result, so one left by an earlier
  // run must not be there.
  QFile::remove(resultPath_);
  arguments << QStringLiteral("--") << script << picturePath_ << resultPath_;
  process_.start(RunProgram(), arguments);
  runOnPicture_->setEnabled(false);
  // True means only that the process was asked to start; how it went is told by Finished.
  return true;
}

// A live run writes nothing: the result shows in the window of ClArg[2]'s
// name, on images reduced as live mode reduces them.
void Workbench::Preview() {
  // Cleared by EndPreview, so a timer shot arriving after that starts nothing.
  if (previewText_.empty()) return;
  // A script run is already active, perhaps the preview just overtaken by a new value: it is asked
  // to stop, and this one tries again shortly.
  if (ScriptRunActive()) {
    preview_.Stop();
    previewTimer_.start(kBusyRetryMs);
    return;
  }
  // The run gets a zero-terminated copy, which leaves previewText_ intact for the next preview.
  std::vector<char> buffer(previewText_.begin(), previewText_.end());
  buffer.push_back('\0');
  // The result's window is titled with ClArg[2]: its name, without the folder.
  SetScriptArguments({QFile::encodeName(scriptPath_).toStdString(), QFile::encodeName(picturePath_).toStdString(),
                      QFile::encodeName(QFileInfo(resultPath_).fileName()).toStdString()});
  GiveParameterValues(tried_);
  // How far the images are reduced follows from the last preview that ran to its end.
  const LiveRunResult result = preview_.Run(buffer.data(), NextLiveReduction(lastPreview_));
  if (!result.ran) {
    previewTimer_.start(kBusyRetryMs);
    return;
  }
  // A stopped run must not replace lastPreview_, as its figures do not describe a whole run.
  if (result.stopped) return;
  lastPreview_ = result;
  emit PreviewShown();
}

// The preview's windows go with the dialog, once its run has wound up.
void Workbench::EndPreview() {
  previewText_.clear();
  previewTimer_.stop();
  preview_.Stop();
  lastPreview_ = {};
  // Stop may return while the run is still winding up, and its windows cannot be closed under it,
  // so this function calls itself again later.
  if (preview_.Running()) QTimer::singleShot(kBusyRetryMs, this, &Workbench::EndPreview);
  else preview_.CloseWindows();
}

void Workbench::OnProcessFinished() {
  runOnPicture_->setEnabled(true);
  const QString errors = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
  // What the process wrote to standard error is the message; a general sentence stands in when it
  // wrote nothing.
  if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
    Fail(errors.isEmpty() ? QStringLiteral("The run on the picture failed.") : errors);
    return;
  }
  // A script can end normally without saving to ClArg[2], so a good exit status alone does not
  // prove there is a result.
  if (!QFileInfo::exists(resultPath_)) {
    Fail(QStringLiteral("The script wrote no result (ClArg[2], %1).").arg(resultPath_));
    return;
  }
  ShowResult(resultPath_);
  emit Finished(QString());
}

void Workbench::ShowResult(const QString& path) {
  ImageRecord image{};
  std::string reason;
  if (!ReadImageFile(QFile::encodeName(path).toStdString(), image, reason)) {
    Fail(QStringLiteral("Cannot read the result: %1").arg(QString::fromStdString(reason)));
    return;
  }
  // A new result takes over the place and size of the old window, which have to be read before
  // that window is deleted.
  const QRect at = resultWindow_ ? resultWindow_->geometry() : PictureWindowPlace(image, frame_, 40);
  delete resultWindow_.data();
  resultWindow_ = new ResultWindow(image, QStringLiteral("Result - %1").arg(runTitle_), std::string(), at, frame_, {});
  // Suggests the picture's folder for saving, since the result itself lies in the scratch folder.
  resultWindow_->SetSaveName(QFileInfo(picturePath_).dir().filePath(QFileInfo(resultPath_).fileName()));
  resultWindow_->show();
  // Has to follow the deletion of the old window, whose destroyed signal switches the action off.
  saveResult_->setEnabled(true);
  connect(resultWindow_, &QObject::destroyed, saveResult_, [this] { saveResult_->setEnabled(false); });
}

void Workbench::Fail(const QString& text) {
  // Listeners learn of the failure before the message box goes up.
  emit Finished(text);
  AskUser(frame_, text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace ombrix
