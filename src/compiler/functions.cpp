// FUNCTION, RETURN, EXIT, calls, and the linking of calls to their FUNCTIONs
// after the last line.
#include "compiler/functions.h"

#include <cstring>
#include <string>

#include "compiler/expressions.h"
#include "compiler/line_messages.h"
#include "engine/handlers.h"
#include "engine/run_state.h"

namespace ombrix {

namespace {

// Appends the code around a call's arguments (`compileArguments` appends
// theirs). A call used as a statement drops what the FUNCTION returned.
template <typename CompileArguments>
void EmitCall(const std::string& name, CompileArguments compileArguments, bool discardResult) {
  const int32_t pushAt = CompilePosition;
  EmitInstruction(OpPushReturnIndex, 0);
  compileArguments();
  AddNode(CallList, CompilePosition, nullptr, 0, "%s", name.c_str());
  EmitInstruction(OpCall, 0);
  if (pushAt < kInstructionCapacity) InstructionTable[pushAt].operand.index = CompilePosition;
  if (discardResult) EmitInstruction(OpDropResults);
}

}  // namespace

std::string CallName(const char* text) {
  const size_t length = std::strcspn(text, "(");
  const std::string upToBracket(text, length);
  return upToBracket.substr(0, upToBracket.find(' '));
}

void CompileFunction(char* text) {
  AddNode(FunctionList, CompilePosition, nullptr, 0, "%s", CallName(text).c_str());
  if (!std::strchr(text, '(')) return;
  for (char* at = text + std::strlen(text) - 1; at > text; --at) {
    if (*at != '(' && *at != ',') continue;
    NamedNode* parameter = ResolveVariable(at + 1);
    if (!parameter) {
      ReportError("[%.4u] Error: Var not found '%s'", LineNumber, at);
      continue;
    }
    EmitInstruction(OpAssign, parameter);
  }
}

void CompileReturn(char* text) {
  EmitInstruction(OpReturn);
  CompileExpression(text);
  EmitInstruction(OpReturnJump);
}

void CompileExit() { EmitInstruction(OpExit); }

void CompileCallStatement(char* line) {
  char* bracket = std::strchr(line, '(');
  if (!bracket) {
    ReportAtLine(LineNumber, "Error valuating %s", line);
    return;
  }
  // The arguments compile as one bracketed group, trailing text included.
  EmitCall(CallName(line), [bracket] { CompileExpression(bracket); }, true);
}

void CompileCall(const char* name, const char* nameEnd, char*& cursor, bool hasArguments) {
  const std::string callName = CallName(std::string(name, nameEnd).c_str());
  EmitCall(
      callName,
      [&] {
        if (hasArguments) {
          cursor = const_cast<char*>(nameEnd) + 1;
          CompileFormula(cursor);
        } else {
          cursor = const_cast<char*>(nameEnd) - 1;
        }
      },
      false);
}

void LinkCalls() {
  while (NamedNode* function = FunctionList) {
    while (NamedNode* call = FindNode(CallList, 0, "%s", function->name)) {
      InstructionTable[call->key].operand.index = function->key;
      RemoveNode(CallList, 0, "%s", function->name);
    }
    RemoveHead(FunctionList);
  }
  if (!CallList) return;
  // The line of the call; a call the full table could not take has none stored.
  const int32_t at = CallList->key;
  ReportError("[%.4u] Error: Function not found '%s'", at < CompilePosition ? InstructionLines[at] : LineNumber,
              CallList->name);
}

}  // namespace ombrix
