// Runs the script from the editor: ClArg for the script, Run turning into
// Stop while the run goes, the elapsed time in the status bar, the run's log
// in the Output pane, and the message that ends it with its line.
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QTimer>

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

  // Runs the script, or stops the run that is going.
  void RunOrStop();
  // Asks a run that is going to stop; nothing otherwise.
  static void Stop();

 private:
  void Run();
  void SetRunning(bool running);
  void ShowElapsed();

  COmbrixDoc* doc_;
  QAction* runAction_;
  QLabel* statusPane_;
  OutputPane* output_;
  const RunArguments& arguments_;
  bool active_ = false;
  QElapsedTimer elapsed_;
  QTimer elapsedTicker_;
  // The Run command as it is between runs, put back after each run.
  QString runText_, runTip_, runPrompt_;
  QIcon runIcon_;
  QList<QKeySequence> runKeys_;
};

}  // namespace ombrix
