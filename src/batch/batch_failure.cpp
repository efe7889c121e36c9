/*
 * Folds what a failed run wrote into one line for the batch's report, and reads the script line
 * number off the front of such text.
 */
#include "batch/batch_failure.h"

#include <cstdlib>

namespace ombrix {

std::string BatchFailureLine(const std::string& input, const std::string& errorText, int exitStatus) {
  std::string joined;
  size_t at = 0;
  while (at < errorText.size()) {
    size_t end = errorText.find('\n', at);
    if (end == std::string::npos) end = errorText.size();
    // An empty line adds nothing and no stray separator: the lines a, empty, b become "a: b".
    if (end > at) joined += (joined.empty() ? "" : ": ") + errorText.substr(at, end - at);
    at = end + 1;
  }
  if (joined.empty())
    joined = exitStatus > 128 ? "ended by signal " + std::to_string(exitStatus - 128)
                              : "failed with exit status " + std::to_string(exitStatus);
  return input + ": " + joined;
}

unsigned BatchFailureScriptLine(const std::string& errorText, const std::string& script) {
  const std::string prefix = script + ":";
  if (errorText.compare(0, prefix.size(), prefix) != 0) return 0;
  char* end = nullptr;
  const unsigned long line = std::strtoul(errorText.c_str() + prefix.size(), &end, 10);
  // The number counts when a colon follows it directly: "s:12: bad" gives 12, "s: bad" gives 0.
  return end && *end == ':' ? static_cast<unsigned>(line) : 0;
}

}  // namespace ombrix
