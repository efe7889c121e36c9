// File names as scripts write them.
#pragma once

#include <string>

namespace ombrix {

// Script paths may use "\" as well as "/" between folders.
std::string ToNativePath(const std::string& scriptPath);

}  // namespace ombrix
