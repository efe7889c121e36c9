// The step table: what the executor dispatches on, one entry per entry of
// InstructionTable, built after compilation.
//
// InstructionTable stays the program: the compiler fills it, the 10000 limit
// counts it, jumps index it and OpSelectElement patches its operands. A step
// entry only says how to run the instructions from its index: by the handler
// of the one instruction there (a plain step), or as one fused step standing
// for a sequence (P = OpPushOperand):
//
//   Push            P                      in line
//   Assign          OpAssign               in line, for AssignQuickly's pairs
//   PushAssign      P OpAssign
//   Jump..          the three jumps        in line
//   ForNext         P P OpAdd P OpLessEqual OpJumpIfTrue   (NEXT)
//   GetPixelAssign  P P P OpGetPixel OpAssign
//   GetPixelAt      P P P op P P op OpGetPixel OpAssign    (computed coordinates)
//   GetPixelAtMod   the same with two MODs
//   GetPixelAtX     P P P op P OpGetPixel OpAssign         (x computed)
//   GetPixelAtY     P P P P op OpGetPixel OpAssign         (y computed)
//   SetPixel        P P P P OpSetPixel
//   and, for every operator of kFusedOperators, its forms:
//   PushPush        P P op
//   PushPushAssign  P P op OpAssign
//   PushPushJumpIfFalse, PushPushJumpIfTrue   P P op and the jump (IF, loops)
//   Push            P op                   the left value already on the stack
//   PushAssign      P op OpAssign
//   Assign          op OpAssign            both values on the stack
//   Alone           op
//
// Every index keeps a step of its own, so a jump into the middle of a
// sequence runs the rest of it. A fused step reads its operands from
// InstructionTable each time; it runs only when it can tell that none of its
// instructions reports (the types it expects, room on the stack, no MOD by 0)
// and while the drain countdown has room for all of its instructions;
// otherwise the instructions run one by one through their handlers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/instructions.h"
#include "engine/operator_math.h"

namespace ombrix {

#define OMBRIX_FUSED_STEPS(X) \
  X(Push, 1)                  \
  X(Assign, 1)                \
  X(PushAssign, 2)            \
  X(Jump, 1)                  \
  X(JumpIfTrue, 1)            \
  X(JumpIfFalse, 1)           \
  X(ForNext, 6)               \
  X(GetPixelAssign, 5)        \
  X(GetPixelAt, 9)            \
  X(GetPixelAtMod, 9)         \
  X(GetPixelAtX, 7)           \
  X(GetPixelAtY, 7)           \
  X(SetPixel, 5)

#define OMBRIX_FUSED_OPERATORS(X) X(Add) OMBRIX_BINARY_OPERATORS(X)

// X(op, form, length) for one operator's forms.
#define OMBRIX_OPERATOR_FORMS(X, op) \
  X(op, PushPush, 3)                 \
  X(op, PushPushAssign, 4)           \
  X(op, PushPushJumpIfFalse, 4)      \
  X(op, PushPushJumpIfTrue, 4)       \
  X(op, Push, 2)                     \
  X(op, PushAssign, 3)               \
  X(op, Assign, 2)                   \
  X(op, Alone, 1)

using StepId = uint16_t;

// Plain steps are numbered as their opcodes; then the step of a handler that
// is no instruction, the fused steps, and the operator forms, operator by
// operator.
enum : StepId {
  kForeignStep = kOpcodeCount,
#define OMBRIX_STEP_ID(name, length) kStep##name,
  OMBRIX_FUSED_STEPS(OMBRIX_STEP_ID)
#undef OMBRIX_STEP_ID
  kFirstOperatorStep
};

enum OperatorForm : StepId {
#define OMBRIX_FORM_ID(op, form, length) kForm##form,
  OMBRIX_OPERATOR_FORMS(OMBRIX_FORM_ID, _)
#undef OMBRIX_FORM_ID
  kFormCount
};

#define OMBRIX_COUNT_OPERATOR(name) +1
constexpr size_t kFusedOperatorCount = 0 OMBRIX_FUSED_OPERATORS(OMBRIX_COUNT_OPERATOR);
#undef OMBRIX_COUNT_OPERATOR

constexpr size_t kStepCount = kFirstOperatorStep + kFusedOperatorCount * kFormCount;

// Fills `steps` for the table's first `count` entries and marks the rest as
// foreign; with `fuse` false every step is plain. `computes` receives the
// arithmetic of every operator of kFusedOperators, for fused steps that take
// any of them.
void BuildStepTable(StepId* steps, BinaryCompute* computes, int32_t count, bool fuse);

// Whether fusion is on: unless OMBRIX_NO_FUSION is set to something other
// than "" or "0", read at the start of every run.
bool FusionEnabled();

}  // namespace ombrix
