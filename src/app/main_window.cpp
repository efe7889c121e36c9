#include "app/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "app/about_dlg.h"
#include "app/edit_commands.h"
#include "app/file_dialogs.h"
#include "app/debugger_controller.h"
#include "app/find_bar.h"
#include "app/help_window.h"
#include "app/icons.h"
#include "app/live_mode.h"
#include "app/lock_keys.h"
#include "app/message_boxes.h"
#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/output_pane.h"
#include "app/parameters_dialog.h"
#include "app/photo_options.h"
#include "app/profile.h"
#include "app/resources.h"
#include "app/run_controller.h"
#include "app/filters_menu.h"
#include "app/window_places_profile.h"
#include "app/workbench.h"
#include "app/batch_dialog.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "platform/qt/dialog_flags.h"
#include "platform/qt/qt_platform.h"

namespace ombrix {

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
const QString kPreviewPagesKey = QStringLiteral("PreviewPages");
const QString kMessageBoxesKey = QStringLiteral("MessagesInBoxes");
const QString kGeometryKey = QStringLiteral("WindowGeometry");
const QString kWindowStateKey = QStringLiteral("WindowState");
const QString kZoomKey = QStringLiteral("EditorZoom");
const QString kLineNumbersKey = QStringLiteral("PrintLineNumbers");
constexpr int kOutputLines = 7;
constexpr int kIndicatorMilliseconds = 250;
const int kIndicatorIds[3] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

QString FirstLocalFile(const QMimeData* data) {
  if (!data) return QString();
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return QString();
}

}  // namespace

