// The values given to a script's parameters from the editor, remembered in
// the profile for each script file and offered the next time.
#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <string>
#include <vector>

#include "compiler/parameters.h"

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
  // Whether values were given for the script at `path` in this session.
  bool GivenThisSession(const QString& path) const { return session_.contains(path); }

 private:
  Profile& profile_;
  QHash<QString, ParameterMap> session_;
};

// Those of `values` that fit the parameters they name.
ParameterMap ValuesThatFit(const std::vector<ScriptParameter>& parameters, const ParameterMap& values);

// Gives `values` to the compilations that follow, as script text.
void GiveParameterValues(const ParameterMap& values);

}  // namespace ombrix
