/*
 * Connects the script debugger with the editor: breakpoints in the margin, the Debug menu, the
 * Debugger pane and the pixel probe. BeginRun and EndRun enclose a run. In between, the platform
 * calls OnStop at each stop, which waits in an event loop of its own until GoOn or StopRun ends
 * it, so the return from OnStop is what lets the run proceed. stopLoop_ is set just while such a
 * wait lasts, runDepth_ counts nested runs, and UpdateActions must follow each change of either.
 */
#include "app/debugger_controller.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ombrix_view.h"
#include "app/profile.h"
#include "app/run_controller.h"
#include "app/variables_pane.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "platform/qt/latin1.h"
#include "platform/qt/qt_platform.h"
#include "runtime_ui/debugger.h"

namespace ombrix {

namespace {

const QString kNotRunning = QStringLiteral("Not running");
// The columns a script needs beside the pane before the pane goes below.
constexpr int kEditorColumns = 60;

const QString kBreakpointsSection = QStringLiteral("Breakpoints");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kKeepPreviewsKey = QStringLiteral("KeepPreviews");
// How often a waiting stop looks for an error reported meanwhile.
constexpr int kStopWatchMs = 50;

// Profile keys end at the first "=": the path is kept readable but safe.
QString ProfileKey(const QString& path) { return QString::fromLatin1(QUrl::toPercentEncoding(path, "/._-~ ")); }

struct CommandText {
  const char* text;
  QKeySequence key;
  const char* tip;
};

// The rows stand in the order of the Command values, because CreateActions makes action i from row
// i and the rest of the class finds it by its Command. A command added in one place needs its row
// at the same position here.
const CommandText kCommands[DebuggerController::kCommandCount] = {
    {"Toggle &Breakpoint", QKeySequence(Qt::Key_F9), "Sets or removes a breakpoint on the cursor's line"},
    {"&Continue", QKeySequence(Qt::Key_F5), "Runs the script, or goes on to the next breakpoint"},
    {"&Step", QKeySequence(Qt::Key_F10), "Goes on to the next line that runs, or runs the script to its first line"},
    {"Step &Out", QKeySequence(Qt::SHIFT | Qt::Key_F11), "Goes on until the current FUNCTION has returned"},
    {"Run to C&ursor", QKeySequence(Qt::CTRL | Qt::Key_F10), "Goes on to the cursor's line"},
    {"S&top", QKeySequence(Qt::SHIFT | Qt::Key_F5), "Stops the run"},
    {"Clear &Probe", QKeySequence(), "Removes the pixel probe"},
};

}  // namespace

DebuggerController::DebuggerController(QMainWindow* frame, COmbrixView* view, Profile& profile, QAction* run)
    : QObject(frame),
      frame_(frame),
      view_(view),
      profile_(profile),
      breakpoints_(view->document()),
      debugger_(std::make_unique<Debugger>()),
      menu_(new QMenu(QStringLiteral("&Debug"), frame)),
      keepPreviews_(new QAction(QStringLiteral("&Keep previews after the run"), frame)),
      statusBar_(frame->statusBar()),
      dock_(new QDockWidget(QStringLiteral("Debugger"), frame)),
      where_(new QLabel(dock_)),
      probe_(new QLabel(dock_)),
      variables_(new VariablesPane(dock_)) {
  // The actions come first, since the pane's tool bar below is filled from them.
  CreateActions(run);
  keepPreviews_->setCheckable(true);
  // Anything but "0" in the profile counts as on. The box is set before toggled is connected, so
  // loading the setting does not write it back.
  keepPreviews_->setChecked(profile_.Value(kSettingsSection, kKeepPreviewsKey) != QLatin1String("0"));
  keepPreviews_->setStatusTip(QStringLiteral("Leaves the previews open when the run is over"));
  connect(keepPreviews_, &QAction::toggled, this, [this](bool on) {
    profile_.SetValue(kSettingsSection, kKeepPreviewsKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    profile_.Save();
  });

  dock_->setObjectName(QStringLiteral("debuggerPane"));
  dock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
  auto* body = new QWidget(dock_);
  auto* layout = new QVBoxLayout(body);
  auto* tools = new QToolBar(body);
  for (const Command command : {kContinue, kStep, kStepOut, kRunToCursor, kStop}) tools->addAction(actions_[command]);
  where_->setWordWrap(true);
  probe_->setWordWrap(true);
  where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(tools);
  layout->addWidget(where_);
  layout->addWidget(probe_);
  layout->addWidget(variables_, 1);
  dock_->setWidget(body);
  dock_->hide();
  where_->setText(kNotRunning);
  // The window's resize events drive FitPaneToWidth through eventFilter.
  frame_->installEventFilter(this);

  view_->SetMarginMarks([this](QPainter& painter, int line, const QRect& strip) { PaintMarks(painter, line, strip); });
  margin_ = view_->LineNumberMargin();
  margin_->installEventFilter(this);
  // Each change of the breakpoints goes three ways: to the profile, to the debugger while a run is
  // under way, and to the margin's marks. Code that edits them therefore needs to do none of this
  // itself.
  connect(&breakpoints_, &Breakpoints::Changed, this, [this] {
    StoreBreakpoints();
    if (runDepth_) debugger_->SetBreakpoints(breakpoints_.ForRun());  // the run under way takes them too
    view_->LineNumberMargin()->update();
  });
  UpdateActions();
}

// The platform outlives the main window.
DebuggerController::~DebuggerController() {
  // The painter callback and the platform's handlers hold this object, so they are taken back
  // before it goes. The view may already be gone by then.
  if (view_) view_->SetMarginMarks(nullptr);
  if (!platform_) return;
  platform_->SetDebugStopHandler(nullptr);
  platform_->SetProbeRequest(nullptr);
  platform_->SetPixelReadout(nullptr);
}

void DebuggerController::AttachPlatform(QtPlatform* platform) {
  platform_ = platform;
  // The second argument goes unused, as the variables pane fetches what it shows by itself; the
  // value OnStop returns is the answer to the run.
  platform->SetDebugStopHandler([this](unsigned line, const std::vector<std::string>&) { return OnStop(line); });
  platform->SetProbeRequest([this](const std::string& variable, int x, int y) { SetProbe(variable, x, y); });
  platform->SetPixelReadout([this](const QString& text) { ShowStatus(text); });
}

// A preview of the run tells its pixel where the run's status is; a stopped
// run says so there instead of counting its time. The windows of a live run
// may close while the main window is being deleted.
void DebuggerController::ShowStatus(const QString& pixel) {
  if (!statusBar_) return;
  if (!pixel.isEmpty()) statusBar_->showMessage(pixel);
  else if (IsStopped()) statusBar_->showMessage(QStringLiteral("Stopped at line %1").arg(stoppedLine_));
  else statusBar_->clearMessage();
}

// Set during a stop, the probe watches the rest of the run.
void DebuggerController::SetProbe(const std::string& variable, int x, int y) {
  // shownForStop_ is not set here, so a pane opened by the probe alone stays open when the run
  // ends.
  debugger_->SetProbe(PixelProbe{variable, static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
  dock_->show();
  UpdateActions();
}

// One set of actions serves the menu, the tool bar and the window's keys, so enabling or disabling
// one in UpdateActions takes effect in all three.
void DebuggerController::CreateActions(QAction* run) {
  for (int i = 0; i < kCommandCount; ++i) {
    auto* action = new QAction(QString::fromLatin1(kCommands[i].text), frame_);
    action->setShortcut(kCommands[i].key);
    action->setStatusTip(QString::fromLatin1(kCommands[i].tip));
    // The menu's mnemonic mark is dropped for the tip: "Step &Out" reads "Step Out".
    action->setToolTip(action->text().remove(QLatin1Char('&')));
    frame_->addAction(action);  // the keys work wherever the focus is in the window
    actions_[i] = action;
    menu_->addAction(action);
    if (i == kToggleBreakpoint || i == kStop) menu_->addSeparator();
  }
  connect(actions_[kToggleBreakpoint], &QAction::triggered, this, [this] { breakpoints_.Toggle(CursorLine()); });
  // Goes on from a stop or starts a run when none is going; during a run that is not stopped it
  // does nothing.
  connect(actions_[kContinue], &QAction::triggered, this, [this, run] {
    if (IsStopped()) GoOn(ResumeMode::kContinue);
    else if (!RunningFlag) run->trigger();
  });
  // Step and Run to cursor start a run that is not going yet.
  const auto goOnOrStart = [this, run](ResumeMode mode, unsigned line) {
    if (IsStopped()) {
      GoOn(mode, line);
    } else if (!RunningFlag) {
      startMode_ = mode;
      startLine_ = line;
      run->trigger();
    }
  };
  connect(actions_[kStep], &QAction::triggered, this, [goOnOrStart] { goOnOrStart(ResumeMode::kStep, 0); });
  connect(actions_[kStepOut], &QAction::triggered, this, [this] { GoOn(ResumeMode::kStepOut); });
  connect(actions_[kRunToCursor], &QAction::triggered, this, [this, goOnOrStart] {
    goOnOrStart(ResumeMode::kRunToLine, static_cast<unsigned>(CursorLine()));
  });
  connect(actions_[kStop], &QAction::triggered, this, &DebuggerController::StopRun);
  connect(actions_[kClearProbe], &QAction::triggered, this, [this] {
    debugger_->SetProbe(std::nullopt);
    UpdateActions();
  });
}

void DebuggerController::BeginRun() {
  // The count pairs each BeginRun with an EndRun. A second Run during a run raises it from 1 to 2
  // and returns here; its EndRun lowers it to 1 and returns as well, so only the outermost pair
  // sets up and clears the debugger.
  if (runDepth_++) return;  // a Run chosen during the run only stops it
  debugger_->SetBreakpoints(breakpoints_.ForRun());
  debugger_->BeginRun(startMode_, startLine_);
  variables_->ForgetValues();
  // Used once: without the reset the next plain Run would start in the mode of an earlier Step or
  // Run to Cursor.
  startMode_ = ResumeMode::kContinue;
  startLine_ = 0;
  if (platform_) {
    // Previews kept from the run before are closed now, before this run opens its own.
    platform_->CloseKeptPreviews();
    platform_->SetScriptName(path_);
    platform_->SetKeepPreviews(keepPreviews_->isChecked());
  }
  where_->setText(QStringLiteral("Running"));
  UpdateActions();
}

void DebuggerController::EndRun() {
  if (--runDepth_) return;
  debugger_->EndRun();
  if (platform_) platform_->SetKeepPreviews(false);
  where_->setText(kNotRunning);
  variables_->Detach();
  // The pane is hidden again only if a stop opened it; one the user had open stays.
  if (shownForStop_) dock_->hide();
  shownForStop_ = false;
  UpdateActions();
}

// The run waits here, as in the Debug dialog, while the editor stays usable.
// A stop reported meanwhile (Run again, the window closing) ends the wait.
int DebuggerController::OnStop(unsigned line) {
  // A wait is already under way further down the stack, so a second stop is let through at once
  // instead of nesting another loop.
  if (stopLoop_) return 1;
  stoppedLine_ = line;
  QString text = QStringLiteral("Stopped at line %1").arg(line);
  if (!debugger_->StopNote().empty()) text += QStringLiteral("\n") + FromLatin1(debugger_->StopNote());
  where_->setText(text);
  KeepLineInSight();
  variables_->ShowRunVariables();
  // Has to be asked before show(), which would make the answer always no.
  if (dock_->isHidden()) shownForStop_ = true;
  dock_->show();
  dock_->raise();
  frame_->activateWindow();  // the keys of a stop belong to the editor
  view_->LineNumberMargin()->update();

  QEventLoop loop;
  // Points to a local object, so it must be cleared as soon as exec returns. While it is set, GoOn
  // and StopRun can end the wait.
  stopLoop_ = &loop;
  ShowStatus(QString());
  UpdateActions();
  QTimer watch;
  // Nothing signals a change of ErrorList, so it is polled. The loop then ends with 1 as for a
  // resume, and ErrorList stays set.
  connect(&watch, &QTimer::timeout, &loop, [&loop] {
    if (ErrorList) loop.exit(1);
  });
  watch.start(kStopWatchMs);
  emit Stopped(line);
  // 1 comes from GoOn or the timer above, 2 from StopRun.
  const int code = loop.exec();
  // Cleared before the calls below, since PaintMarks draws the arrow from these two and the
  // repaint must find them gone.
  stopLoop_ = nullptr;
  stoppedLine_ = 0;
  ShowStatus(QString());
  where_->setText(QStringLiteral("Running"));
  variables_->Detach();
  UpdateActions();
  view_->LineNumberMargin()->update();
  return code;
}

// The stop has selected its line; one at an edge of the view, or scrolled
// into view at one, moves to the middle with the lines around it.
void DebuggerController::KeepLineInSight() {
  // Two text lines are kept free at either edge. With a font 16 pixels high and a view of 400, a
  // line whose top is under 32 or whose bottom is over 368 is moved to the middle; others leave
  // the scroll position alone.
  const int room = 2 * view_->fontMetrics().height();
  const QRect line = view_->cursorRect();
  if (line.top() < room || line.bottom() > view_->viewport()->height() - room) view_->centerCursor();
}

void DebuggerController::GoOn(ResumeMode mode, unsigned line) {
  if (!stopLoop_) return;
  // The debugger must know the mode before the loop ends, because the script goes on as soon as
  // OnStop returns.
  debugger_->Resume(mode, line);
  stopLoop_->exit(1);
}

void DebuggerController::StopRun() {
  // At a stop the run is inside OnStop, and the code 2 tells it to end; otherwise the request goes
  // to the run controller.
  if (stopLoop_) stopLoop_->exit(2);
  else RunController::Stop();
}

void DebuggerController::ScriptOpened(const QString& path) {
  // Set before Restore, so that a Changed signal sent during it stores the breakpoints under the
  // new script's path and not the previous one's.
  path_ = path;
  breakpoints_.Restore(profile_.Value(kBreakpointsSection, ProfileKey(path)));
}

// Saving under another name writes the breakpoints for the new path too; the entry of the old path
// stays in the profile.
void DebuggerController::ScriptSaved(const QString& path) {
  path_ = path;
  StoreBreakpoints();
}

void DebuggerController::ScriptReplaced() { breakpoints_.Clear(); }

void DebuggerController::StoreBreakpoints() {
  // A script without a file has no key to store under, so its breakpoints live in memory until
  // ScriptSaved gives it a path.
  if (path_.isEmpty()) return;
  const QString stored = breakpoints_.Stored();
  // A script without breakpoints has its entry removed, not stored empty.
  if (stored.isEmpty()) profile_.RemoveValue(kBreakpointsSection, ProfileKey(path_));
  else profile_.SetValue(kBreakpointsSection, ProfileKey(path_), stored);
  profile_.Save();
}

void DebuggerController::EditCondition(int line) {
  bool accepted = false;
  const QString condition = QInputDialog::getText(
      view_, QStringLiteral("Breakpoint Condition"),
      QStringLiteral("Stop at line %1 only when this is true (empty: always):").arg(line), QLineEdit::Normal,
      breakpoints_.Condition(line), &accepted);
  // On a line without a breakpoint, accepting also sets one. An accepted empty text makes it
  // unconditional, while Cancel changes nothing.
  if (accepted) breakpoints_.Set(line, condition);
}

// A red dot for a breakpoint (hollow when it has a condition), a yellow
// arrow for the line the run is stopped at.
void DebuggerController::PaintMarks(QPainter& painter, int line, const QRect& strip) const {
  // The mark is at most 12 pixels and centred in the strip: a strip 20 high gives size 12 and an
  // offset of (20 - 12) / 2 = 4.
  const int size = qMin(strip.height() - 2, 12);
  const QRect dot(strip.left() + 2, strip.top() + (strip.height() - size) / 2, size, size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (breakpoints_.Has(line)) {
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.setBrush(breakpoints_.Condition(line).isEmpty() ? QColor(220, 30, 30) : QColor(255, 255, 255));
    // Drawn one pixel smaller on each side, because the two-pixel pen reaches one pixel beyond the
    // outline.
    painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
  }
  // Drawn after the dot, so on a line with both the arrow lies on top.
  if (stopLoop_ && static_cast<unsigned>(line) == stoppedLine_) {
    QPainterPath arrow;
    // The shaft takes the middle third of the height and the left half of the width, the head the
    // right half: at size 12 the shaft starts 4 below the top and the head 6 from the left.
    arrow.moveTo(dot.left(), dot.top() + size / 3.0);
    arrow.lineTo(dot.left() + size / 2.0, dot.top() + size / 3.0);
    arrow.lineTo(dot.left() + size / 2.0, dot.top());
    arrow.lineTo(dot.right(), dot.center().y());
    arrow.lineTo(dot.left() + size / 2.0, dot.bottom());
    arrow.lineTo(dot.left() + size / 2.0, dot.bottom() - size / 3.0);
    arrow.lineTo(dot.left(), dot.bottom() - size / 3.0);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(120, 90, 0), 1));
    painter.setBrush(QColor(255, 210, 0));
    painter.drawPath(arrow);
  }
  painter.restore();
}

bool DebuggerController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_) {
    // Returns false in any case, so the window still handles its own resize.
    if (event->type() == QEvent::Resize) FitPaneToWidth();
    return false;
  }
  if (watched != margin_) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // LineAt gives 0 below the last line, which toggles nothing; the press is consumed all the
    // same.
    if (const int line = LineAt(mouse->position().toPoint().y())) breakpoints_.Toggle(line);
    return true;
  }
  if (event->type() == QEvent::ContextMenu) {
    auto* menu = static_cast<QContextMenuEvent*>(event);
    if (const int line = LineAt(menu->pos().y())) ShowMarginMenu(line, menu->globalPos());
    return true;
  }
  return false;
}

