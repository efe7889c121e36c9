// The folder search behind FILEFIND: one search at a time, for the process.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ombrix {

// Wildcard match of a name: "*" any run, "?" one character, letters compared
// without case; "*.*" matches every name.
bool MatchesPattern(const std::string& pattern, const std::string& name);

class FileSearch {
 public:
  // Starts a new search; the first result, or empty when nothing matches.
  // `stopRequested` is asked as the folder is read, however large it is;
  // once it says yes the search ends with nothing found.
  std::string Start(const std::string& pattern, const std::function<bool()>& stopRequested = {});
  // The next result, or empty once the search has ended (it then stays ended);
  // whole, however long.
  std::string Next();

 private:
  std::string prefix_;
  std::vector<std::string> entries_;
  size_t next_ = 0;
};

}  // namespace ombrix
