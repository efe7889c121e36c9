// Runs the script from the editor: ClArg for the script, Run turning into
// Stop while the run goes, the elapsed time in the status bar, the run's log
// in the Output pane, and the message that ends it with its line.
#pragma once

#include <QIcon>
#include <QObject>
#include <QTimer>

#include "app/run_clock.h"

class QAction;
class QLabel;

namespace ombrix {

class COmbrixDoc;
class OutputPane;
class RunArguments;

class RunController : public QObject {
  Q_OBJECT

 public:
  RunController(COmbrixDoc* doc, QAction* runAction, QLabel* statusPane, OutputPane* output,
                const RunArguments& arguments, QObject* parent = nullptr);

  // From the Run command until its message has been shown.
  bool IsActive() const { return active_; }

  // Runs the script, or stops the run that is going; `note` (the values the
  // run takes) follows the status bar's texts of the run.
  void RunOrStop(const QString& note = {});
  // Asks a run that is going to stop; nothing otherwise.
  static void Stop();

  // The run waits for the user (a box, a debug stop): the time does not count.
  void SetWaiting(bool waiting);
  RunClock& Clock() { return clock_; }

 private:
  void Run();
  void ShowStatus(const QString& text);
  void SetRunning(bool running);
  void ShowElapsed();

  COmbrixDoc* doc_;
  QAction* runAction_;
  QLabel* statusPane_;
  OutputPane* output_;
  const RunArguments& arguments_;
  bool active_ = false;
  QString note_;
  RunClock clock_;
  QTimer elapsedTicker_;
  // The Run command as it is between runs, put back after each run.
  QString runText_, runTip_, runPrompt_;
  QIcon runIcon_;
  QList<QKeySequence> runKeys_;
};

}  // namespace ombrix
