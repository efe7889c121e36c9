/*
 * Holds the run state that the compiler and the handlers share, with the functions that fill and
 * clear it. A compile appends instructions at CompilePosition, each with its script line under the
 * same index, and closes with EmitProgramEnd. ResetRunState must come before that, since it
 * rewinds the compile position. The thread-local pointers start at the program's own table and
 * stacks until a thread redirects them.
 */
#include "engine/run_state.h"

#include <cstring>

#include "engine/handlers.h"
#include "engine/type_codes.h"

namespace ombrix {

Instruction InstructionTable[kInstructionCapacity];
__thread Instruction* RunningTable = InstructionTable;
uint32_t InstructionLines[kInstructionCapacity];
int32_t CompilePosition = 0;
__thread int32_t CurrentPosition = 0;
StackWord OperandStack[kOperandStackSize];
__thread StackWord* StackBase = OperandStack;
__thread StackWord* StackPointer = OperandStack;
int32_t ReturnStack[kReturnStackSize];
__thread int32_t* ReturnStackBase = ReturnStack;
__thread size_t ReturnDepth = 0;
uint32_t LineNumber = 0;
const NamedNode* ReportedMessage = nullptr;
int32_t ReportedPosition = -1;
bool RunningFlag = false;
bool ExitFlag = false;

namespace {

constexpr int32_t kProgramEndLength = 2;  // OpReturn, OpReturnJump
// Limits an overlong program to one report, however many more instructions are emitted.
bool programTooLongReported = false;

// What a failed pop hands to its handler: a FLOAT that reads 0.
__thread uint8_t zeroPayload[4];
__thread NamedNode zeroFloat;

}  // namespace

void ReportStackOverflow() { ReportError("Error: Stack overflow"); }

NamedNode* ReportStackUnderflow() {
  ReportError("Error: Stack underflow");
  // Refilled at each underflow, because the caller gets a writable node and may have changed it
  // last time.
  std::memset(zeroPayload, 0, sizeof zeroPayload);
  zeroFloat = {zeroPayload, nullptr, kFloat, 0, nullptr, nullptr, sizeof zeroPayload, false, false, nullptr};
  return &zeroFloat;
}

void EmitInstruction(Handler handler, Operand operand) {
  // With 10000 entries and 2 kept back, the last index filled here is 9997; EmitProgramEnd takes
  // 9998 and 9999 without a check.
  if (CompilePosition >= kInstructionCapacity - kProgramEndLength) {
    if (!programTooLongReported) ReportError("[%.4u] Error: Program too long", LineNumber);
    programTooLongReported = true;
    return;
  }
  InstructionLines[CompilePosition] = LineNumber;
  InstructionTable[CompilePosition++] = {handler, operand};
}

void EmitInstruction(Handler handler, NamedNode* node) {
  Operand operand;
  operand.node = node;
  EmitInstruction(handler, operand);
}

void EmitInstruction(Handler handler, int32_t index) {
  Operand operand;
  // The index may cover only part of the union, so the pointer is cleared first.
  operand.node = nullptr;
  operand.index = index;
  EmitInstruction(handler, operand);
}

void EmitProgramEnd() {
  for (Handler handler : {OpReturn, OpReturnJump}) {
    InstructionLines[CompilePosition] = LineNumber;
    InstructionTable[CompilePosition++] = {handler, {nullptr}};
  }
}

void ResetRunState() {
  CompilePosition = 0;
  CurrentPosition = 0;
  StackPointer = OperandStack;
  ReturnDepth = 0;
  programTooLongReported = false;
  ReportedMessage = nullptr;
  ReportedPosition = -1;
}

namespace {
std::vector<std::string> scriptArguments;
}  // namespace

void SetScriptArguments(std::vector<std::string> arguments) { scriptArguments = std::move(arguments); }

const std::vector<std::string>& ScriptArguments() { return scriptArguments; }

}  // namespace ombrix
