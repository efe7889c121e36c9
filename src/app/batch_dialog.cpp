/*
 * Runs one script over many image files and shows how each file fares. TestFirstFile and RunBatch
 * turn the widgets' contents into a BatchPlan and hand it to Launch, which settles the script and
 * its parameter values, fills the table and starts runner_. Control then comes back through the
 * runner's signals: JobChanged refreshes one row through ShowJob, and AllFinished leads to
 * OnAllFinished, which shows a test's picture or unlocks saving a command. Row i of the table is
 * job i of the plan, and runScript_ and testing_ describe the run last launched, not what the
 * widgets say now.
 */
#include "app/batch_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/message_boxes.h"
#include "app/parameters_dialog.h"
#include "app/workbench.h"
#include "batch/input_files.h"
#include "batch/name_pattern.h"
#include "batch/parallel_command.h"
#include "compiler/parameters.h"
#include "image/image_files.h"
#include "platform/qt/image_file_filters.h"
#include "script/run_text.h"
#include "script/script_file.h"

namespace ombrix {

namespace {

// The batch code takes paths as bytes in the file system's encoding and Qt takes them as QString;
// this pair converts between the two.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromNative(const std::string& path) { return QFile::decodeName(path.c_str()); }

// With no default case a compiler can warn when a new state has no word here; the return after the
// switch serves values outside the enumeration.
const char* StateText(BatchRunner::State state) {
  switch (state) {
    case BatchRunner::State::kWaiting: return "waiting";
    case BatchRunner::State::kRunning: return "running";
    case BatchRunner::State::kDone: return "done";
    case BatchRunner::State::kFailed: return "failed";
    case BatchRunner::State::kStopped: return "stopped";
    case BatchRunner::State::kNotRun: return "not run";
  }
  return "";
}

// A line edit with a Browse... button that fills it.
QWidget* WithBrowse(QLineEdit* edit, const std::function<void()>& browse) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit, 1);
  auto* button = new QPushButton(QStringLiteral("Browse..."));
  QObject::connect(button, &QPushButton::clicked, browse);
  layout->addWidget(button);
  return row;
}

// "*.bmp *.png ...": every extension of the formats the programs read.
QString AllImagePatterns() {
  // Cuts the text between the first "(" and the last ")" out of the first filter: "Images (*.bmp
  // *.png)" has them at 7 and 19, so mid(8, 11) gives "*.bmp *.png". An empty filter list gives an
  // empty string, finds neither bracket and falls back to "*.bmp".
  const QString all = ImageFileFilters().value(0);
  const qsizetype open = all.indexOf(QLatin1Char('(')), close = all.lastIndexOf(QLatin1Char(')'));
  return open >= 0 && close > open ? all.mid(open + 1, close - open - 1) : QStringLiteral("*.bmp");
}

}  // namespace

