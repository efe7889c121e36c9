// Compiling and running scripts inside a benchmark, without a window system.
#pragma once

#include <string>

namespace ombrix::bench {

// Runs `script` (lines separated by "\n") once and returns the message that
// ended it.
std::string RunOnce(const std::string& script);

// The arithmetic FOR loop the dispatch figures are taken on, `passes` times.
inline std::string ArithmeticLoop(int passes) {
  return "float i, a, b\n"
         "For i=1 to " + std::to_string(passes) + "\n"
         "  a = a + i * 2\n"
         "  b = (a - i) / 3\n"
         "Next i\n";
}

}  // namespace ombrix::bench
