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
//   PushReturnIndex, Call, Return, ReturnJump, DropResults   in line
//   ForNext         P P OpAdd P OpLessEqual OpJumpIfTrue   (NEXT)
//   ForNextFloat    typed variant: FLOAT step, variable and limit
//   GetPixelAssign  P P P OpGetPixel OpAssign
//   GetPixelAt      P P P op P P op OpGetPixel OpAssign    (computed coordinates)
//   GetPixelAtMod   the same with two MODs
//   GetPixelAtX     P P P op P OpGetPixel OpAssign         (x computed)
//   GetPixelAtY     P P P P op OpGetPixel OpAssign         (y computed)
//   SetPixel        P P P P OpSetPixel
//   GetPixelStacked OpGetPixel OpAssign    image and coordinates on the stack
//   SetPixelStacked OpSetPixel             image, coordinates and colour there
//   MulAdd          P P OpMul OpAdd        a weighted sum's next term
//   MulAddMember    typed variant: a colour member times a FLOAT
//   PushSelect      P OpSelectElement      an array element at a pushed index
//   CallOne         OpPushReturnIndex P OpCall, and the called FUNCTION's
//                   OpAssign and OpReturn: a call with one parameter
//   Select          OpSelectElement        the index already on the stack
//   GetPixelAssignFloat, SetPixelFloat, GetPixelAt..Float
//                   typed variants: FLOAT coordinates and operands
//   and, for every operator of OMBRIX_FUSED_OPERATORS, its forms:
//   PushPush        P P op
//   PushPushAssign  P P op OpAssign
//   PushPushJumpIfFalse, PushPushJumpIfTrue   P P op and the jump (IF, loops)
//   Push            P op                   the left value already on the stack
//   PushAssign      P op OpAssign
//   Assign          op OpAssign            both values on the stack
//   Alone           op
//   and, for every operator of OMBRIX_UNARY_OPERATORS, its forms:
//   PushUnary       P op
//   PushUnaryAssign P op OpAssign
//   UnaryAssign     op OpAssign            the value on the stack
//   UnaryAlone      op
//
// Each form also has typed variants, chosen for the kinds of value its
// operands hold when the table is built (operand_kinds.h): they test only
// those kinds and, when an operand holds another, hand over to the form's
// own step.
//
// Every index keeps a step of its own, so a jump into the middle of a
// sequence runs the rest of it. A fused step reads its operands from
// InstructionTable each time; it runs only when it can tell that none of its
// instructions reports (the types it expects, room on the stack, no MOD by 0)
// and while the drain countdown has room for all of its instructions;
// otherwise the instructions run one by one through their handlers.
//
// Adding a fused step touches these places, and no others:
//   1. its row in OMBRIX_FUSED_STEPS below (name and length), and its line in
//      the list above;
//   2. its pattern in BuildStepTable (fusion.cpp; a typed variant also where
//      the table is refined for the kinds its operands hold);
//   3. its code at the label fused_<name> in RunThreaded (threaded_run.cpp),
//      which the label table there takes from OMBRIX_FUSED_STEPS;
//   4. for a step of a built-in whose handler lives above the engine, its
//      function in PixelSteps (builtin_steps.h), which that library registers;
//   5. a script that must take it in tests/fusion_steps_test.cpp; the fused
//      and plain runs of tests/fusion_test.cpp then compare it with the
//      handlers.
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
  X(PushReturnIndex, 1)       \
  X(Call, 1)                  \
  X(Return, 1)                \
  X(ReturnJump, 1)            \
  X(DropResults, 1)           \
  X(ForNext, 6)               \
  X(ForNextFloat, 6)          \
  X(GetPixelAssign, 5)        \
  X(GetPixelAt, 9)            \
  X(GetPixelAtMod, 9)         \
  X(GetPixelAtX, 7)           \
  X(GetPixelAtY, 7)           \
  X(SetPixel, 5)              \
  X(GetPixelStacked, 2)       \
  X(SetPixelStacked, 1)       \
  X(GetPixelAssignFloat, 5)   \
  X(SetPixelFloat, 5)         \
  X(GetPixelAtFloat, 9)       \
  X(GetPixelAtModFloat, 9)    \
  X(GetPixelAtXFloat, 7)      \
  X(GetPixelAtYFloat, 7)      \
  X(MulAdd, 4)                \
  X(MulAddMember, 4)           \
  X(PushSelect, 2)            \
  X(CallOne, 5)               \
  X(Select, 1)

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

