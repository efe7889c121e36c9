/*
 * Converts a script to run text in its own local buffer, runs it and returns the ending message.
 */
#include "bench_support.h"

#include <string>
#include "script/run_text.h"
#include "run/run_script.h"

namespace ombrix::bench {

std::string RunOnce(const std::string& script) {
  std::string text = ToRunText(script);
  std::string message;
  RunScript(text.data(), &message);
  return message;
}

}  // namespace ombrix::bench
