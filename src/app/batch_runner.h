// The editor's batch: each job of a plan as its own ombrix-run process, as
// many at a time as there are processors.
#pragma once

#include <QObject>
#include <QStringList>
#include <vector>

#include "batch/batch_plan.h"

class QProcess;

namespace ombrix {

class BatchRunner : public QObject {
  Q_OBJECT

 public:
  enum class State { kWaiting, kRunning, kDone, kFailed, kStopped, kNotRun };

  explicit BatchRunner(QObject* parent = nullptr);
  ~BatchRunner() override;

  // Runs `script` once for each job of `plan`, with `settings` (NAME=VALUE)
  // for its parameters; `jobs` 0 means one a processor.
  void Start(const QString& runProgram, const QString& script, const QStringList& settings, BatchPlan plan,
             int jobs = 0);
  // The running jobs are stopped as Ctrl+C stops ombrix-run; no more start.
  void Stop();
  bool IsRunning() const { return !running_.empty(); }

  const BatchPlan& Plan() const { return plan_; }
  State StateOf(size_t job) const { return states_[job]; }
  // FILE: SCRIPT:LINE: MESSAGE for a failed job, and the script line.
  const QString& FailureOf(size_t job) const { return failures_[job]; }
  unsigned LineOf(size_t job) const { return lines_[job]; }
  size_t Finished() const { return finished_; }

 signals:
  void JobChanged(int job);
  void AllFinished();

 private:
  void StartNext();
  void OnFinished(QProcess* process, size_t job);

  QString runProgram_, script_;
  QStringList settings_;
  BatchPlan plan_;
  int slots_ = 1;
  size_t next_ = 0, finished_ = 0;
  bool stopped_ = false;
  std::vector<State> states_;
  std::vector<QString> failures_;
  std::vector<unsigned> lines_;
  std::vector<QProcess*> running_;
};

}  // namespace ombrix