// The widgets are created without a parent and get one when the layouts below take them in, so one
// left out of the layouts would never be freed.
BatchDialog::BatchDialog(QString runProgram, std::function<QString()> openScript, const QStringList& filters,
                         ParameterValues& parameters, QWidget* parent)
    : QDialog(parent),
      runProgram_(std::move(runProgram)),
      openScript_(std::move(openScript)),
      parameters_(parameters),
      script_(new QComboBox),
      byFolder_(new QRadioButton(QStringLiteral("Files in the &folder"))),
      folder_(new QLineEdit),
      pattern_(new QLineEdit(AllImagePatterns())),
      files_(new QListWidget),
      output_(new QLineEdit),
      names_(new QLineEdit(QString::fromLatin1(kDefaultNamePattern))),
      table_(new QTreeWidget),
      progress_(new QProgressBar),
      test_(new QPushButton(QStringLiteral("&Test on the First File"))),
      run_(new QPushButton(QStringLiteral("&Run"))),
      stop_(new QPushButton(QStringLiteral("&Stop"))),
      command_(new QPushButton(QStringLiteral("Save as &Command..."))) {
  setWindowTitle(QStringLiteral("Batch"));
  script_->setObjectName(QStringLiteral("script"));
  folder_->setObjectName(QStringLiteral("folder"));
  pattern_->setObjectName(QStringLiteral("pattern"));
  files_->setObjectName(QStringLiteral("files"));
  output_->setObjectName(QStringLiteral("output"));
  names_->setObjectName(QStringLiteral("names"));
  table_->setObjectName(QStringLiteral("jobs"));
  progress_->setObjectName(QStringLiteral("progress"));

  SetFilters(filters);
  // activated comes only from the user's choice, not from setCurrentIndex, so the calls below do
  // not enter this handler again. The data "?" marks the entry that asks for a file.
  connect(script_, &QComboBox::activated, this, [this](int index) {
    if (script_->itemData(index).toString() != QLatin1String("?")) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Batch Script"), QString(),
                                                      QStringLiteral("Scripts (*.bas *.BAS *.txt);;All files (*)"));
    // A cancelled choice goes back to the open script, so that "?" does not stay current and get
    // taken for a script's path.
    if (path.isEmpty()) {
      script_->setCurrentIndex(0);
      return;
    }
    // Inserting at the entry's own index pushes "Other file..." down by one: chosen at index 3,
    // the new script takes 3 and the entry moves to 4, still last.
    script_->insertItem(index, QFileInfo(path).fileName(), path);
    script_->setCurrentIndex(index);
  });
  auto* parametersButton = new QPushButton(QStringLiteral("&Parameters..."));
  connect(parametersButton, &QPushButton::clicked, this, &BatchDialog::ChooseParameters);
  auto* scriptRow = new QHBoxLayout;
  scriptRow->addWidget(script_, 1);
  scriptRow->addWidget(parametersButton);

  // Both radio buttons end up as children of the same group box, which makes them exclude each
  // other; that is why Inputs need only look at byFolder_.
  auto* byList = new QRadioButton(QStringLiteral("These f&iles"));
  byFolder_->setChecked(true);
  auto* addFiles = new QPushButton(QStringLiteral("&Add..."));
  auto* removeFiles = new QPushButton(QStringLiteral("Remo&ve"));
  connect(addFiles, &QPushButton::clicked, this, [this, byList] {
    const QStringList chosen = QFileDialog::getOpenFileNames(this, QStringLiteral("Batch Inputs"), QString(),
                                                             ImageFileFilters().join(QStringLiteral(";;")));
    files_->addItems(chosen);
    // Picking files also switches the input to the list; a cancelled dialog leaves the choice
    // alone.
    if (!chosen.isEmpty()) byList->setChecked(true);
  });
  // Deleting a list item takes it out of its list, and selectedItems returns a list of its own, so
  // the loop is not disturbed by the removals.
  connect(removeFiles, &QPushButton::clicked, this, [this] { qDeleteAll(files_->selectedItems()); });
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* inputs = new QGroupBox(QStringLiteral("Inputs"));
  auto* inputsLayout = new QFormLayout(inputs);
  inputsLayout->addRow(byFolder_, WithBrowse(folder_, [this] {
                         const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Input Folder"));
                         if (!folder.isEmpty()) folder_->setText(folder);
                       }));
  inputsLayout->addRow(QStringLiteral("Pattern:"), pattern_);
  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(addFiles);
  listButtons->addWidget(removeFiles);
  listButtons->addStretch();
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(files_, 1);
  listRow->addLayout(listButtons);
  inputsLayout->addRow(byList, listRow);
  // Four lines of text and the frame's two edges, so the list scrolls instead of taking height
  // from the job table.
  files_->setFixedHeight(files_->fontMetrics().lineSpacing() * 4 + 2 * files_->frameWidth());

  auto* outputs = new QGroupBox(QStringLiteral("Outputs"));
  auto* outputsLayout = new QFormLayout(outputs);
  outputsLayout->addRow(QStringLiteral("F&older:"), WithBrowse(output_, [this] {
                          const QString folder =
                              QFileDialog::getExistingDirectory(this, QStringLiteral("Output Folder"));
                          if (!folder.isEmpty()) output_->setText(folder);
                        }));
  outputsLayout->addRow(QStringLiteral("&Names:"), names_);
  outputsLayout->addRow(QString(), new QLabel(QStringLiteral(
                                       "{name} and {ext}: the input's name and extension; the extension written "
                                       "gives the format")));

  table_->setColumnCount(3);
  table_->setHeaderLabels({QStringLiteral("File"), QStringLiteral("State"), QStringLiteral("Message")});
  table_->setRootIsDecorated(false);
  table_->header()->setStretchLastSection(true);
  table_->setColumnWidth(0, 200);
  // Goes to the script line of a failure. A line of 0 means that none is known, and runScript_ is
  // used because the combo box may have been changed since the run.
  connect(table_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const int job = table_->indexOfTopLevelItem(item);
    if (job >= 0 && static_cast<size_t>(job) < runner_.Plan().jobs.size() && runner_.LineOf(job))
      emit LineActivated(runScript_, runner_.LineOf(job));
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  for (QPushButton* button : {test_, run_, stop_, command_}) buttons->addButton(button, QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(test_, &QPushButton::clicked, this, &BatchDialog::TestFirstFile);
  connect(run_, &QPushButton::clicked, this, &BatchDialog::RunBatch);
  // Stop goes straight to the runner. The buttons change only once the last process has ended and
  // OnAllFinished is called.
  connect(stop_, &QPushButton::clicked, &runner_, &BatchRunner::Stop);
  connect(command_, &QPushButton::clicked, this, &BatchDialog::SaveCommand);
  connect(&runner_, &BatchRunner::JobChanged, this, &BatchDialog::ShowJob);
  connect(&runner_, &BatchRunner::AllFinished, this, &BatchDialog::OnAllFinished);

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("S&cript:"), scriptRow);
  layout->addLayout(form);
  layout->addWidget(inputs);
  layout->addWidget(outputs);
  layout->addWidget(table_, 1);
  layout->addWidget(progress_);
  layout->addWidget(buttons);
  resize(720, 560);
  UpdateButtons();
}

