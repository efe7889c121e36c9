// The values given to a script's parameters from the editor, remembered in
// the profile for each script file and offered the next time.
#pragma once

#include <QHash>
#include <QMap>
#include <QString>

namespace ombrix {

class Profile;

// Parameter name -> value, as a user types it.
using ParameterMap = QMap<QString, QString>;

class ParameterValues {
 public:
  explicit ParameterValues(Profile& profile);

  // The values last given for the script at `path` (empty for none).
  ParameterMap Of(const QString& path) const;
  // Remembered for the session, and in the profile when `path` names a file.
  void Set(const QString& path, const ParameterMap& values);

 private:
  Profile& profile_;
  QHash<QString, ParameterMap> session_;
};

}  // namespace ombrix
