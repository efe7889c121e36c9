#include "app/run_controller.h"

#include <QAction>
#include <QLabel>

#include "app/icons.h"
#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/output_pane.h"
#include "app/resources.h"
#include "app/run_arguments.h"
#include "app/warning_marks.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "platform/platform.h"
#include "run/run_script.h"

namespace ombrix {

namespace {

constexpr int kElapsedTickMs = 100;

QString Seconds(qint64 milliseconds) { return QString::number(milliseconds / 1000.0, 'f', 2); }

}  // namespace

RunController::RunController(COmbrixDoc* doc, QAction* runAction, QLabel* statusPane, OutputPane* output,
                             const RunArguments& arguments, QObject* parent)
    : QObject(parent),
      doc_(doc),
      runAction_(runAction),
      statusPane_(statusPane),
      output_(output),
      arguments_(arguments) {
  elapsedTicker_.setInterval(kElapsedTickMs);
  connect(&elapsedTicker_, &QTimer::timeout, this, &RunController::ShowElapsed);
}

// A Run chosen during a run stops it, as RunScript does for a second Run.
void RunController::RunOrStop(const QString& note) {
  if (RunningFlag) {
    Stop();
  } else if (!active_) {
    note_ = note;
    Run();
  }
}

void RunController::Stop() {
  if (RunningFlag) ReportError("%s", kStoppedMessage);
}

void RunController::Run() {
  active_ = true;
  SetScriptArguments(arguments_.ClArg(doc_->PathName()));
  output_->BeginRun(doc_->Title());
  for (const Warning& warning : doc_->View()->Warnings()->Current())
    output_->AddCheckerWarning(WarningLine(warning), warning.line);
  clock_.Start();
  SetRunning(true);
  std::string finalMessage;
  const unsigned line = doc_->OnRunScript(&finalMessage);
  SetRunning(false);

  const QString message = QString::fromLatin1(finalMessage.c_str());
  const qint64 took = clock_.RunningMs();
  output_->EndRun(message, line, took / 1000.0, clock_.WaitingMs() / 1000.0);
  ShowStatus(finalMessage == kEndMessage ? QStringLiteral("Done in %1 s").arg(Seconds(took))
                                         : RunEndText(message, line));
  // The user knows why a run they stopped ended: a box would only be in the
  // way (and, after a close, keep the hidden program waiting).
  if (finalMessage != kEndMessage && !IsStopMessage(finalMessage)) CurrentPlatform().ShowMessage(finalMessage);
  active_ = false;
}

void RunController::SetRunning(bool running) {
  if (running) {
    // Saved before the first change; a second call with true before the one with false would save
    // the Stop look as the Run look.
    runText_ = runAction_->text();
    runTip_ = runAction_->toolTip();
    runPrompt_ = runAction_->statusTip();
    runIcon_ = runAction_->icon();
    runKeys_ = runAction_->shortcuts();
    runAction_->setText(QStringLiteral("Stop\t") + runKeys_.value(0).toString(QKeySequence::NativeText));
    runAction_->setToolTip(ToolTipText(ID_EXECUTE_STOP));
    runAction_->setStatusTip(StatusPrompt(ID_EXECUTE_STOP));
    runAction_->setIcon(StopIcon());
    runAction_->setShortcuts(runKeys_ + QList<QKeySequence>{QKeySequence(Qt::Key_Escape)});
    // The progress dialog takes the focus when it opens, and the user may
    // have clicked a preview: the keys stop the run from every window of it.
    runAction_->setShortcutContext(Qt::ApplicationShortcut);
    ShowElapsed();
    elapsedTicker_.start();
  } else {
    elapsedTicker_.stop();
    runAction_->setText(runText_);
    runAction_->setToolTip(runTip_);
    runAction_->setStatusTip(runPrompt_);
    runAction_->setIcon(runIcon_);
    runAction_->setShortcuts(runKeys_);
    runAction_->setShortcutContext(Qt::WindowShortcut);
  }
}

void RunController::SetWaiting(bool waiting) {
  if (!active_) return;
  if (waiting) clock_.BeginWait();
  else clock_.EndWait();
}

void RunController::ShowElapsed() {
  ShowStatus(QStringLiteral("Running... %1 s").arg(clock_.RunningMs() / 1000.0, 0, 'f', 1));
}

void RunController::ShowStatus(const QString& text) {
  statusPane_->setText(note_.isEmpty() ? text : text + QStringLiteral(" (") + note_ + QLatin1Char(')'));
}

}  // namespace ombrix