// Rebuilds the list around the present choice, which is read before clear() would lose it. An
// empty string as data stands for the open script, and that is also what the first call, on an
// empty combo box, finds as its choice.
void BatchDialog::SetFilters(const QStringList& filters) {
  const QString chosen = script_->currentData().toString();
  script_->clear();
  script_->addItem(QStringLiteral("The open script"), QString());
  // Filters of several folders may share a name: the folder tells them apart.
  for (const QString& filter : filters)
    script_->addItem(
        QStringLiteral("%1  (%2)").arg(QFileInfo(filter).fileName(), QDir::toNativeSeparators(QFileInfo(filter).path())),
        filter);
  // A script that is chosen but absent from the new filters keeps an entry of its own, which also
  // covers a filter that has just left the menu.
  const bool other = !chosen.isEmpty() && chosen != QLatin1String("?") && !filters.contains(chosen);
  if (other) script_->addItem(QFileInfo(chosen).fileName(), chosen);  // chosen by Other file...
  script_->addItem(QStringLiteral("Other file..."), QStringLiteral("?"));
  // findData gives -1 for a choice that is gone; max turns that into 0, the open script.
  script_->setCurrentIndex(std::max(0, script_->findData(chosen)));
}

// The test's window is a top-level window of its own, not the dialog's child.
BatchDialog::~BatchDialog() { delete testResult_.data(); }

QStringList BatchDialog::Inputs() const {
  QStringList inputs;
  if (byFolder_->isChecked()) {
    // An empty folder field yields no inputs, without a search for files.
    if (!folder_->text().isEmpty())
      for (const std::string& file : FilesMatching(Native(folder_->text()), Native(pattern_->text())))
        inputs << FromNative(file);
  } else {
    for (int i = 0; i < files_->count(); ++i) inputs << files_->item(i)->text();
  }
  return inputs;
}

// The script's file: the open script is saved first, since every run reads it.
QString BatchDialog::ChosenScript() {
  // This may do more than look: for the open script it calls openScript_, which can save the file
  // and comes back empty when the user declines. Callers treat an empty result as a cancel.
  const QString chosen = script_->currentData().toString();
  return chosen.isEmpty() ? openScript_() : chosen;
}

