/*
 * Turns backslashes into forward slashes in a copy, leaving the argument untouched.
 */
#include "image/script_path.h"

#include <algorithm>

namespace ombrix {

std::string ToNativePath(const std::string& scriptPath) {
  std::string path = scriptPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace ombrix
