/*
 * Runs the jobs of a plan as separate processes, up to slots_ at a time. Start resets the state
 * and calls StartNext, which fills the free slots; each process that ends comes to OnFinished,
 * which records the result and calls StartNext again, until running_ is empty and AllFinished goes
 * out. states_, failures_ and lines_ are indexed by job, and next_ is the first job not yet
 * started.
 */
#include "app/batch_runner.h"

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QThread>

#include "batch/batch_failure.h"
#include "engine/named_list.h"
#include "image/photo_metadata.h"

namespace ombrix {

BatchRunner::BatchRunner(QObject* parent) : QObject(parent) {}

BatchRunner::~BatchRunner() {
  // Disconnected first, because waitForFinished would otherwise call OnFinished, which erases from
  // the list being walked and starts further jobs.
  for (QProcess* process : running_) {
    process->disconnect(this);
    process->kill();
    process->waitForFinished();
  }
}

void BatchRunner::Start(const QString& runProgram, const QString& script, const QStringList& settings,
                        BatchPlan plan, int jobs) {
  runProgram_ = runProgram;
  script_ = script;
  settings_ = settings;
  plan_ = std::move(plan);
  // At least one slot, or no job would ever start.
  slots_ = jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount());
  next_ = finished_ = 0;
  stopped_ = false;
  states_.assign(plan_.jobs.size(), State::kWaiting);
  failures_.assign(plan_.jobs.size(), QString());
  lines_.assign(plan_.jobs.size(), 0);
  StartNext();
  if (plan_.jobs.empty()) emit AllFinished();
}

void BatchRunner::StartNext() {
  while (!stopped_ && static_cast<int>(running_.size()) < slots_ && next_ < plan_.jobs.size()) {
    const size_t job = next_++;
    QStringList arguments;
    for (const QString& setting : settings_) arguments << QStringLiteral("--set") << setting;
    // The editor's photo options, as they are when the run starts.
    for (const std::string& option : PhotoOptionArguments(CurrentPhotoOptions()))
      arguments << QString::fromStdString(option);
    // By convention "--" ends the options, so a file name beginning with a dash is still taken as
    // a name.
    arguments << QStringLiteral("--") << script_ << QFile::decodeName(plan_.jobs[job].input.c_str())
              << QFile::decodeName(plan_.jobs[job].output.c_str());
    auto* process = new QProcess(this);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process, job] { OnFinished(process, job); });
    // A stop can come before the process has an id to signal; it is then sent as soon as the
    // process is up.
    connect(process, &QProcess::started, this, [this, process] {
      if (stopped_) ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    });
    // QProcess sends no finished signal for a program that could not start. Other errors are left
    // to finished.
    connect(process, &QProcess::errorOccurred, this, [this, process, job](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) OnFinished(process, job);
    });
    // Listed before start, so that a failure reported at once finds it.
    running_.push_back(process);
    states_[job] = State::kRunning;
    process->start(runProgram_, arguments);
    emit JobChanged(static_cast<int>(job));
  }
}

void BatchRunner::OnFinished(QProcess* process, size_t job) {
  const auto found = std::find(running_.begin(), running_.end(), process);
  // A process no longer listed has been counted already.
  if (found == running_.end()) return;
  running_.erase(found);
  ++finished_;
  const bool failedToStart = process->error() == QProcess::FailedToStart;
  const bool crashed = !failedToStart && process->exitStatus() == QProcess::CrashExit;
  const int status = failedToStart || crashed ? 1 : process->exitCode();
  if (status == 0) {
    states_[job] = State::kDone;
  } else {
    std::string errors = failedToStart ? (runProgram_ + QStringLiteral(": ") + process->errorString()).toStdString()
                                       : process->readAllStandardError().toStdString();
    // Stopped before it could take the stop as a stop.
    if (crashed && errors.empty()) errors = stopped_ ? kStoppedMessage : "ombrix-run ended by a signal";
    states_[job] = stopped_ ? State::kStopped : State::kFailed;
    failures_[job] = QString::fromStdString(BatchFailureLine(plan_.jobs[job].input, errors, status));
    lines_[job] = BatchFailureScriptLine(errors, QFile::encodeName(script_).toStdString());
  }
  process->deleteLater();
  emit JobChanged(static_cast<int>(job));
  // Refilled first: running_ is empty after this only when nothing more will start, and the jobs
  // from next_ on were then never run.
  StartNext();
  if (running_.empty()) {
    for (size_t i = next_; i < plan_.jobs.size(); ++i) {
      states_[i] = State::kNotRun;
      emit JobChanged(static_cast<int>(i));
    }
    next_ = plan_.jobs.size();
    emit AllFinished();
  }
}

// An id of 0 is skipped, since kill would signal the editor's own process group.
void BatchRunner::Stop() {
  stopped_ = true;
  for (QProcess* process : running_)
    if (process->processId() > 0) ::kill(static_cast<pid_t>(process->processId()), SIGINT);
}

}  // namespace ombrix