// False means that the user backed out, of saving the script or of the parameters, and Launch then
// starts nothing. True also covers the cases where there is nothing to ask, so it does not promise
// that a dialog was shown.
bool BatchDialog::ChooseParameters() {
  const QString script = ChosenScript();
  if (script.isEmpty()) return false;
  QFile file(script);
  if (!file.open(QIODevice::ReadOnly)) return true;  // each run will say why
  std::string error;
  // The parameters are listed from the decoded text in its run form, not from the file's raw
  // bytes.
  const std::vector<ScriptParameter> parameters =
      ListParameters(ToRunText(DecodeScript(file.readAll().toStdString()).text), &error);
  // Values left from another script must not reach this one, since Settings passes on whatever
  // values_ holds.
  if (parameters.empty() || !error.empty()) {
    values_.clear();
    return true;
  }
  ParametersDialog dialog(QFileInfo(script).fileName(), parameters, parameters_.Of(script), this);
  if (dialog.exec() != QDialog::Accepted) return false;
  values_ = dialog.Values();
  // Kept under the script's path, so the next dialog for the same script opens with them.
  parameters_.Set(script, values_);
  return true;
}

// One NAME=VALUE string for each parameter, the form BatchRunner::Start takes: the key radius with
// the value 3 becomes "radius=3".
QStringList BatchDialog::Settings() const {
  QStringList settings;
  for (auto it = values_.begin(); it != values_.end(); ++it) settings << it.key() + QLatin1Char('=') + it.value();
  return settings;
}