CMainFrame::CMainFrame(Profile& profile, QWidget* parent)
    : QMainWindow(parent),
      profile_(profile),
      recentFiles_(kRecentFileCount),
      view_(new COmbrixView(this)),
      doc_(new COmbrixDoc(view_, this)),
      output_(new OutputPane(this)),
      arguments_(profile),
      parameters_(profile),
      printing_(view_, this, [this] { return PrintsLineNumbers(); }) {
  setWindowIcon(MainFrameIcon());
  view_->setWhatsThis(
      QStringLiteral("The script editor. Run the script with Ctrl+R; press F1 for the language reference."));
  addDockWidget(Qt::BottomDockWidgetArea, output_);
  CreateActions();
  CreateMenus();
  CreateToolBars();
  // The bar right under the text it searches, above the Output pane.
  findBar_ = new FindBar(view_, this);
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(view_, 1);
  column->addWidget(findBar_);
  setCentralWidget(central);
  ConnectEditCommands([this](int id) { return Action(id); }, view_, findBar_, this);
  CreateStatusBar();
  CreateDebugger();
  runner_ = new RunController(doc_, Action(ID_EXECUTE_RUN), messagePane_, output_, arguments_, this);
  connect(output_, &OutputPane::LineActivated, view_, [this](unsigned line) {
    view_->SelectScriptLine(line);
    view_->setFocus();
  });
  const QSize screen = QGuiApplication::primaryScreen()->availableSize();
  resize(screen.width() * 2 / 3, screen.height() * 3 / 4);
  AddLiveMode();
  AddWorkbench();
  ReadSettings();
  connect(doc_, &COmbrixDoc::TitleChanged, this, &CMainFrame::UpdateTitle);
  connect(view_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
  UpdateTitle();
}

void CMainFrame::AttachPlatform(QtPlatform* platform) {
  platform_ = platform;
  platform->SetEditor(view_);
  platform->SetMessageLog([this](const QString& text, bool warning) { LogRunMessage(text, warning); });
  platform->SetMessagesInBoxes(Action(ID_EXECUTE_MESSAGE_BOXES)->isChecked());
  platform->SetWaitObserver([this](bool waiting) { runner_->SetWaiting(waiting); });
  debugger_->AttachPlatform(platform);
  ReadWindowPlaces(profile_, platform->Places());
  live_->SetShownSize([platform] { return platform->LargestPreviewView(); });
}

// Texts that no box shows must not go unseen.
void CMainFrame::LogRunMessage(const QString& text, bool warning) {
  output_->AddMessage(text, warning);
  if (!Action(ID_EXECUTE_MESSAGE_BOXES)->isChecked() && !output_->isVisible()) output_->show();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// One action per command of the menu, the accelerators and the toolbar: the
// menu gives its text, the strings table its prompt and tool tip.
void CMainFrame::CreateActions() {
  const auto make = [this](int id, const QString& text) {
    auto* action = new QAction(text, this);
    action->setStatusTip(StatusPrompt(id));
    action->setWhatsThis(StatusPrompt(id));
    if (const QString tip = ToolTipText(id); !tip.isEmpty()) action->setToolTip(tip);
    addAction(action);  // keys work wherever the focus is in the window
    actions_[id] = action;
    return action;
  };
  for (const MenuPopup& popup : kMainMenu)
    for (const MenuItem& item : popup.items)
      if (item.text) make(item.id, QString::fromLatin1(item.text));
  for (const int id : {ID_NEXT_PANE, ID_PREV_PANE, ID_CONTEXT_HELP, ID_HELP})
    make(id, ToolTipText(id));

  std::map<int, QList<QKeySequence>> keys;
  for (const Accelerator& accelerator : kAccelerators) keys[accelerator.command].append(accelerator.key);
  for (const auto& [id, sequences] : keys) Action(id)->setShortcuts(sequences);

  const auto on = [this](int id, auto handler) { connect(Action(id), &QAction::triggered, this, handler); };
  on(ID_FILE_NEW, &CMainFrame::OnFileNew);
  on(ID_FILE_OPEN, &CMainFrame::OnFileOpen);
  on(ID_FILE_CLOSE, &CMainFrame::OnFileClose);
  on(ID_FILE_SAVE, &CMainFrame::OnFileSave);
  on(ID_FILE_SAVE_AS, &CMainFrame::OnFileSaveAs);
  on(ID_FILE_PRINT, [this] { printing_.Print(); });
  on(ID_FILE_PRINT_PREVIEW, [this] { printing_.Preview(); });
  on(ID_FILE_PRINT_SETUP, [this] { printing_.Setup(); });
  on(ID_APP_EXIT, &CMainFrame::close);
  on(ID_EXECUTE_RUN, &CMainFrame::OnRunScript);
  on(ID_EXECUTE_ARGUMENTS, &CMainFrame::OnExecuteArguments);
  on(ID_EXECUTE_PARAMETERS, &CMainFrame::OnExecuteParameters);
  on(ID_APP_ABOUT, &CMainFrame::OnAppAbout);
  on(ID_HELP_FINDER, &CMainFrame::OnHelpFinder);
  on(ID_HELP, &CMainFrame::OnHelp);
  connect(Action(ID_CONTEXT_HELP), &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });

  connect(Action(ID_EDIT_UNDO), &QAction::triggered, view_, &QPlainTextEdit::undo);
  connect(Action(ID_EDIT_CUT), &QAction::triggered, view_, &QPlainTextEdit::cut);
  connect(Action(ID_EDIT_COPY), &QAction::triggered, view_, &QPlainTextEdit::copy);
  connect(Action(ID_EDIT_PASTE), &QAction::triggered, view_, &QPlainTextEdit::paste);
  Action(ID_EDIT_UNDO)->setEnabled(false);
  Action(ID_EDIT_CUT)->setEnabled(false);
  Action(ID_EDIT_COPY)->setEnabled(false);
  connect(view_, &QPlainTextEdit::undoAvailable, Action(ID_EDIT_UNDO), &QAction::setEnabled);
  connect(view_, &QPlainTextEdit::copyAvailable, Action(ID_EDIT_CUT), &QAction::setEnabled);
  connect(view_, &QPlainTextEdit::copyAvailable, Action(ID_EDIT_COPY), &QAction::setEnabled);
  const auto updatePaste = [this] { Action(ID_EDIT_PASTE)->setEnabled(view_->canPaste()); };
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, updatePaste);
  updatePaste();

  QAction* boxes = Action(ID_EXECUTE_MESSAGE_BOXES);
  boxes->setCheckable(true);
  boxes->setChecked(true);
  connect(boxes, &QAction::toggled, this, [this](bool on) {
    if (platform_) platform_->SetMessagesInBoxes(on);
  });
  Action(ID_FILE_PRINT_LINE_NUMBERS)->setCheckable(true);
  QAction* output = Action(ID_VIEW_OUTPUT);
  output->setCheckable(true);
  output->setChecked(true);
  connect(output, &QAction::toggled, output_, &QDockWidget::setVisible);
  // Hidden by its close box, by the command or by the restored layout; a
  // minimised window hides it too, but does not turn it off.
  // The dock's signal still comes while the frame is being destroyed: the
  // slot reaches it without the frame.
  connect(output_, &QDockWidget::visibilityChanged, output,
          [dock = output_, output] { output->setChecked(!dock->isHidden()); });

  // The frame has no panes to split or to move between.
  for (const int id : {ID_WINDOW_SPLIT, ID_NEXT_PANE, ID_PREV_PANE}) Action(id)->setEnabled(false);
  Action(ID_FILE_MRU_FILE1)->setEnabled(false);
}

