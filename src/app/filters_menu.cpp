/*
 * Builds the Filters menu from script folders on disk and keeps it in step with them. Rebuild
 * empties the menu and fills it again through AddFolder, which goes down the subfolders and puts
 * each folder and script it lists under the file watcher. A change seen by the watcher leads back
 * to Rebuild by way of ScheduleRebuild. The added folders live in both `added_` and the profile,
 * and SetAddedFolders changes the two together before it rebuilds.
 */
#include "app/filters_menu.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "app/filter_label.h"
#include "app/profile.h"

namespace ombrix {

namespace {

const QString kFiltersSection = QStringLiteral("Filters");
// Numbered from 1 without gaps, because the constructor stops reading at the first key with no
// value.
const QString kFolderKey = QStringLiteral("Folder%1");
// Links could make a folder its own subfolder.
constexpr int kDeepestSubfolder = 8;

}  // namespace

FiltersMenu::FiltersMenu(Profile& profile, QString userFolder, QString examplesFolder, QWidget* parent)
    : QObject(parent),
      profile_(profile),
      userFolder_(std::move(userFolder)),
      examplesFolder_(std::move(examplesFolder)),
      parent_(parent),
      menu_(new QMenu(QStringLiteral("Fi&lters"), parent)) {
  QDir().mkpath(userFolder_);
  for (int i = 1;; ++i) {
    const QString folder = profile_.Value(kFiltersSection, kFolderKey.arg(i));
    if (folder.isEmpty()) break;
    added_ << folder;
  }
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FiltersMenu::ScheduleRebuild);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FiltersMenu::ScheduleRebuild);
  Rebuild();
}

QString FiltersMenu::DefaultUserFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ombrix/filters");
}

// Empty when the folder is not there; given an empty examples folder, Rebuild leaves out the
// Examples submenu.
QString FiltersMenu::InstalledExamplesFolder() {
  const QString folder =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" OMBRIX_EXAMPLES_FROM_PROGRAM));
  return QFileInfo(folder).isDir() ? folder : QString();
}

void FiltersMenu::SetAddedFolders(const QStringList& folders) {
  // Clears the old keys while `added_` still has the old count. Going from three folders to one
  // removes Folder1 to Folder3 and writes Folder1; otherwise Folder2 and Folder3 would come back
  // at the next start.
  for (int i = 1; i <= added_.size(); ++i) profile_.RemoveValue(kFiltersSection, kFolderKey.arg(i));
  added_.clear();
  for (const QString& folder : folders)
    if (!folder.isEmpty() && !added_.contains(folder)) added_ << folder;
  for (int i = 0; i < added_.size(); ++i) profile_.SetValue(kFiltersSection, kFolderKey.arg(i + 1), added_[i]);
  profile_.Save();
  Rebuild();
}

// Several changes at once (a copy of many files) give one rebuild.
void FiltersMenu::ScheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so that a change reported from here on can schedule another.
    rebuildPending_ = false;
    Rebuild();
  });
}

// Refills the same QMenu object, so pointers to the top menu stay good, but the actions made
// directly in it are deleted and must not be kept across a rebuild.
void FiltersMenu::Rebuild() {
  // The watch list starts afresh, so folders no longer shown stop causing rebuilds. The emptiness
  // tests are there because removePaths warns when given an empty list.
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  menu_->clear();
  // Must come before AddFolder, which neither lists nor watches a folder that does not exist.
  QDir().mkpath(userFolder_);  // it may have gone since
  if (!AddFolder(menu_, userFolder_, 0)) {
    QAction* none = menu_->addAction(QStringLiteral("(No filters of your own yet)"));
    none->setEnabled(false);
  }
  const auto submenu = [this](const QString& title, const QString& folder) {
    auto* sub = new QMenu(title, menu_);
    sub->setToolTip(folder);
    // Starts at depth 1, as these folders are submenus already: seven levels fit below them,
    // against eight below the user's folder.
    if (AddFolder(sub, folder, 1)) menu_->addMenu(sub);
    else delete sub;
  };
  menu_->addSeparator();  // collapses when no other folder follows
  if (!examplesFolder_.isEmpty()) submenu(QStringLiteral("Examples"), examplesFolder_);
  for (const QString& folder : added_) submenu(QDir(folder).dirName(), folder);
  menu_->addSeparator();
  connect(menu_->addAction(QStringLiteral("Save as &Filter...")), &QAction::triggered, this,
          &FiltersMenu::SaveAsFilterRequested);
  connect(menu_->addAction(QStringLiteral("Filter F&olders...")), &QAction::triggered, this,
          &FiltersMenu::AskForFolders);
}