// A pane beside the editor leaves it fewer columns than a script needs in a
// narrow window; below it, the editor keeps its width.
void DebuggerController::FitPaneToWidth() {
  if (dock_->isFloating()) return;
  // With characters 8 pixels wide the editor needs 60 * 8 = 480; a pane whose size hint is 300
  // wide then counts as too much in a window under 780.
  const int needed = view_ ? view_->fontMetrics().averageCharWidth() * kEditorColumns : 0;
  const bool narrow = frame_->width() < needed + dock_->sizeHint().width();
  const Qt::DockWidgetArea area = frame_->dockWidgetArea(dock_);
  if (narrow && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)) {
    // Remembers the side only when the pane is moved from here. A pane the user put at the bottom
    // has none noted and is not pulled back when the window widens.
    movedFrom_ = area;
    // A tab beside the Output pane has the window's width there.
    QDockWidget* below = nullptr;
    for (QDockWidget* other : frame_->findChildren<QDockWidget*>())
      if (other != dock_ && !other->isHidden() && !other->isFloating() &&
          frame_->dockWidgetArea(other) == Qt::BottomDockWidgetArea)
        below = other;
    if (below) frame_->tabifyDockWidget(below, dock_);
    else frame_->addDockWidget(Qt::BottomDockWidgetArea, dock_);
    dock_->raise();
    // Two fifths of the window's height: 320 in a window of 800.
    frame_->resizeDocks({dock_}, {frame_->height() * 2 / 5}, Qt::Vertical);
  } else if (!narrow && movedFrom_ != Qt::NoDockWidgetArea && area == Qt::BottomDockWidgetArea) {
    // Wide enough again, so the pane returns to its side and the note is cleared for the next
    // move.
    frame_->addDockWidget(movedFrom_, dock_);
    movedFrom_ = Qt::NoDockWidgetArea;
  }
}