// X(op, form, length) for one unary operator's forms.
#define OMBRIX_UNARY_FORMS(X, op) \
  X(op, PushUnary, 2)             \
  X(op, PushUnaryAssign, 3)       \
  X(op, UnaryAssign, 2)           \
  X(op, UnaryAlone, 1)

// X(op, form, left, right, target): the typed variants of one operator's
// forms by the kinds their operands are expected to hold: F a FLOAT, B a red,
// green or blue member, N no operand there. A value the form takes from the
// stack is expected to be a FLOAT.
#define OMBRIX_TYPED_FORMS(X, op)                                                                  \
  X(op, PushPushAssign, F, F, F) X(op, PushPushAssign, F, F, B) X(op, PushPushAssign, F, B, F)      \
  X(op, PushPushAssign, F, B, B) X(op, PushPushAssign, B, F, F) X(op, PushPushAssign, B, F, B)      \
  X(op, PushPushAssign, B, B, F) X(op, PushPushAssign, B, B, B)                                    \
  X(op, PushPush, F, F, N) X(op, PushPush, F, B, N) X(op, PushPush, B, F, N) X(op, PushPush, B, B, N) \
  X(op, PushPushJumpIfFalse, F, F, N) X(op, PushPushJumpIfFalse, F, B, N)                          \
  X(op, PushPushJumpIfFalse, B, F, N) X(op, PushPushJumpIfFalse, B, B, N)                          \
  X(op, PushPushJumpIfTrue, F, F, N) X(op, PushPushJumpIfTrue, F, B, N)                            \
  X(op, PushPushJumpIfTrue, B, F, N) X(op, PushPushJumpIfTrue, B, B, N)                            \
  X(op, Push, F, F, N) X(op, Push, F, B, N)                                                        \
  X(op, PushAssign, F, F, F) X(op, PushAssign, F, F, B) X(op, PushAssign, F, B, F)                  \
  X(op, PushAssign, F, B, B)                                                                       \
  X(op, Assign, F, F, F) X(op, Assign, F, F, B)                                                    \
  X(op, Alone, F, F, N)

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

enum TypedForm : StepId {
#define OMBRIX_TYPED_ID(op, form, left, right, target) kTyped##form##left##right##target,
  OMBRIX_TYPED_FORMS(OMBRIX_TYPED_ID, _)
#undef OMBRIX_TYPED_ID
  kTypedFormCount
};

enum UnaryForm : StepId {
#define OMBRIX_UNARY_FORM_ID(op, form, length) kForm##form,
  OMBRIX_UNARY_FORMS(OMBRIX_UNARY_FORM_ID, _)
#undef OMBRIX_UNARY_FORM_ID
  kUnaryFormCount
};

#define OMBRIX_COUNT_OPERATOR(name) +1
constexpr size_t kFusedOperatorCount = 0 OMBRIX_FUSED_OPERATORS(OMBRIX_COUNT_OPERATOR);
constexpr size_t kUnaryOperatorCount = 0 OMBRIX_UNARY_OPERATORS(OMBRIX_COUNT_OPERATOR);
#undef OMBRIX_COUNT_OPERATOR

// The typed variants follow the operator forms, operator by operator, and the
// unary operators' forms follow them.
constexpr size_t kFirstTypedStep = kFirstOperatorStep + kFusedOperatorCount * kFormCount;
constexpr size_t kFirstUnaryStep = kFirstTypedStep + kFusedOperatorCount * kTypedFormCount;
constexpr size_t kStepCount = kFirstUnaryStep + kUnaryOperatorCount * kUnaryFormCount;

// Fills `steps` for the table's first `count` entries and marks the rest as
// foreign; with `fuse` false every step is plain. `computes` receives the
// arithmetic of every operator of OMBRIX_FUSED_OPERATORS, for fused steps that take
// any of them.
void BuildStepTable(StepId* steps, BinaryCompute* computes, int32_t count, bool fuse);

// Whether fusion is on: unless OMBRIX_NO_FUSION is set to something other
// than "" or "0", read at the start of every run.
bool FusionEnabled();

}  // namespace ombrix
