/*
 * Lists the regular files of one folder whose names match at least one of several shell patterns,
 * sorted by path.
 */
#include "batch/input_files.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace ombrix {

std::vector<std::string> FilesMatching(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> patterns;
  std::string spaced = pattern;
  std::replace(spaced.begin(), spaced.end(), ';', ' ');
  std::istringstream words(spaced);
  for (std::string word; words >> word;) patterns.push_back(word);
  std::vector<std::string> files;
  std::error_code error;
  // A folder that cannot be opened sets error and yields no entries, so the caller gets an empty
  // list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored)) continue;
    const std::string name = entry.path().filename().string();
    for (const std::string& p : patterns)
      if (fnmatch(p.c_str(), name.c_str(), FNM_PERIOD) == 0) {
        files.push_back(entry.path().string());
        // Without this a file fitting two patterns, as a.bmp does "*.bmp a*", would be listed
        // twice.
        break;
      }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace ombrix
