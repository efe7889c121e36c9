// The arguments a script gets when it is run from the editor, remembered in
// the profile for each script file: ClArg[0] is the script's own path, the
// rest are the ones set with Execute > Arguments.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ombrix {

class Profile;

class RunArguments {
 public:
  explicit RunArguments(Profile& profile);

  // The arguments of the script at `path` (empty for an untitled script).
  QStringList Of(const QString& path) const;
  // Remembered for the session, and in the profile when `path` names a file.
  void Set(const QString& path, const QStringList& arguments);
  // For this session only: the ones the editor was started with.
  void SetForSession(const QString& path, const QStringList& arguments);

  // ClArg of a run of the script at `path`.
  std::vector<std::string> ClArg(const QString& path) const;

 private:
  Profile& profile_;
  QHash<QString, QStringList> session_;
};

// Arguments as one line, quoted with double quotes where they hold blanks or
// quotes (a quote inside them written as three), and back.
QString JoinArguments(const QStringList& arguments);
QStringList SplitArguments(const QString& line);

// Execute > Arguments: asks for the arguments of the script titled `title`,
// showing `current`; nothing when the dialog is cancelled.
std::optional<QStringList> AskArguments(QWidget* parent, const QString& title, const QStringList& current);

}  // namespace ombrix
