// The editor's debugger: breakpoints in the line-number margin, the Debug
// menu with its keys, and the Debugger pane that a stopped run shows its line
// and variables in, docked beside the editor so that it never covers the line.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/breakpoints.h"
#include "runtime_ui/debugger.h"

class QAction;
class QDockWidget;
class QEventLoop;
class QLabel;
class QMainWindow;
class QMenu;
class QPainter;
class QStatusBar;

namespace ombrix {

class COmbrixView;
class Debugger;
class Profile;
class QtPlatform;
class VariablesPane;

class DebuggerController : public QObject {
  Q_OBJECT

 public:
  enum Command { kToggleBreakpoint, kContinue, kStep, kStepOut, kRunToCursor, kStop, kClearProbe, kCommandCount };

  // `run` starts a run as the Run command does.
  DebuggerController(QMainWindow* frame, COmbrixView* view, Profile& profile, QAction* run);
  ~DebuggerController() override;

  QMenu* Menu() const { return menu_; }
  // View > "Keep previews after the run", checked unless the profile says not.
  QAction* KeepPreviewsAction() const { return keepPreviews_; }
  QDockWidget* Pane() const { return dock_; }
  QAction* Action(Command command) const { return actions_[command]; }
  VariablesPane* Variables() const { return variables_; }
  Breakpoints& Marks() { return breakpoints_; }
  Debugger& Core() { return *debugger_; }
  bool IsStopped() const { return stopLoop_ != nullptr; }

  // Stops of runs on `platform` come to the pane.
  void AttachPlatform(QtPlatform* platform);

  // Around each run of the editor's script.
  void BeginRun();
  void EndRun();

  // The script was opened from or saved to `path`: its breakpoints come from,
  // or go to, the profile. A new script text has none.
  void ScriptOpened(const QString& path);
  void ScriptSaved(const QString& path);
  void ScriptReplaced();

  // Opens the condition dialog of a line's breakpoint (setting one).
  void EditCondition(int line);

 signals:
  // A run has stopped at `line` and waits for a command.
  void Stopped(unsigned line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions(QAction* run);
  int OnStop(unsigned line);
  void KeepLineInSight();
  void ShowStatus(const QString& pixel);
  void GoOn(ResumeMode mode, unsigned line = 0);
  void StopRun();
  void PaintMarks(QPainter& painter, int line, const QRect& strip) const;
  void ShowMarginMenu(int line, const QPoint& globalPosition);
  int LineAt(int y) const;
  int CursorLine() const;
  void StoreBreakpoints();
  void UpdateActions();
  void SetProbe(const std::string& variable, int x, int y);
  // Beside the editor in a wide window, below it in a narrow one.
  void FitPaneToWidth();

  QMainWindow* frame_;
  QtPlatform* platform_ = nullptr;
  QPointer<COmbrixView> view_;  // the main window deletes it before this
  // Compared with, never called through: its events still come while the
  // view is being destroyed.
  QWidget* margin_ = nullptr;
  Profile& profile_;
  QString path_;
  Breakpoints breakpoints_;
  std::unique_ptr<Debugger> debugger_;
  QMenu* menu_;
  QAction* actions_[kCommandCount] = {};
  QAction* keepPreviews_;
  QPointer<QStatusBar> statusBar_;
  QDockWidget* dock_;
  QLabel* where_;
  QLabel* probe_;  // the probe set, if any
  VariablesPane* variables_;
  QEventLoop* stopLoop_ = nullptr;
  unsigned stoppedLine_ = 0;
  // How a run started by Step or Run to cursor goes on from its start.
  ResumeMode startMode_ = ResumeMode::kContinue;
  unsigned startLine_ = 0;
  int runDepth_ = 0;
  // Shown by a stop of the run, not by the user: it goes when the run ends.
  bool shownForStop_ = false;
  // Where the pane was before a narrow window moved it below the editor.
  Qt::DockWidgetArea movedFrom_ = Qt::NoDockWidgetArea;
};

}  // namespace ombrix
