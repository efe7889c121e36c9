// A breakpoint's condition: an expression of the script's own language,
// compiled during the run against the script's variables and computed where
// the run is stopped, without disturbing it.
#pragma once

#include <cstdint>
#include <string>

namespace ombrix {

class BreakpointCondition {
 public:
  explicit BreakpointCondition(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

  // True when the run should stop: the condition holds, or it cannot be
  // compiled or computed, in which case `error` says why. Compiled the first
  // time it is asked in a run, after the program's last instruction, with
  // `line` as its line for the compiler's messages.
  bool Holds(unsigned line, std::string& error);

  // Forgets the compiled code, which the next run does not have.
  void Reset() { compiled_ = false; }

 private:
  bool Compile(unsigned line);

  std::string text_;
  bool compiled_ = false;
  std::string compileError_;
  int32_t start_ = 0, end_ = 0;
};

}  // namespace ombrix
