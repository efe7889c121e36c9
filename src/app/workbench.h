// One picture to try filters on: File > Open Picture (or an image file dropped
// on the window) sets it, a window shows it with the pixel under the pointer,
// and a filter from the Filters menu, or the open script, runs on it as
// `ombrix-run FILTER PICTURE RESULT`, its parameters asked for first. The
// result shows in a window of its own, from which it can be saved.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "app/parameter_values.h"
#include "run/live_session.h"

#include "platform/qt/result_window.h"

class QAction;
class QMainWindow;

namespace ombrix {

class COmbrixDoc;
class FiltersMenu;
class ParameterValues;
class Profile;

// Where a window showing `image` goes: beside `near` on its right, moved by
// `step` pixels down and right, one image pixel a screen pixel, within the
// screen.
QRect PictureWindowPlace(const ImageRecord& image, const QWidget* near, int step);

class Workbench : public QObject {
  Q_OBJECT

 public:
  // `userFolder` and `examplesFolder` are the filter folders (see
  // FiltersMenu); the frame places the commands and the menu.
  Workbench(QMainWindow* frame, COmbrixDoc* doc, ParameterValues& parameters, Profile& profile,
            const QString& userFolder, const QString& examplesFolder);
  ~Workbench() override;

  FiltersMenu* Filters() const { return filters_; }
  // Whether the workbench takes `path` as a picture: an extension of one of
  // the image formats.
  static bool IsPicture(const QString& path);
  // ombrix-run, which stands beside the editor (in the build tree and installed).
  static QString RunProgram();

  // False, after a message, when the file is no image.
  bool SetPicture(const QString& path);
  const QString& PicturePath() const { return picturePath_; }
  ResultWindow* PictureWindow() const { return pictureWindow_; }
  ResultWindow* ResultShown() const { return resultWindow_; }

  // Runs the script file `path` on the picture, asking for its parameters
  // first; a picture is asked for when there is none. False when it does not
  // start (no picture, the dialog cancelled).
  bool RunFilter(const QString& path);
  // The same with the editor's script.
  bool RunOpenScript();
  bool IsRunning() const { return process_.state() != QProcess::NotRunning; }
  // While the Parameters dialog is open: the last live run of the filter on
  // the picture, whose result shows in the window named after ClArg[2] (the
  // result's name alone, in live runs).
  const LiveRunResult& LastPreview() const { return lastPreview_; }
  size_t PreviewWindowCount() const { return preview_.KeptWindowCount(); }

  QAction* OpenPictureAction() const { return openPicture_; }
  QAction* RunOnPictureAction() const { return runOnPicture_; }
  QAction* SaveResultAction() const { return saveResult_; }

 signals:
  // Once a run on the picture has ended: its message when it failed.
  void Finished(const QString& failure);
  // Once a live run of the Parameters dialog has shown its result.
  void PreviewShown();

 private:
  void OpenPicture();
  bool Start(const QString& script, const QString& title, const QString& remembered);
  void Preview();
  void EndPreview();
  void OnProcessFinished();
  void ShowResult(const QString& path);
  void Fail(const QString& text);

  QMainWindow* frame_;
  COmbrixDoc* doc_;
  ParameterValues& parameters_;
  FiltersMenu* filters_;
  QAction* openPicture_;
  QAction* runOnPicture_;
  QAction* saveResult_;
  QString picturePath_;
  QPointer<ResultWindow> pictureWindow_;
  QPointer<ResultWindow> resultWindow_;
  QTemporaryDir scratch_;  // the open script and the results
  QProcess process_;
  QString resultPath_, runTitle_, scriptPath_;
  // The live runs of the dialog: the filter's run text and the values tried.
  LiveSession preview_;
  std::string previewText_;
  ParameterMap tried_;
  QTimer previewTimer_;
  LiveRunResult lastPreview_;
};

}  // namespace ombrix
