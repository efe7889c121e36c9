/*
 * Holds an initialisation file in memory as ordered sections of ordered entries. The constructor
 * parses it once, lookups and changes work on the vectors, and nothing reaches the disk until Save
 * writes the whole text anew. Blank lines, comments and other lines that are neither heading nor
 * entry are not kept.
 */
#include "app/profile.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/atomic_file.h"

namespace ombrix {

namespace {

// Section and key names compare without regard to case, as in every
// initialisation file.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

Profile::Profile(QString path) : path_(std::move(path)) {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  Section* section = nullptr;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      sections_.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
      // The pointer is taken again after each push_back, which may move the sections.
      section = &sections_.back();
    } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); section && equals > 0) {
      // The first "=" divides the line, so a=b=c gives the key a and the value b=c. Spaces around
      // either part are lost. Entries before the first heading, or with nothing before "=", are
      // skipped.
      section->entries.emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
  }
}

QString Profile::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/ombrix.ini");
}

const Profile::Section* Profile::FindSection(const QString& name) const {
  // When a heading or key occurs twice, the first one counts, for reading and for changing.
  for (const Section& section : sections_)
    if (SameName(section.name, name)) return &section;
  return nullptr;
}

Profile::Section* Profile::FindSection(const QString& name) {
  // The cast is sound because this overload runs on a Profile that is not const.
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

QString Profile::Value(const QString& section, const QString& key) const {
  if (const Section* found = FindSection(section))
    for (const auto& [name, value] : found->entries)
      if (SameName(name, key)) return value;
  // An absent key and an empty value look the same to the caller.
  return QString();
}

bool Profile::SetValue(const QString& section, const QString& key, const QString& value) {
  // A line break would make the rest of the value a line of its own at the next load.
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) return false;
  Section* found = FindSection(section);
  if (!found) {
    sections_.push_back({section, {}});
    found = &sections_.back();
  }
  for (auto& [name, old] : found->entries) {
    if (SameName(name, key)) {
      // The entry keeps its place and the spelling of its key.
      old = value;
      return true;
    }
  }
  found->entries.emplace_back(key, value);
  return true;
}

void Profile::RemoveValue(const QString& section, const QString& key) {
  Section* found = FindSection(section);
  if (!found) return;
  auto& entries = found->entries;
  // Duplicates go too; otherwise removing the first would bring the next one to light.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const auto& entry) { return SameName(entry.first, key); }),
                entries.end());
}

bool Profile::Save() const {
  QString text;
  for (const Section& section : sections_) {
    // A section emptied by RemoveValue disappears from the file.
    if (section.entries.empty()) continue;
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
    for (const auto& [key, value] : section.entries) text += key + QLatin1Char('=') + value + QLatin1Char('\n');
  }
  // On a first save the configuration folder may not exist yet.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QString error;
  return WriteFileAtomically(path_, text.toUtf8(), error);
}

}  // namespace ombrix
