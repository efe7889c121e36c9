// The one run state of the process: instruction table, operand stack, return
// stack, positions and flags, shared by the compiler and every handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/named_list.h"

namespace ombrix {

using Handler = void (*)();

union Operand {
  NamedNode* node;  // variable, constant, temporary or alias
  int32_t index;    // jump target - 1, call target, return index or line number
};

struct Instruction {
  Handler handler;
  Operand operand;
};

constexpr int32_t kInstructionCapacity = 10000;
constexpr size_t kOperandStackSize = 1000;
constexpr size_t kReturnStackSize = 1000;

// What handlers work on is the calling thread's: the passes of a loop that
// runs on several threads (parallel_loops.h) each have their own copy of the
// table, stacks, position and messages. Every other thread sees the
// program's own, which the compiler fills and the run starts with.
extern Instruction InstructionTable[kInstructionCapacity];
// The table the thread executes: InstructionTable, or a pass's copy whose
// operands name the pass's own variables.
extern __thread Instruction* RunningTable;
// The script line being compiled when each instruction was emitted.
extern uint32_t InstructionLines[kInstructionCapacity];
extern int32_t CompilePosition;
extern __thread int32_t CurrentPosition;

// Operand-stack words are node references (even addresses) or return indices
// of pending calls, stored as index * 2 + 1 so that the two can be told apart.
using StackWord = uintptr_t;
extern StackWord OperandStack[kOperandStackSize];
// The thread's stack: OperandStack, or a pass's own of the same size.
extern __thread StackWord* StackBase;
extern __thread StackWord* StackPointer;

// Return indices taken off the operand stack by OpReturn and waiting for their
// OpReturnJump; one per RETURN under way.
extern int32_t ReturnStack[kReturnStackSize];
extern __thread int32_t* ReturnStackBase;
extern __thread size_t ReturnDepth;

// Number of the script line being compiled (0 before the first); compile
// messages that begin with "[%.4u]" take it.
extern uint32_t LineNumber;

// The message an instruction reported last and that instruction's index, so
// that the message that ends a run can name its script line; none (null, -1)
// at the start of a run.
extern const NamedNode* ReportedMessage;
extern int32_t ReportedPosition;

extern bool RunningFlag;
extern bool ExitFlag;

inline bool IsReturnIndex(StackWord word) { return word & 1; }
inline StackWord ReturnIndexWord(int32_t index) {
  return (static_cast<StackWord>(static_cast<uint32_t>(index)) << 1) | 1;
}
inline int32_t ReturnIndexOf(StackWord word) { return static_cast<int32_t>(word >> 1); }

inline NamedNode* NodeOf(StackWord word) { return reinterpret_cast<NamedNode*>(word); }

inline Operand& CurrentOperand() { return RunningTable[CurrentPosition].operand; }

void ReportStackOverflow();
NamedNode* ReportStackUnderflow();

inline void PushWord(StackWord word) {
  StackWord* top = StackPointer;
  if (top == StackBase + kOperandStackSize) {
    ReportStackOverflow();
    return;
  }
  *top = word;
  StackPointer = top + 1;
}

inline void PushNode(NamedNode* node) { PushWord(reinterpret_cast<StackWord>(node)); }

// Pops a value; an empty stack or a return index on top reports
// "Error: Stack underflow" and yields a zero FLOAT, leaving the stack as it is.
inline NamedNode* PopNode() {
  StackWord* top = StackPointer;
  if (top == StackBase || IsReturnIndex(top[-1])) return ReportStackUnderflow();
  StackPointer = top - 1;
  return NodeOf(top[-1]);
}

// Whether the two top words are values, so that an operator may read them in
// place and write its result over the left one; otherwise its ordinary pops
// report the underflow.
inline bool HoldsTwoValues(const StackWord* top) {
  return top - StackBase >= 2 && !IsReturnIndex(top[-1] | top[-2]);
}

// The slot above the newest return index at or below `top` (the base when
// there is none): the values of the innermost call start there.
inline StackWord* ValuesBaseBelow(StackWord* top) {
  while (top > StackBase && !IsReturnIndex(top[-1])) --top;
  return top;
}

inline StackWord* ValuesBase() { return ValuesBaseBelow(StackPointer); }

// Appends an instruction at the compile position. When the table is full the
// line being compiled reports "Program too long" and nothing is stored; the last
// two entries are kept for the program's implicit end.
void EmitInstruction(Handler handler, Operand operand);
void EmitInstruction(Handler handler, NamedNode* node = nullptr);
void EmitInstruction(Handler handler, int32_t index);

// Appends the implicit end, which always fits.
void EmitProgramEnd();

// The command-line arguments scripts see as ClArg (first = element 0) and ClNum.
void SetScriptArguments(std::vector<std::string> arguments);
const std::vector<std::string>& ScriptArguments();

// Resets positions, stacks and the "Program too long" mark for a new run.
void ResetRunState();

}  // namespace ombrix
