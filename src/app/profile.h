// The profile: ombrix.ini in the user's configuration folder, an
// initialisation file of [Section] headings and Key=Value lines.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace ombrix {

class Profile {
 public:
  // Loads the file at `path`; a missing or unreadable file gives an empty
  // profile.
  explicit Profile(QString path);

  // ombrix.ini in $XDG_CONFIG_HOME (default ~/.config).
  static QString DefaultPath();

  const QString& Path() const { return path_; }

  QString Value(const QString& section, const QString& key) const;
  // Values that hold a line break cannot be stored and are refused.
  bool SetValue(const QString& section, const QString& key, const QString& value);
  void RemoveValue(const QString& section, const QString& key);

  // Writes the whole profile through a temporary file; false when it cannot.
  bool Save() const;

 private:
  struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> entries;
  };

  const Section* FindSection(const QString& name) const;
  Section* FindSection(const QString& name);

  QString path_;
  std::vector<Section> sections_;
};

}  // namespace ombrix