void CMainFrame::CreateMenus() {
  for (const MenuPopup& popup : kMainMenu) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(popup.title));
    for (const MenuItem& item : popup.items) {
      if (item.text) menu->addAction(Action(item.id));
      else menu->addSeparator();
    }
  }
}

void CMainFrame::CreateToolBars() {
  toolBar_ = addToolBar(ToolTipText(ID_VIEW_TOOLBAR));
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setIconSize(QSize(16, 15));
  int image = 0;
  for (const int id : kToolbarButtons) {
    if (id == ID_SEPARATOR) {
      toolBar_->addSeparator();
      continue;
    }
    Action(id)->setIcon(ToolbarIcon(image++));
    toolBar_->addAction(Action(id));
  }
  QAction* toggle = Action(ID_VIEW_TOOLBAR);
  toggle->setCheckable(true);
  toggle->setChecked(true);
  connect(toggle, &QAction::toggled, toolBar_, &QToolBar::setVisible);
  connect(toolBar_, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

// Live mode follows Run in the Execute menu and on the toolbar, the photo
// options after it.
void CMainFrame::AddLiveMode() {
  live_ = new LiveMode(doc_, view_, arguments_, parameters_, this);
  QAction* run = Action(ID_EXECUTE_RUN);
  auto* photoOptions = new PhotoOptionsActions(profile_, this);
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
    if (!menu->actions().contains(run)) continue;
    menu->addSeparator();
    menu->addAction(live_->ToggleAction());
    menu->addMenu(live_->SizeMenu());
    menu->addSeparator();
    menu->addActions(photoOptions->Actions());
  }
  const QList<QAction*> buttons = toolBar_->actions();
  const qsizetype afterRun = buttons.indexOf(run) + 1;
  toolBar_->insertAction(buttons.value(afterRun), live_->ToggleAction());
  connect(live_, &LiveMode::Status, messagePane_, &QLabel::setText);
  connect(live_, &LiveMode::Logged, output_,
          [this](const QStringList& texts, const QString& message, unsigned line, double seconds) {
            output_->AddLiveRun(doc_->Title(), texts, message, line, seconds);
          });
}

// The picture's commands follow Save As and Run, the Filters menu Execute.
void CMainFrame::AddWorkbench() {
  workbench_ = new Workbench(this, doc_, parameters_, profile_, FiltersMenu::DefaultUserFolder(),
                             FiltersMenu::InstalledExamplesFolder());
  connect(workbench_->Filters(), &FiltersMenu::SaveAsFilterRequested, this, &CMainFrame::OnSaveAsFilter);
  const auto insertBefore = [this](QAction* before, const QList<QAction*>& actions) {
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
      if (menu->actions().contains(before)) menu->insertActions(before, actions);
  };
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  insertBefore(Action(ID_FILE_PRINT), {workbench_->OpenPictureAction(), workbench_->SaveResultAction(), separator});
  insertBefore(Action(ID_EXECUTE_ARGUMENTS), {workbench_->RunOnPictureAction()});
  batchAction_ = new QAction(QStringLiteral("&Batch..."), this);
  batchAction_->setStatusTip(QStringLiteral("Run a script over many files, side by side"));
  connect(batchAction_, &QAction::triggered, this, [this] {
    Batch()->show();
    Batch()->raise();
    Batch()->activateWindow();
  });
  insertBefore(Action(ID_EXECUTE_MESSAGE_BOXES), {batchAction_});
  for (QAction* menu : menuBar()->actions())
    if (menu->text() == QLatin1String("&Debug")) menuBar()->insertMenu(menu, workbench_->Filters()->Menu());
}

// The message pane shows the idle text, or a prompt while the pointer is on a
// command; the lock-key panes are dim when their key is off or unknown.
void CMainFrame::CreateStatusBar() {
  messagePane_ = new QLabel(ResourceString(AFX_IDS_IDLEMESSAGE));
  statusBar()->addWidget(messagePane_, 1);
  auto* position = new QLabel(statusBar());
  position->setObjectName(QStringLiteral("cursorPosition"));
  statusBar()->addPermanentWidget(position);
  const auto showPosition = [this, position] {
    const QTextCursor cursor = view_->textCursor();
    position->setText(QStringLiteral("Ln %1, Col %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
  };
  connect(view_, &QPlainTextEdit::cursorPositionChanged, position, showPosition);
  showPosition();
  for (int i = 0; i < 3; ++i) {
    indicators_[i] = new QLabel(ResourceString(kIndicatorIds[i]));
    indicators_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    indicators_[i]->setAlignment(Qt::AlignCenter);
    indicators_[i]->setMinimumWidth(indicators_[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
    statusBar()->addPermanentWidget(indicators_[i]);
  }
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
  timer->start(kIndicatorMilliseconds);
  UpdateIndicators();

  QAction* toggle = Action(ID_VIEW_STATUS_BAR);
  toggle->setCheckable(true);
  toggle->setChecked(true);
  connect(toggle, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

// The Debug menu stands before View, its pane beside the editor.
void CMainFrame::CreateDebugger() {
  debugger_ = new DebuggerController(this, view_, profile_, Action(ID_EXECUTE_RUN));
  for (QAction* menu : menuBar()->actions())
    if (menu->text() == QLatin1String("&View")) {
      menuBar()->insertMenu(menu, debugger_->Menu());
      menu->menu()->addAction(debugger_->KeepPreviewsAction());
    }
  addDockWidget(Qt::RightDockWidgetArea, debugger_->Pane());
}

void CMainFrame::ReadSettings() {
  recentFiles_.Read(profile_);
  printing_.SetPreviewPages(profile_.Value(kSettingsSection, kPreviewPagesKey).toInt());
  UpdateRecentFileMenu();
  Action(ID_EXECUTE_MESSAGE_BOXES)->setChecked(profile_.Value(kSettingsSection, kMessageBoxesKey) != QStringLiteral("0"));
  view_->SetZoomSteps(profile_.Value(kSettingsSection, kZoomKey).toInt());
  Action(ID_FILE_PRINT_LINE_NUMBERS)->setChecked(profile_.Value(kSettingsSection, kLineNumbersKey) == QStringLiteral("1"));
  restoreGeometry(QByteArray::fromBase64(profile_.Value(kSettingsSection, kGeometryKey).toLatin1()));
  // The Output pane starts a few lines high, under a script that keeps the room.
  if (!restoreState(QByteArray::fromBase64(profile_.Value(kSettingsSection, kWindowStateKey).toLatin1())))
    resizeDocks({output_}, {output_->fontMetrics().lineSpacing() * kOutputLines}, Qt::Vertical);
  Action(ID_VIEW_OUTPUT)->setChecked(!output_->isHidden());
}

// Window geometry and layout are stored once the window has been shown, so a
// window that never was (printing from the command line) keeps the last ones.
void CMainFrame::WriteSettings() {
  recentFiles_.Write(profile_);
  if (platform_) WriteWindowPlaces(platform_->Places(), profile_);
  if (printing_.PreviewPages())
    profile_.SetValue(kSettingsSection, kPreviewPagesKey, QString::number(printing_.PreviewPages()));
  profile_.SetValue(kSettingsSection, kMessageBoxesKey,
                    Action(ID_EXECUTE_MESSAGE_BOXES)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  profile_.SetValue(kSettingsSection, kZoomKey, QString::number(view_->ZoomSteps()));
  profile_.SetValue(kSettingsSection, kLineNumbersKey, PrintsLineNumbers() ? QStringLiteral("1") : QStringLiteral("0"));
  if (isVisible()) {
    profile_.SetValue(kSettingsSection, kGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    profile_.SetValue(kSettingsSection, kWindowStateKey, QString::fromLatin1(saveState().toBase64()));
  }
  profile_.Save();
}

bool CMainFrame::PrintDirect(const QString& printerName) {
  QString error;
  if (printing_.PrintDirect(printerName, error)) return true;
  ShowError(error);
  return false;
}

bool CMainFrame::PrintsLineNumbers() const { return Action(ID_FILE_PRINT_LINE_NUMBERS)->isChecked(); }

bool CMainFrame::LoadFile(const QString& path) {
  QString error;
  const bool done = doc_->OnOpenDocument(path, error);
  if (done) {
    debugger_->ScriptOpened(doc_->PathName());
    view_->setFocus();
  }
  return FinishFileCommand(done, error);
}

bool CMainFrame::SaveFile(const QString& path, std::optional<ScriptFormat> format) {
  QString error;
  const bool done = doc_->OnSaveDocument(path, error, format);
  if (done) debugger_->ScriptSaved(doc_->PathName());
  return FinishFileCommand(done, error);
}

// The message when it failed, the document's place in the recent files when
// it worked.
bool CMainFrame::FinishFileCommand(bool done, const QString& error) {
  if (!done) {
    ShowError(error);
    return false;
  }
  AddToRecentFiles(doc_->PathName());
  return true;
}

bool CMainFrame::MaybeSave() {
  if (!doc_->IsModified()) return true;
  const auto answer = AskUser(this, QStringLiteral("Save changes to %1?").arg(doc_->Title()),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return OnFileSave();
  return answer == QMessageBox::Discard;
}

// A close during a run hides the window and stops the run; the window closes
// once the run has wound up, since the run still uses it until then.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!closeConfirmed_ && ((RunningFlag && !AskToStopRun()) || !MaybeSave())) {
    event->ignore();
    return;
  }
  live_->Stop();
  if (runner_->IsActive()) {
    closeConfirmed_ = true;
    closePending_ = true;
    hide();
    if (RunningFlag) ReportError("%s", kClosedStoppedMessage);
    // A dialog of the run (Debug) would keep the hidden program waiting.
    for (QDialog* dialog : findChildren<QDialog*>())
      if (dialog->isModal() && dialog->isVisible()) dialog->reject();
    event->ignore();
    return;
  }
  WriteSettings();
  event->accept();
}

bool CMainFrame::AskToStopRun() {
  return AskUser(this, QStringLiteral("A script is running. Stop it and close?"), QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::No) == QMessageBox::Yes;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QString path = FirstLocalFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  activateWindow();
  if (Workbench::IsPicture(path)) workbench_->SetPicture(path);
  else if (MaybeSave()) LoadFile(path);
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode)
    messagePane_->setText(ResourceString(AFX_IDS_HELPMODEMESSAGE));
  else if (event->type() == QEvent::LeaveWhatsThisMode)
    messagePane_->setText(ResourceString(AFX_IDS_IDLEMESSAGE));
  return QMainWindow::event(event);
}

// An untitled document with the template: the next Save asks for a name
// instead of writing the template over the script that was open.
void CMainFrame::OnFileNew() {
  if (!MaybeSave()) return;
  doc_->OnNewScript();
  debugger_->ScriptReplaced();
}

void CMainFrame::OnFileClose() {
  if (!MaybeSave()) return;
  doc_->OnNewDocument();
  debugger_->ScriptReplaced();
}

void CMainFrame::OnFileOpen() {
  const QString path = AskScriptToOpen(this);
  if (!path.isEmpty() && MaybeSave()) LoadFile(path);
}

bool CMainFrame::OnFileSave() {
  if (doc_->PathName().isEmpty()) return OnFileSaveAs();
  return SaveFile(doc_->PathName());
}

BatchDialog* CMainFrame::Batch() {
  if (!batch_) {
    batch_ = new BatchDialog(Workbench::RunProgram(), [this] { return SavedScriptForBatch(); },
                             workbench_->Filters()->FilterPaths(), parameters_, this);
    connect(batch_, &BatchDialog::LineActivated, this, [this](const QString& script, unsigned line) {
      if (script != doc_->PathName() && (!MaybeSave() || !LoadFile(script))) return;
      view_->SelectScriptLine(line);
      activateWindow();
      view_->setFocus();
    });
  }
  batch_->SetFilters(workbench_->Filters()->FilterPaths());
  return batch_;
}

// Every run of a batch reads the script's file, which must hold the text shown.
QString CMainFrame::SavedScriptForBatch() {
  if (!doc_->PathName().isEmpty() && !doc_->IsModified()) return doc_->PathName();
  const auto answer = AskUser(batch_ ? static_cast<QWidget*>(batch_) : this,
                              QStringLiteral("The batch runs the script's file. Save %1 first?").arg(doc_->Title()),
                              QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
  return answer == QMessageBox::Yes && OnFileSave() ? doc_->PathName() : QString();
}

// The open script becomes one of the user's filters.
void CMainFrame::OnSaveAsFilter() {
  const QString name = doc_->PathName().isEmpty() ? doc_->Title() : QFileInfo(doc_->PathName()).fileName();
  const std::optional<SavePlace> place =
      AskWhereToSave(this, workbench_->Filters()->UserFolder() + QLatin1Char('/') + name, doc_->Format());
  if (place) SaveFile(place->path, place->format);
}

bool CMainFrame::OnFileSaveAs() {
  const std::optional<SavePlace> place =
      AskWhereToSave(this, doc_->PathName().isEmpty() ? doc_->Title() : doc_->PathName(), doc_->Format());
  return place && SaveFile(place->path, place->format);
}

void CMainFrame::OnOpenRecentFile(int index) {
  const QString path = recentFiles_.Files().value(index);
  if (path.isEmpty() || !MaybeSave() || LoadFile(path)) return;
  recentFiles_.Remove(index);
  UpdateRecentFileMenu();
  WriteSettings();
}

// A Run during a run stops it. A script that does not compile says so at
// once, before anything is asked; one with parameters asks for them the first
// time it runs, later runs take the values kept.
void CMainFrame::OnRunScript() {
  if (DeferForLiveRun(&CMainFrame::OnRunScript)) return;
  if (runner_->IsActive() || RunningFlag || !doc_->Compiles()) {
    RunOrStop();
    return;
  }
  QString kept;
  const bool accepted = ParametersForRun(this, *doc_, parameters_, kept, LiveTrial());
  live_->EndTrying();
  if (accepted) RunOrStop(kept.isEmpty() ? QString() : QStringLiteral("parameters kept: ") + kept);
}

// A live run in the way of `command` is stopped, and the command follows once
// the run has wound up: a Run cannot start inside it, and live runs for the
// Parameters dialog could not start while it waits below the dialog.
bool CMainFrame::DeferForLiveRun(void (CMainFrame::*command)()) {
  if (!live_->IsRunning()) return false;
  live_->Stop();
  QTimer::singleShot(0, this, command);
  return true;
}

// In live mode the result follows the dialog's fields as they change.
std::function<void(const ParameterMap&)> CMainFrame::LiveTrial() {
  if (!live_->IsOn()) return {};
  return [this](const ParameterMap& values) { live_->TryParameters(values); };
}

// The hidden window's close no longer counts as the last window closing, so
// the program is ended here.
void CMainFrame::RunOrStop(const QString& note) {
  const bool starts = !runner_->IsActive();
  debugger_->BeginRun();
  runner_->RunOrStop(note);
  debugger_->EndRun();
  if (starts && closePending_ && close()) QCoreApplication::quit();
  else if (starts) live_->RunAgain();
}

// ClArg[0] is the script's own path; the values set here follow it.
void CMainFrame::OnExecuteArguments() {
  if (const std::optional<QStringList> chosen = AskArguments(this, doc_->Title(), arguments_.Of(doc_->PathName())))
    arguments_.Set(doc_->PathName(), *chosen);
}

// OK runs with the values chosen; during a run they wait for the next one.
void CMainFrame::OnExecuteParameters() {
  if (DeferForLiveRun(&CMainFrame::OnExecuteParameters)) return;
  // In live mode the values only change the live result.
  const bool accepted = AskParameters(this, *doc_, parameters_, true, LiveTrial());
  live_->EndTrying();
  if (accepted && !live_->IsOn() && !runner_->IsActive()) RunOrStop();
}

void CMainFrame::OnAppAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CMainFrame::OnHelpFinder() {
  if (!helpWindow_) helpWindow_ = new HelpWindow(this);
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

// F1 in the editor opens the reference at the word under the cursor.
void CMainFrame::OnHelp() {
  const QString word = view_->hasFocus() ? view_->WordAtCursor() : QString();
  OnHelpFinder();
  helpWindow_->ShowTopic(word);
}

void CMainFrame::AddToRecentFiles(const QString& path) {
  recentFiles_.Add(path);
  UpdateRecentFileMenu();
  WriteSettings();
}

// The recent files stand in place of the grayed "Recent File" item.
void CMainFrame::UpdateRecentFileMenu() {
  qDeleteAll(recentFileActions_);
  recentFileActions_.clear();
  QAction* placeholder = Action(ID_FILE_MRU_FILE1);
  const QStringList& files = recentFiles_.Files();
  placeholder->setVisible(files.isEmpty());
  const QString currentFolder = QDir::currentPath();
  for (int i = 0; i < files.size(); ++i) {
    auto* action = new QAction(recentFiles_.MenuText(i, kRecentFileDisplayWidth, currentFolder), this);
    action->setStatusTip(ResourceString(ID_FILE_MRU_FILE1 + i));
    connect(action, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
    recentFileActions_.append(action);
  }
  for (QObject* owner : placeholder->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(owner)) menu->insertActions(placeholder, recentFileActions_);
}

// "[*]" is where Qt marks unsaved changes.
void CMainFrame::UpdateTitle() {
  setWindowTitle(doc_->Title() + QStringLiteral("[*] - ") + DocumentString(DocString::kWindowTitle));
  setWindowModified(doc_->IsModified());
}

void CMainFrame::UpdateIndicators() {
  const std::optional<LockKeys> keys = QueryLockKeys();
  const bool on[3] = {keys && keys->caps, keys && keys->num, keys && keys->scroll};
  for (int i = 0; i < 3; ++i) indicators_[i]->setEnabled(on[i]);
}

void CMainFrame::ShowError(const QString& text) {
  AskUser(this, text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace ombrix