// The first file into a folder of the dialog's own: nothing is written where
// the batch will write.
void BatchDialog::TestFirstFile() {
  const QStringList inputs = Inputs();
  if (inputs.isEmpty()) {
    AskUser(this, QStringLiteral("There are no input files."), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  // The folder is emptied before each test. An output found there afterwards therefore comes from
  // this run, which OnAllFinished relies on when it reads the picture.
  const QString test = scratch_.filePath(QStringLiteral("test"));
  QDir(test).removeRecursively();
  QDir().mkpath(test);
  Launch(PlanBatch({Native(inputs.first())}, Native(test), Native(names_->text())), true);
}

void BatchDialog::RunBatch() {
  const QStringList inputs = Inputs();
  if (output_->text().isEmpty()) {
    AskUser(this, QStringLiteral("Choose the folder the outputs go to."), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  std::vector<std::string> files;
  for (const QString& input : inputs) files.push_back(Native(input));
  BatchPlan plan = PlanBatch(files, Native(output_->text()), Native(names_->text()));
  // The question comes before the folder is made, so an answer of No leaves the disk as it was. It
  // is skipped when the plan already has an error, which Launch will show.
  if (plan.error.empty() && plan.AnyOutputExists()) {
    int existing = 0;
    // outputExists counts as 0 or 1, so the sum is the number of files that would be written over.
    for (const BatchJob& job : plan.jobs) existing += job.outputExists;
    const QString question = QStringLiteral("%1 of the %2 outputs exist already in %3. Write over them?")
                                 .arg(existing)
                                 .arg(plan.jobs.size())
                                 .arg(output_->text());
    if (AskUser(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) return;
  }
  // A folder that cannot be made becomes the plan's error and is shown by Launch like the
  // planner's own errors.
  if (plan.error.empty() && !QDir().mkpath(output_->text()))
    plan.error = "cannot make the folder " + Native(output_->text());
  Launch(std::move(plan), false);
}

// Checks come first and changes after: an error in the plan, a script not saved or parameters
// cancelled return before the table, runScript_ or the runner's last plan is touched.
void BatchDialog::Launch(BatchPlan plan, bool test) {
  if (!plan.error.empty()) {
    AskUser(this, FromNative(plan.error), QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  const QString script = ChosenScript();
  if (script.isEmpty()) return;
  // The values of a script's parameters are asked for once.
  if (runScript_ != script && !ChooseParameters()) return;
  runScript_ = script;
  testing_ = test;
  // Until OnAllFinished sets it again no command can be saved, so a command is never made from a
  // batch still under way.
  ranBatch_ = false;
  table_->clear();
  // The rows must stand before Start, which reports its first jobs through JobChanged before it
  // returns. The plan is also moved into the runner there, so its size is read before.
  for (const BatchJob& job : plan.jobs) {
    auto* item = new QTreeWidgetItem({QFileInfo(FromNative(job.input)).fileName(), QString(), QString()});
    // The full path is more than a hint: ShowJob compares it with the start of the failure
    // message.
    item->setToolTip(0, FromNative(job.input));
    table_->addTopLevelItem(item);
  }
  progress_->setRange(0, static_cast<int>(plan.jobs.size()));
  progress_->setValue(0);
  runner_.Start(runProgram_, script, Settings(), std::move(plan));
  UpdateButtons();
}

// Called for each change of a job's state, also for jobs that a stop kept from starting.
void BatchDialog::ShowJob(int job) {
  QTreeWidgetItem* item = table_->topLevelItem(job);
  if (!item) return;
  item->setText(1, QString::fromLatin1(StateText(runner_.StateOf(job))));
  // The file stands in the first column: the message goes on after it.
  const QString failure = runner_.FailureOf(job), prefix = item->toolTip(0) + QStringLiteral(": ");
  item->setText(2, failure.startsWith(prefix) ? failure.mid(prefix.size()) : failure);
  item->setToolTip(2, failure);
  // Finished counts the processes that ended, not the jobs left unstarted, so the bar of a stopped
  // batch stays short of its end.
  progress_->setValue(static_cast<int>(runner_.Finished()));
}

void BatchDialog::OnAllFinished() {
  // Only a test that succeeded has a picture to show; after a failure the row already carries the
  // message.
  if (testing_ && !runner_.Plan().jobs.empty() && runner_.StateOf(0) == BatchRunner::State::kDone) {
    const BatchJob& job = runner_.Plan().jobs.front();
    ImageRecord image{};
    std::string reason;
    if (ReadImageFile(job.output, image, reason)) {
      // The place of the earlier test window is read before that window is deleted, so repeated
      // tests appear where the user put the last one.
      const QRect at = testResult_ ? testResult_->geometry() : PictureWindowPlace(image, this, 0);
      delete testResult_.data();
      testResult_ = new ResultWindow(image, QStringLiteral("Test - %1").arg(QFileInfo(FromNative(job.input)).fileName()),
                                     std::string(), at, this, {});
      testResult_->show();
    } else {
      // The process can end with status 0 and still leave no readable output, and the row, marked
      // done, then says so.
      table_->topLevelItem(0)->setText(2, QStringLiteral("The script wrote no output: ") + FromNative(reason));
    }
  }
  // True after any batch, also one with failures or stopped early, because the runner's plan still
  // holds all its jobs.
  ranBatch_ = !testing_;
  UpdateButtons();
  emit Done();
}

// Derives the buttons from the runner's state, so it has to be called after each change: when the
// dialog is built, after Start and after the last job.
void BatchDialog::UpdateButtons() {
  const bool running = runner_.IsRunning();
  test_->setEnabled(!running);
  run_->setEnabled(!running);
  stop_->setEnabled(running);
  command_->setEnabled(!running && ranBatch_);
}

// The finished batch, to run again without the editor.
void BatchDialog::SaveCommand() {
  // The name offered lies in the output folder as the field gives it now, while the command itself
  // takes the script and the plan of the last run.
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as Command"),
                                                    QDir(output_->text()).filePath(QStringLiteral("batch.sh")),
                                                    QStringLiteral("Shell scripts (*.sh);;All files (*)"));
  if (path.isEmpty()) return;
  std::vector<std::string> settings;
  for (const QString& setting : Settings()) settings.push_back(setting.toStdString());
  const std::string text =
      "#!/bin/sh\n" + ParallelCommand({Native(runProgram_), Native(runScript_), settings, 0}, runner_.Plan());
  QFile file(path);
  // The steps run in order and the first to fail leads to the message. A short write counts as a
  // failure, and the execute permission is added to those the file has, so the script can be
  // started by its name.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser)) {
    AskUser(this, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), QMessageBox::Ok,
            QMessageBox::Ok);
  }
}

// Closing during a batch stops it first.
void BatchDialog::reject() {
  // QDialog sends Escape and the window's close box here as well as the Close button, and ignores
  // the close when this returns with the dialog still visible.
  if (runner_.IsRunning()) {
    if (AskUser(this, QStringLiteral("The batch is running. Stop it and close?"), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) != QMessageBox::Yes)
      return;
    // Stop only signals the processes and does not wait; their ends are still handled after the
    // dialog is hidden, as long as it exists.
    runner_.Stop();
  }
  QDialog::reject();
}

}  // namespace ombrix
