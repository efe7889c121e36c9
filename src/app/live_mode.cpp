#include "app/live_mode.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QScreen>

#include "app/icons.h"
#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/output_pane.h"
#include "app/resources.h"
#include "app/run_arguments.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "run/run_script.h"

namespace ombrix {

namespace {

// How long typing must pause before the script runs again.
constexpr int kTypingPauseMs = 300;

struct SizeChoice {
  const char* text;
  unsigned reduction;  // 0: chosen from the time the last run took
};
constexpr SizeChoice kSizes[] = {
    {"&Automatic", 0}, {"&Full size", 1}, {"&1/2 size", 2}, {"1/&4 size", 4}};

QString SizeName(unsigned reduction) {
  return reduction == 1 ? QStringLiteral("full size") : QStringLiteral("1/%1 size").arg(reduction);
}

}  // namespace

LiveMode::LiveMode(COmbrixDoc* doc, COmbrixView* view, const RunArguments& arguments,
                   const ParameterValues& parameters, QObject* parent)
    : QObject(parent),
      doc_(doc),
      view_(view),
      arguments_(arguments),
      parameters_(parameters),
      toggle_(new QAction(LiveModeIcon(), QStringLiteral("&Live mode"), this)),
      sizeMenu_(new QMenu(QStringLiteral("Live si&ze"))),
      sizes_(new QActionGroup(this)),
      session_([this](const std::string& line) { runOutput_ << QString::fromLatin1(line.c_str()); }) {
  toggle_->setObjectName(QStringLiteral("liveModeAction"));
  toggle_->setCheckable(true);
  toggle_->setToolTip(QStringLiteral("Live mode"));
  toggle_->setStatusTip(QStringLiteral("Run the script again whenever it or a parameter changes"));
  toggle_->setWhatsThis(toggle_->statusTip() +
                        QStringLiteral(". Live runs write no files and open no dialogs: what SAVEIMAGE would write "
                                       "shows in a window named after the file."));
  connect(toggle_, &QAction::toggled, this, &LiveMode::SetOn);

  sizeMenu_->setObjectName(QStringLiteral("liveSizeMenu"));
  sizeMenu_->setStatusTip(QStringLiteral("The size of the images live runs load"));
  for (const SizeChoice& size : kSizes) {
    QAction* action = sizeMenu_->addAction(QString::fromLatin1(size.text));
    action->setCheckable(true);
    action->setData(size.reduction);
    action->setChecked(size.reduction == 0);
    sizes_->addAction(action);
  }
  connect(sizes_, &QActionGroup::triggered, this, &LiveMode::RunAgain);

  pause_.setSingleShot(true);
  connect(&pause_, &QTimer::timeout, this, &LiveMode::RunNow);
  connect(view_, &QPlainTextEdit::textChanged, this, &LiveMode::TextChanged);
}

LiveMode::~LiveMode() { delete sizeMenu_; }

bool LiveMode::IsOn() const { return toggle_->isChecked(); }

void LiveMode::SetOn(bool on) {
  if (on) {
    Schedule(0);
    return;
  }
  pause_.stop();
  Stop();
  view_->MarkLine(0, QString());
  emit Status(ResourceString(AFX_IDS_IDLEMESSAGE));
  // Windows still in use by a run close once it has wound up.
  if (!IsRunning()) session_.CloseWindows();
}

void LiveMode::Stop() { session_.Stop(); }

void LiveMode::TextChanged() {
  if (!IsOn()) return;
  // The run under way shows a text that is no more; the next starts once
  // typing pauses.
  Stop();
  Schedule(kTypingPauseMs);
}

void LiveMode::TryParameters(const ParameterMap& values) {
  tried_ = values;
  RunAgain();
}

void LiveMode::EndTrying() {
  tried_.reset();
  RunAgain();
}

void LiveMode::RunAgain() {
  if (!IsOn()) return;
  Stop();
  Schedule(0);
}

void LiveMode::Schedule(int delayMs) {
  if (IsOn()) pause_.start(delayMs);
}

unsigned LiveMode::Reduction() const {
  const unsigned chosen = sizes_->checkedAction()->data().toUInt();
  return chosen ? chosen : NextLiveReduction(last_);
}

LiveImageBound LiveBoundFor(QSize shown, QSize available) {
  const QSize bound = shown.isEmpty() ? available : shown.boundedTo(available);
  if (bound.isEmpty()) return {};
  return {static_cast<uint32_t>(bound.width()), static_cast<uint32_t>(bound.height())};
}

// Automatic works on no more pixels than the live windows show.
LiveImageBound LiveMode::Bound() const {
  if (sizes_->checkedAction()->data().toUInt()) return {};
  const QScreen* screen = view_->window()->screen();
  if (!screen) return {};
  return LiveBoundFor(shownSize_ ? shownSize_() : QSize(), screen->availableGeometry().size());
}

void LiveMode::RunNow() {
  if (!IsOn()) return;
  if (ScriptRunActive()) {
    // A live run winds up after its stop, a normal Run in its own time.
    Stop();
    Schedule(kBusyRetryMs);
    return;
  }
  runOutput_.clear();
  LiveRunResult refused;
  std::vector<char> buffer = doc_->RunBuffer(refused.message, refused.line);
  if (buffer.empty()) {
    Show(refused);
    return;
  }
  SetScriptArguments(arguments_.ClArg(doc_->PathName()));
  GiveParameterValues(tried_ ? *tried_ : ValuesThatFit(ListParameters(buffer.data()), parameters_.Of(doc_->PathName())));
  const LiveRunResult result = session_.Run(buffer.data(), Reduction(), Bound());
  if (!IsOn()) session_.CloseWindows();
  if (!result.ran) {
    Schedule(kBusyRetryMs);
    return;
  }
  last_ = result;
  // A stopped run makes way for the next one, which whoever stopped it has
  // asked for.
  if (!result.stopped) Show(result);
}

void LiveMode::Show(const LiveRunResult& result) {
  output_ = runOutput_;
  const double seconds = result.milliseconds / 1000.0;
  const bool ended = result.message == kEndMessage;
  const QString message = ended ? QString() : QString::fromLatin1(result.message.c_str());
  view_->MarkLine(result.line, message);
  if (ended)
    emit Status(QStringLiteral("Live: done in %1 s at %2").arg(seconds, 0, 'f', 2).arg(SizeName(result.reduction)));
  else
    emit Status(QStringLiteral("Live: ") + MessageWithLine(message, result.line));
  // The same texts at every keystroke or slider step would bury the rest of
  // the log: a run is logged when it says something new.
  const QStringList said = output_ + QStringList{message, QString::number(result.line)};
  if ((!ended || !output_.isEmpty()) && said != lastLogged_) {
    lastLogged_ = said;
    emit Logged(output_, message, result.line, seconds);
  }
  emit Finished();
}

}  // namespace ombrix