void DebuggerController::ShowMarginMenu(int line, const QPoint& globalPosition) {
  QMenu menu(view_);
  QAction* toggle = menu.addAction(breakpoints_.Has(line) ? QStringLiteral("Remove Breakpoint")
                                                          : QStringLiteral("Insert Breakpoint"));
  QAction* condition = menu.addAction(QStringLiteral("Condition..."));
  menu.addSeparator();
  QAction* clear = menu.addAction(QStringLiteral("Remove All Breakpoints"));
  clear->setEnabled(!breakpoints_.ForRun().empty());
  // exec gives null when the menu is dismissed, which equals none of the three actions, so nothing
  // happens.
  QAction* chosen = menu.exec(globalPosition);
  if (chosen == toggle) breakpoints_.Toggle(line);
  else if (chosen == condition) EditCondition(line);
  else if (chosen == clear) breakpoints_.Clear();
}

// The script line beside margin height y, 0 below the last one.
int DebuggerController::LineAt(int y) const {
  // The margin's heights are used as the viewport's, at its left edge. Blocks count from 0 and
  // script lines from 1, which leaves 0 free to mean no line.
  const QTextBlock block = view_->cursorForPosition(QPoint(0, y)).block();
  if (!block.isValid()) return 0;
  const QRect area = view_->viewport()->rect();
  // Past the last line the cursor lands on it all the same.
  const int bottom = view_->cursorRect(QTextCursor(view_->document()->lastBlock())).bottom();
  return y > bottom || !area.contains(QPoint(0, y)) ? 0 : block.blockNumber() + 1;
}

