// Execute > Batch...: a script (the open one or a filter) over many files, a
// folder with a pattern or a list, into an output folder under names made by
// a pattern; a test on the first file before anything is written, the files
// and their state as they run, Stop, and the finished batch as a shell
// command.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>

#include "app/batch_runner.h"
#include "app/parameter_values.h"
#include "platform/qt/result_window.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace ombrix {

class BatchDialog : public QDialog {
  Q_OBJECT

 public:
  // `openScript` gives the open script's file, saved (empty when the user
  // would not save it); `filters` are the scripts of the Filters menu.
  BatchDialog(QString runProgram, std::function<QString()> openScript, const QStringList& filters,
              ParameterValues& parameters, QWidget* parent = nullptr);
  ~BatchDialog() override;

  // The scripts of the Filters menu as they are now; the choice stays.
  void SetFilters(const QStringList& filters);

  BatchRunner& Runner() { return runner_; }
  ResultWindow* TestResult() const { return testResult_; }

  // The inputs as the dialog gives them now.
  QStringList Inputs() const;

  void TestFirstFile();
  void RunBatch();
  void SaveCommand();

 signals:
  // A failure's line was double-clicked.
  void LineActivated(const QString& script, unsigned line);
  // The test run or the batch has ended.
  void Done();

 protected:
  void reject() override;

 private:
  QString ChosenScript();
  bool ChooseParameters();
  QStringList Settings() const;
  void Launch(BatchPlan plan, bool test);
  void ShowJob(int job);
  void OnAllFinished();
  void UpdateButtons();

  QString runProgram_;
  std::function<QString()> openScript_;
  ParameterValues& parameters_;
  QComboBox* script_;
  QRadioButton* byFolder_;
  QLineEdit* folder_;
  QLineEdit* pattern_;
  QListWidget* files_;
  QLineEdit* output_;
  QLineEdit* names_;
  QTreeWidget* table_;
  QProgressBar* progress_;
  QPushButton *test_, *run_, *stop_, *command_;
  BatchRunner runner_;
  bool testing_ = false, ranBatch_ = false;
  QString runScript_;
  ParameterMap values_;
  QTemporaryDir scratch_;
  QPointer<ResultWindow> testResult_;
};

}  // namespace ombrix
