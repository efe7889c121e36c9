// The inputs of a batch given as a folder and a pattern.
#pragma once

#include <string>
#include <vector>

namespace ombrix {

// The files of `folder` (not its subfolders) whose names match the shell
// pattern `pattern` ("*.bmp"; several separated by blanks or ";"), in the
// order of their names. Case counts, as in the shell.
std::vector<std::string> FilesMatching(const std::string& folder, const std::string& pattern);

}  // namespace ombrix
