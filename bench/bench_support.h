// Compiling and running scripts inside a benchmark, without a window system.
#pragma once

#include <string>

namespace ombrix::bench {

// Runs `script` (lines separated by "\n") once and returns the message that
// ended it.
std::string RunOnce(const std::string& script);

}  // namespace ombrix::bench
