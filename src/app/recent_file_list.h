// The most-recently-used file list of the File menu, kept in the profile
// under "Recent File List" as File1 to File8.
#pragma once

#include <QStringList>

namespace ombrix {

class Profile;

class RecentFileList {
 public:
  explicit RecentFileList(int size) : size_(size) {}

  void Read(const Profile& profile);
  void Write(Profile& profile) const;

  // Puts `path` at the top, removing an older entry of it and the entries
  // past the list's size.
  void Add(const QString& path);
  void Remove(int index);

  const QStringList& Files() const { return files_; }

  // "&1 name": the entry's number and its name shortened to `width`
  // characters, without the folder when it is `currentFolder`.
  QString MenuText(int index, int width, const QString& currentFolder) const;

 private:
  int size_;
  QStringList files_;
};

// The path shortened to `width` characters as "/.../folder/name", keeping as
// many of the last folders as fit; the bare name when not even one fits.
QString AbbreviatePath(const QString& path, int width);

}  // namespace ombrix
