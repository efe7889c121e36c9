// The Filters menu: the scripts of the filter folders (the user's own, the
// installed examples, those added in Filter Folders...), a submenu for each
// subfolder, kept up to date as the folders change.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

class QMenu;
class QWidget;

namespace ombrix {

class Profile;

class FiltersMenu : public QObject {
  Q_OBJECT

 public:
  // `userFolder` is made when missing; `examplesFolder` may be empty or
  // missing. The added folders are read from `profile`.
  FiltersMenu(Profile& profile, QString userFolder, QString examplesFolder, QWidget* parent);

  // $XDG_DATA_HOME/ombrix/filters (default ~/.local/share).
  static QString DefaultUserFolder();
  // The examples of an installed program, beside it; empty when there are none.
  static QString InstalledExamplesFolder();

  QMenu* Menu() const { return menu_; }
  const QString& UserFolder() const { return userFolder_; }
  QStringList AddedFolders() const { return added_; }
  // Kept in the profile.
  void SetAddedFolders(const QStringList& folders);

  // Every script the menu lists, folder by folder.
  QStringList FilterPaths() const;

  // Fills the menu again from the folders; the watcher calls it after a change.
  void Rebuild();

 signals:
  void FilterChosen(const QString& path);
  void SaveAsFilterRequested();

 private:
  // Adds the scripts of `folder` to `menu`, each subfolder as a submenu; false
  // when it holds none at any depth.
  bool AddFolder(QMenu* menu, const QString& folder, int depth);
  void AskForFolders();
  void ScheduleRebuild();

  Profile& profile_;
  QString userFolder_, examplesFolder_;
  QStringList added_;
  QWidget* parent_;
  QMenu* menu_;
  QFileSystemWatcher watcher_;
  bool rebuildPending_ = false;
};

}  // namespace ombrix