// Scripts in menu order, a folder's subfolders before its own files. Only script actions carry
// data, so separators, the commands and the "no filters" line drop out.
QStringList FiltersMenu::FilterPaths() const {
  QStringList paths;
  const std::function<void(const QMenu*)> collect = [&](const QMenu* menu) {
    for (const QAction* action : menu->actions()) {
      if (action->menu()) collect(action->menu());
      else if (!action->data().toString().isEmpty()) paths << action->data().toString();
    }
  };
  collect(menu_);
  return paths;
}

// Returns whether the folder, or a subfolder within the depth limit, holds a script. The caller
// drops the submenu when it is false, so no empty submenus appear.
bool FiltersMenu::AddFolder(QMenu* menu, const QString& folder, int depth) {
  const QDir dir(folder);
  if (!dir.exists() || depth > kDeepestSubfolder) return false;
  // Watched before anything is found in it: a folder without scripts has no submenu, yet the first
  // script put there must still bring a rebuild.
  watcher_.addPath(folder);
  menu->setToolTipsVisible(true);
  bool any = false;
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* submenu = new QMenu(sub.fileName(), menu);
    if (AddFolder(submenu, sub.filePath(), depth + 1)) {
      menu->addMenu(submenu);
      any = true;
    } else {
      delete submenu;
    }
  }
  const QStringList scripts = {QStringLiteral("*.bas"), QStringLiteral("*.BAS"), QStringLiteral("*.Bas")};
  for (const QFileInfo& file : dir.entryInfoList(scripts, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    const FilterLabel label = FilterLabelOfFile(file.filePath());
    QAction* action = menu->addAction(label.label);
    action->setToolTip(label.toolTip.isEmpty() ? file.fileName() : label.toolTip);
    action->setStatusTip(file.filePath());
    // FilterPaths recognises a script by this value, so other actions in the menu must leave their
    // data empty.
    action->setData(file.filePath());
    // The path is captured by value, since `file` is gone by the time the action is triggered.
    connect(action, &QAction::triggered, this, [this, path = file.filePath()] { emit FilterChosen(path); });
    watcher_.addPath(file.filePath());
    any = true;
  }
  return any;
}

// Settings for the folders beyond the user's own and the examples.
void FiltersMenu::AskForFolders() {
  QDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("Filter Folders"));
  auto* list = new QListWidget(&dialog);
  list->addItems(added_);
  auto* add = new QPushButton(QStringLiteral("&Add..."), &dialog);
  auto* remove = new QPushButton(QStringLiteral("&Remove"), &dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(add, &QPushButton::clicked, &dialog, [&] {
    const QString folder = QFileDialog::getExistingDirectory(&dialog, QStringLiteral("Add a Filter Folder"));
    if (!folder.isEmpty() && list->findItems(folder, Qt::MatchExactly).isEmpty()) list->addItem(folder);
  });
  // Deleting an item also takes it out of the list, and with no current item this deletes null,
  // which does nothing.
  connect(remove, &QPushButton::clicked, &dialog, [list] { delete list->currentItem(); });
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* side = new QVBoxLayout;
  side->addWidget(add);
  side->addWidget(remove);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Your own filters are in %1; the menu also shows these folders:")
                                   .arg(QDir::toNativeSeparators(userFolder_))));
  layout->addLayout(row);
  layout->addWidget(buttons);
  // The buttons above change only the list in the dialog, so Cancel leaves `added_` and the
  // profile as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  QStringList folders;
  for (int i = 0; i < list->count(); ++i) folders << list->item(i)->text();
  SetAddedFolders(folders);
}

}  // namespace ombrix
