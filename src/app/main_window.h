// The main frame: menus, accelerators, toolbar and status bar around the
// editor view, the document's file commands, printing and help.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/recent_file_list.h"
#include "app/parameter_values.h"
#include "app/print_commands.h"
#include "app/run_arguments.h"
#include "script/script_file.h"

class QLabel;

namespace ombrix {

class COmbrixDoc;
class COmbrixView;
class DebuggerController;
class FindBar;
class HelpWindow;
class OutputPane;
class LiveMode;
class Profile;
class QtPlatform;
class RunController;
class Workbench;
class BatchDialog;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the recent files and the print-preview setting from `profile`, and
  // writes them back there.
  explicit CMainFrame(Profile& profile, QWidget* parent = nullptr);
  ~CMainFrame() override;

  COmbrixDoc* Document() const { return doc_; }
  COmbrixView* View() const { return view_; }
  LiveMode* Live() const { return live_; }
  DebuggerController* Debugger() const { return debugger_; }
  QAction* Action(int id) const;
  const RecentFileList& RecentFiles() const { return recentFiles_; }
  OutputPane* Output() const { return output_; }
  RunController* Runner() const { return runner_; }
  RunArguments& Arguments() { return arguments_; }
  Workbench* Bench() const { return workbench_; }
  // Execute > Batch..., made at its first use.
  BatchDialog* Batch();

  // The platform the runs use: script lines are selected in the view, what a
  // run shows reaches the Output pane, and Execute > "Messages in boxes"
  // decides where DSPMES texts go.
  void AttachPlatform(QtPlatform* platform);

  // Opens or saves `path`, reporting a failure in a message box.
  bool LoadFile(const QString& path);
  // Saves in `format`, or in the one the script was read in.
  bool SaveFile(const QString& path, std::optional<ScriptFormat> format = {});
  // Asks to save a modified script; false when the user cancels.
  bool MaybeSave();

  // Prints without a dialog to the named printer, or to the default one when
  // the name is empty; false, after a message, when there is no such printer.
  bool PrintDirect(const QString& printerName);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  void AddLiveMode();
  void AddWorkbench();
  void OnSaveAsFilter();
  QString SavedScriptForBatch();
  void CreateDebugger();
  void ReadSettings();
  void WriteSettings();

  void OnFileNew();
  void OnFileOpen();
  void OnFileClose();
  bool OnFileSave();
  bool OnFileSaveAs();
  bool PrintsLineNumbers() const;
  void OnOpenRecentFile(int index);
  void OnRunScript();
  void OnExecuteArguments();
  void OnExecuteParameters();
  std::function<void(const ParameterMap&)> LiveTrial();
  bool DeferForLiveRun(void (CMainFrame::*command)());
  // `note` follows the status bar's texts of the run.
  void RunOrStop(const QString& note = {});
  void LogRunMessage(const QString& text, bool warning);
  void OnAppAbout();
  void OnHelpFinder();
  void OnHelp();

  bool FinishFileCommand(bool done, const QString& error);
  void AddToRecentFiles(const QString& path);
  void UpdateRecentFileMenu();
  void UpdateTitle();
  void UpdateIndicators();
  void ShowError(const QString& text);
  bool AskToStopRun();

  Profile& profile_;
  RecentFileList recentFiles_;
  COmbrixView* view_;
  COmbrixDoc* doc_;
  OutputPane* output_;
  FindBar* findBar_ = nullptr;
  RunArguments arguments_;
  ParameterValues parameters_;
  RunController* runner_ = nullptr;
  QtPlatform* platform_ = nullptr;
  LiveMode* live_ = nullptr;
  DebuggerController* debugger_ = nullptr;
  Workbench* workbench_ = nullptr;
  BatchDialog* batch_ = nullptr;
  QAction* batchAction_ = nullptr;
  std::map<int, QAction*> actions_;
  QList<QAction*> recentFileActions_;
  QToolBar* toolBar_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* indicators_[3] = {};
  PrintCommands printing_;
  QPointer<HelpWindow> helpWindow_;
  // A close asked for during a run waits until the run has wound up.
  bool closeConfirmed_ = false;
  bool closePending_ = false;
};

}  // namespace ombrix
