// The variables of a stopped run: a list with a filter field, names in
// alphabetical order, an array's elements under it, colours with their
// members, images with size, bit count, Res and alpha. A double-click on an
// image opens its preview.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ombrix {

class VariablesPane : public QWidget {
  Q_OBJECT

 public:
  explicit VariablesPane(QWidget* parent = nullptr);

  // Lists the run's variables as they are now, values that changed since
  // the last stop in bold.
  void ShowRunVariables();
  // A new run: its first stop has nothing to compare with.
  void ForgetValues();
  // The run goes on: the list stays for reading but no longer reaches the
  // run's values.
  void Detach();

  QTreeWidget* Tree() const { return tree_; }
  QLineEdit* Filter() const { return filter_; }

 private:
  void ApplyFilter();
  void MarkChanges();
  void OpenPreview(QTreeWidgetItem* item);

  QLineEdit* filter_;
  QTreeWidget* tree_;
  bool attached_ = false;
  QHash<QString, QString> shown_;  // entry path -> value at the last stop
};

}  // namespace ombrix
