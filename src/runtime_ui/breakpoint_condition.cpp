#include "runtime_ui/breakpoint_condition.h"

#include <cstdio>
#include <vector>

#include "compiler/expressions.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/values.h"

namespace ombrix {

namespace {

// Takes the messages reported since `before` off ErrorList; the newest one's
// text, or empty when there were none.
std::string TakeMessagesSince(const NamedNode* before) {
  std::string newest;
  if (ErrorList != before && ErrorList->name) newest = ErrorList->name;
  while (ErrorList && ErrorList != before) RemoveHead(ErrorList);
  return newest;
}

}  // namespace

bool BreakpointCondition::Compile(unsigned line) {
  compiled_ = true;
  compileError_.clear();
  const NamedNode* const errorsBefore = ErrorList;
  const uint32_t lineBefore = LineNumber;
  const int32_t valuesBefore = ValueCount;
  LineNumber = line;
  ValueCount = 0;
  start_ = CompilePosition;
  std::vector<char> text(text_.begin(), text_.end());
  text.push_back('\0');
  CompileExpression(text.data());
  end_ = CompilePosition;
  compileError_ = TakeMessagesSince(errorsBefore);
  // A name that is no variable compiles as the call of a FUNCTION, which a
  // condition cannot make; as the compiler's own, the message names the line.
  char message[300];
  if (compileError_.empty() && CallList) {
    std::snprintf(message, sizeof message, "[%.4u] Error: Function not found '%s'", line,
                  CallList->name ? CallList->name : "");
    compileError_ = message;
  }
  ClearList(CallList);
  if (compileError_.empty() && ValueCount != 1) {
    std::snprintf(message, sizeof message, "[%.4u] Error: Parameter number error '%s'", line, text_.c_str());
    compileError_ = message;
  }
  LineNumber = lineBefore;
  ValueCount = valuesBefore;
  return compileError_.empty();
}

bool BreakpointCondition::Holds(unsigned line, std::string& error) {
  if (!compiled_) Compile(line);
  if (!compileError_.empty()) {
    error = compileError_;
    return true;
  }
  const NamedNode* const errorsBefore = ErrorList;
  const int32_t positionBefore = CurrentPosition;
  StackWord* const stackBefore = StackPointer;
  for (int32_t position = start_; position < end_ && ErrorList == errorsBefore; ++position) {
    CurrentPosition = position;
    InstructionTable[position].handler();
  }
  double value = 0;
  if (ErrorList == errorsBefore) value = PopNumber();
  error = TakeMessagesSince(errorsBefore);
  CurrentPosition = positionBefore;
  StackPointer = stackBefore;
  return !error.empty() || value != 0;
}

}  // namespace ombrix
