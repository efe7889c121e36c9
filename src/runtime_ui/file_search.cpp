/*
 * Lists a folder once and then hands out its matching names one call at a time. Start splits the
 * pattern into folder and name parts, collects and sorts every match, and returns the first
 * through Next, which moves next_ along the stored list. Files that appear in the folder between
 * two Next calls are therefore not seen until another Start.
 */
#include "runtime_ui/file_search.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>

#include "engine/type_codes.h"
#include "image/script_path.h"

namespace ombrix {

namespace {

// Limits only the folder text put before each result; Start still opens the folder by its whole
// name.
constexpr size_t kMaxPrefix = 251;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// For "*ab" and "aab" the star first takes nothing, "a" matches and "b" fails on the second "a";
// the star then takes one character and "ab" matches the rest.
bool WildcardMatch(const char* pattern, const char* name) {
  // Iterative with one backtrack point: linear in practice, never exponential.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return !*pattern;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// "." and ".." first, then by name without case, then byte by byte.
bool EntryOrder(const std::string& a, const std::string& b) {
  if (IsDotEntry(a) != IsDotEntry(b)) return IsDotEntry(a);
  const auto lowerLess = [](char x, char y) {
    return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
  };
  // Names that differ only in case are equal both ways round and reach the last line, which puts
  // "B.txt" before "b.txt", so the order does not depend on how the folder was read.
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess)) return false;
  return a < b;
}

}  // namespace

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  return pattern == "*.*" || WildcardMatch(pattern.c_str(), name.c_str());
}

std::string FileSearch::Start(const std::string& pattern, const std::function<bool()>& stopRequested) {
  constexpr size_t kEntriesBetweenStopChecks = 256;
  // "in/a*.bmp" gives the folder "in/" and the name pattern "a*.bmp". The separator stays with the
  // folder, so Next can simply join prefix and name.
  const size_t cut = pattern.find_last_of("/\\:");
  const std::string folderPart = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  const std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  prefix_ = folderPart.substr(0, kMaxPrefix);
  entries_.clear();
  next_ = 0;

  const std::string folder = folderPart.empty() ? "." : ToNativePath(folderPart);
  bool stopped = false;
  if (DIR* dir = opendir(folder.c_str())) {
    for (size_t read = 0; const dirent* entry = readdir(dir); ++read) {
      // Entry 0 is checked too, so a stop that is already pending ends the search before anything
      // is collected.
      if (read % kEntriesBetweenStopChecks == 0 && stopRequested && stopRequested()) {
        stopped = true;
        break;
      }
      if (MatchesPattern(namePattern, entry->d_name)) entries_.emplace_back(entry->d_name);
    }
    closedir(dir);
  }
  // A partial list is dropped, so a stopped search looks the same as one without matches.
  if (stopped) entries_.clear();
  std::sort(entries_.begin(), entries_.end(), EntryOrder);
  return Next();
}

std::string FileSearch::Next() {
  if (next_ >= entries_.size()) {
    entries_.clear();
    next_ = 0;
    return {};
  }
  return prefix_ + entries_[next_++];
}

}  // namespace ombrix