int DebuggerController::CursorLine() const { return view_->textCursor().blockNumber() + 1; }

// Brings the actions and the probe's text in line with the present state. Step works with no run
// going or at a stop, Step Out only at a stop, and Stop during any run.
void DebuggerController::UpdateActions() {
  const bool stopped = IsStopped();
  actions_[kStep]->setEnabled(stopped || runDepth_ == 0);
  actions_[kStepOut]->setEnabled(stopped);
  actions_[kStop]->setEnabled(stopped || runDepth_ > 0);
  // At a stop the user looks at the previews too: the keys that go on work
  // from every window of the program that no dialog blocks.
  for (const Command command : {kContinue, kStep, kStepOut, kRunToCursor, kStop})
    actions_[command]->setShortcutContext(stopped ? Qt::ApplicationShortcut : Qt::WindowShortcut);
  // Without a probe the label is hidden, so its old text need not be cleared.
  const std::optional<PixelProbe>& probe = debugger_->Probe();
  actions_[kClearProbe]->setEnabled(probe.has_value());
  probe_->setVisible(probe.has_value());
  if (probe)
    probe_->setText(QStringLiteral("Probe: pixel %1, %2 of %3 (a run stops where a pixel built-in reads or writes it)")
                        .arg(probe->x).arg(probe->y).arg(FromLatin1(probe->image)));
}

}  // namespace ombrix
