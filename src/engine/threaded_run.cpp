#include "engine/threaded_run.h"

#include "engine/builtin_steps.h"
#include "engine/drain_countdown.h"
#include "engine/fusion.h"
#include "engine/handlers.h"
#include "engine/operand_kinds.h"
#include "engine/parallel_loops.h"
#include "engine/run_state.h"
#include "engine/values.h"

namespace ombrix {

namespace {

// The step chosen for each position, filled at the start of a run and then turned into label
// addresses. This table, the next one and the address table in RunThreaded are static, so all runs
// share them and each run overwrites what the last one left.
StepId steps[kInstructionCapacity];
// The function of the operator at each position. In the loop it is read by the GETPIXEL steps with
// computed coordinates, at the operator's own position: 3, 4 or 6 entries after the step's first
// instruction.
BinaryCompute computes[kInstructionCapacity];

// True when the word `depth` places below the stack pointer exists and stands for a node; depth 1
// is the top. Callers test this before NodeOf, since a return index is no node.
inline bool IsValue(const StackWord* sp, const StackWord* base, int depth) {
  // The distance is tested first, which keeps the read above the base: with one word on the stack
  // and depth 2, 1 >= 2 fails and sp[-2] is not touched.
  return sp - base >= depth && !IsReturnIndex(sp[-depth]);
}

// The condition a jump pops: the first 32 bits of the payload as a float,
// whatever the key; only +0.0 and -0.0 are false.
inline bool IsTrue(const NamedNode* node) { return (ReadWord(node) & 0x7FFFFFFFu) != 0; }

// A coordinate's operator: the neighbours' x - 1 and x + 1 in line, any other
// by its function.
OMBRIX_ALWAYS_INLINE bool ComputeCoordinate(BinaryCompute compute, double left, double right, double& result) {
  // Both comparisons give what the call through the pointer would give; naming the function lets
  // the compiler put its body here instead of making an indirect call. A false return means no
  // usable result, and the step falls back.
  if (compute == ComputeAdd) return ComputeAdd(left, right, result);
  if (compute == ComputeSub) return ComputeSub(left, right, result);
  return compute(left, right, result);
}

// MOD in the shape of ComputeCoordinate, so that one coordinate macro can take either. The first
// parameter is there for the shape alone; the MOD steps pass nullptr for it, and it is not called.
OMBRIX_ALWAYS_INLINE bool ComputeModOf(BinaryCompute, double left, double right, double& result) {
  return ComputeMod(left, right, result);
}

// Position, stack pointer and drain countdown live in locals; CurrentPosition
// and StackPointer are brought up to date around every handler and when the
// loop ends. A plain step calls its handler and stops the run when it
// reported; fused steps report nothing, so they test nothing after their work.
//
// Without a lane this only hands out the steps' addresses. In pass mode it
// runs one pass of a parallel loop on the calling thread's copy of the run
// state: it ends at the pass end, drains nothing, and gives up at its
// countdown when its cancel flag is set.
// The threaded loop's own run goes through `mainCode`, the program's table
// and stacks, all at fixed addresses; passes through their lane's.
void* mainCode[kInstructionCapacity];

template <bool kPass>
void* const* Interpret(Platform* platform, StepLane* lane) {
  static void* const labels[kLabelCount] = {
#define OMBRIX_PLAIN_LABEL(name, operand, effect, summary) &&plain_##name,
      OMBRIX_ENGINE_INSTRUCTIONS(OMBRIX_PLAIN_LABEL)
#undef OMBRIX_PLAIN_LABEL
      // The registered handlers are called through the table.
#define OMBRIX_REGISTERED_LABEL(name, operand, effect, summary) &&foreign,
      OMBRIX_REGISTERED_INSTRUCTIONS(OMBRIX_REGISTERED_LABEL)
#undef OMBRIX_REGISTERED_LABEL
      &&foreign,
#define OMBRIX_FUSED_LABEL(name, length) &&fused_##name,
      OMBRIX_FUSED_STEPS(OMBRIX_FUSED_LABEL)
#undef OMBRIX_FUSED_LABEL
#define OMBRIX_FORM_LABEL(op, form, length) &&op##_##form,
#define OMBRIX_OPERATOR_LABELS(op) OMBRIX_OPERATOR_FORMS(OMBRIX_FORM_LABEL, op)
      OMBRIX_FUSED_OPERATORS(OMBRIX_OPERATOR_LABELS)
#undef OMBRIX_OPERATOR_LABELS
#undef OMBRIX_FORM_LABEL
#define OMBRIX_TYPED_LABEL(op, form, left, right, target) &&op##_##form##_##left##right##target,
#define OMBRIX_TYPED_LABELS(op) OMBRIX_TYPED_FORMS(OMBRIX_TYPED_LABEL, op)
      OMBRIX_FUSED_OPERATORS(OMBRIX_TYPED_LABELS)
#undef OMBRIX_TYPED_LABELS
#undef OMBRIX_TYPED_LABEL
#define OMBRIX_UNARY_LABEL(op, form, length) &&op##_##form,
#define OMBRIX_UNARY_LABELS(op) OMBRIX_UNARY_FORMS(OMBRIX_UNARY_LABEL, op)
      OMBRIX_UNARY_OPERATORS(OMBRIX_UNARY_LABELS)
#undef OMBRIX_UNARY_LABELS
#undef OMBRIX_UNARY_LABEL
      &&parallel_next,
      &&pass_end,
  };
  if (!lane) return labels;

  // Every step reaches the table, the stacks and the return stack through
  // these: in a pass they are its lane's, never the program's.
  Instruction* const table = kPass ? RunningTable : InstructionTable;
  StackWord* const base = kPass ? StackBase : OperandStack;
  StackWord* const end = base + kOperandStackSize;
  int32_t* const returns = kPass ? ReturnStackBase : ReturnStack;
  void* const* const code = kPass ? lane->code : mainCode;
  constexpr bool pass = kPass;
  int32_t pc = lane->pc;
  StackWord* sp = lane->sp;
  unsigned countdown = lane->countdown;
  int32_t at = 0;  // the instruction a plain step runs

#define OMBRIX_DISPATCH() goto* code[pc]
#define OMBRIX_NODE(k) table[pc + (k)].operand.node
#define OMBRIX_ROOM(n) (end - sp >= (n))
// A fused step of n instructions: taken only when the countdown has room for
// them all; otherwise its first instruction runs by its handler.
#define OMBRIX_FUSED(n, first) \
  if (countdown < (n)) goto plain_##first
#define OMBRIX_DONE(n, next) \
  countdown -= (n);          \
  pc = (next);               \
  OMBRIX_DISPATCH()

  OMBRIX_DISPATCH();

  // Plain steps: the handler, then the drain countdown; a report stops the run
  // after the countdown has counted the instruction.
#define OMBRIX_RUN_HANDLER(call) \
  at = pc;                       \
  CurrentPosition = pc;          \
  StackPointer = sp;             \
  call;                          \
  pc = CurrentPosition;          \
  sp = StackPointer;             \
  if (__builtin_expect(ErrorList != nullptr, 0)) goto reported;  \
  if (__builtin_expect(countdown == 0, 0)) goto drain;           \
  --countdown;                   \
  ++pc;                          \
  OMBRIX_DISPATCH()

#define OMBRIX_PLAIN_STEP(name, operand, effect, summary) \
  plain_##name : OMBRIX_RUN_HANDLER(Op##name());
  OMBRIX_ENGINE_INSTRUCTIONS(OMBRIX_PLAIN_STEP)
#undef OMBRIX_PLAIN_STEP

foreign:
  OMBRIX_RUN_HANDLER(table[pc].handler());

reported:
  if (pass) {
    lane->outcome = StepLane::kReported;
    ++pc;
    goto stop;
  }
  ReportedMessage = ErrorList;
  ReportedPosition = at;
  if (countdown) {
    --countdown;
  } else {
    countdown = kCountdown;
    platform->DrainEvents();
  }
  ++pc;
  goto stop;

drain:
  countdown = kCountdown;
  ++pc;
  if (pass) {
    lane->executed += kCountdown + 1;
    if (lane->cancel->load(std::memory_order_relaxed)) {
      lane->outcome = StepLane::kCancelled;
      goto stop;
    }
    OMBRIX_DISPATCH();
  }
  StackPointer = sp;
  CurrentPosition = pc - 1;
  platform->DrainEvents();
  if (ErrorList) goto stop;
  OMBRIX_DISPATCH();

  // The NEXT of a loop whose passes may run on several threads.
parallel_next : {
  CurrentPosition = pc;
  StackPointer = sp;
  // A copy: the countdown's own address stays unknown to the calls.
  unsigned left = countdown;
  const NextArrival arrival = ArriveAtNext(*platform, left);
  countdown = left;
  if (arrival == NextArrival::kOwnStep) goto* labels[steps[pc]];
  pc = CurrentPosition;
  if (arrival == NextArrival::kStopped) goto stop;
  OMBRIX_DISPATCH();
}

pass_end:
  if (kPass) {
    lane->outcome = StepLane::kPassEnded;
    lane->executed += kCountdown - countdown;
  }
  goto stop;

fused_Push:
  OMBRIX_FUSED(1, PushOperand);
  if (!OMBRIX_ROOM(1)) goto plain_PushOperand;
  *sp++ = reinterpret_cast<StackWord>(OMBRIX_NODE(0));
  OMBRIX_DONE(1, pc + 1);

fused_Assign:
  OMBRIX_FUSED(1, Assign);
  if (!IsValue(sp, base, 1) || !AssignQuickly(OMBRIX_NODE(0), NodeOf(sp[-1]))) goto plain_Assign;
  --sp;
  OMBRIX_DONE(1, pc + 1);

fused_PushAssign:
  OMBRIX_FUSED(2, PushOperand);
  if (!OMBRIX_ROOM(1) || !AssignQuickly(OMBRIX_NODE(1), OMBRIX_NODE(0))) goto plain_PushOperand;
  OMBRIX_DONE(2, pc + 2);

fused_Jump:
  OMBRIX_FUSED(1, Jump);
  OMBRIX_DONE(1, table[pc].operand.index + 1);

fused_JumpIfTrue:
  OMBRIX_FUSED(1, JumpIfTrue);
  if (!IsValue(sp, base, 1)) goto plain_JumpIfTrue;
  --sp;
  OMBRIX_DONE(1, IsTrue(NodeOf(*sp)) ? table[pc].operand.index + 1 : pc + 1);

fused_JumpIfFalse:
  OMBRIX_FUSED(1, JumpIfFalse);
  if (!IsValue(sp, base, 1)) goto plain_JumpIfFalse;
  --sp;
  OMBRIX_DONE(1, IsTrue(NodeOf(*sp)) ? pc + 1 : table[pc].operand.index + 1);

  // Calls: the return index goes on the stack, OpReturn moves the innermost
  // one to the return stack once the call's values are dropped, and
  // OpReturnJump continues there. The end of the run, a full return stack
  // and an empty one are the handlers' to report.
fused_PushReturnIndex:
  OMBRIX_FUSED(1, PushReturnIndex);
  if (!OMBRIX_ROOM(1)) goto plain_PushReturnIndex;
  *sp++ = ReturnIndexWord(table[pc].operand.index);
  OMBRIX_DONE(1, pc + 1);

fused_Call:
  OMBRIX_FUSED(1, Call);
  OMBRIX_DONE(1, table[pc].operand.index);

fused_Return : {
  OMBRIX_FUSED(1, Return);
  StackWord* const values = ValuesBaseBelow(sp);
  if (values == base || ReturnDepth == kReturnStackSize) goto plain_Return;
  sp = values - 1;
  returns[ReturnDepth++] = ReturnIndexOf(*sp) - 1;
  OMBRIX_DONE(1, pc + 1);
}

  // A call with one parameter, into the FUNCTION's copy of it and its
  // OpReturn: the return index goes straight to the return stack, as the
  // pushes, the copy and OpReturn leave it.
fused_CallOne : {
  OMBRIX_FUSED(5, PushReturnIndex);
  const int32_t target = table[pc + 2].operand.index;
  if (!OMBRIX_ROOM(2) || ReturnDepth == kReturnStackSize || !AssignQuickly(table[target].operand.node, OMBRIX_NODE(1)))
    goto plain_PushReturnIndex;
  returns[ReturnDepth++] = table[pc].operand.index - 1;
  OMBRIX_DONE(5, target + 2);
}

fused_ReturnJump:
  OMBRIX_FUSED(1, ReturnJump);
  if (ReturnDepth == 0) goto plain_ReturnJump;
  OMBRIX_DONE(1, returns[--ReturnDepth] + 1);

fused_DropResults:
  OMBRIX_FUSED(1, DropResults);
  sp = ValuesBaseBelow(sp);
  OMBRIX_DONE(1, pc + 1);

  // P step, P v, OpAdd v, P limit, OpLessEqual t, OpJumpIfTrue: v := step + v,
  // then back to the loop's start while v <= limit (t, popped within the step,
  // is left alone).
#define OMBRIX_FOR_NEXT(K, fallback)                                                               \
  {                                                                                                \
    OMBRIX_FUSED(6, PushOperand);                                                                  \
    const NamedNode* step = OMBRIX_NODE(0);                                                        \
    const NamedNode* value = OMBRIX_NODE(1);                                                       \
    NamedNode* variable = OMBRIX_NODE(2);                                                          \
    const NamedNode* limit = OMBRIX_NODE(3);                                                       \
    if (!OMBRIX_ROOM(2) || !K::Reads(step) || !K::Reads(value) || variable->key != kFloat || !K::Reads(limit)) \
      goto fallback;                                                                               \
    double sum, again;                                                                             \
    ComputeAdd(K::Read(step), K::Read(value), sum);                                                \
    StoreFloat(variable, sum);                                                                     \
    ComputeLessEqual(Single(sum), K::Read(limit), again);                                          \
    OMBRIX_DONE(6, again != 0 ? table[pc + 5].operand.index + 1 : pc + 6);                         \
  }
fused_ForNext:
  // With step 1, variable 3 and limit 4, the sum 4 is stored and 4 <= 4 jumps back; the next round
  // stores 5 and goes on at pc + 6. The comparison takes Single(sum), the value the variable now
  // holds, not the more exact double. The limit is read after the store, so a limit that is the
  // variable itself is seen with its new value, as by separate instructions.
  OMBRIX_FOR_NEXT(KindQ, plain_PushOperand)
fused_ForNextFloat:
  OMBRIX_FOR_NEXT(KindF, fused_ForNext)
#undef OMBRIX_FOR_NEXT

  // GETPIXEL with its assignment and SETPIXEL, at pushed coordinates: popped
  // as integers, y first, then x; `pixel` reads or writes the pixel.
#define OMBRIX_PIXEL_STEP(K, fallback, room, pixel)                                                \
  {                                                                                                \
    OMBRIX_FUSED(5, PushOperand);                                                                  \
    const NamedNode* x = OMBRIX_NODE(1);                                                           \
    const NamedNode* y = OMBRIX_NODE(2);                                                           \
    if (!OMBRIX_ROOM(room) || !K::Reads(x) || !K::Reads(y)) goto fallback;                         \
    const auto row = static_cast<uint32_t>(TruncateSingle(K::Read(y)));                           \
    const auto column = static_cast<uint32_t>(TruncateSingle(K::Read(x)));                        \
    if (!(pixel)) goto plain_PushOperand;                                                          \
    OMBRIX_DONE(5, pc + 5);                                                                        \
  }
#define OMBRIX_GET_PIXEL_ASSIGN \
  RegisteredPixelSteps.getPixel(OMBRIX_NODE(0), column, row, OMBRIX_NODE(3), OMBRIX_NODE(4))
#define OMBRIX_SET_PIXEL RegisteredPixelSteps.setPixel(OMBRIX_NODE(0), column, row, OMBRIX_NODE(3))
fused_GetPixelAssign:
  // The five instructions are three pushes (node 0, x, y), the pixel read with its temporary at 3,
  // and the assignment to 4; the pushes are why three free words are asked for. Coordinates go on
  // as unsigned numbers, so -1 arrives as 4294967295.
  OMBRIX_PIXEL_STEP(KindQ, plain_PushOperand, 3, OMBRIX_GET_PIXEL_ASSIGN)
fused_GetPixelAssignFloat:
  // Operands of another kind lead to the general step, but a pixel function that returns false
  // leads straight to the handler: the general step would pass it the same arguments.
  OMBRIX_PIXEL_STEP(KindF, fused_GetPixelAssign, 3, OMBRIX_GET_PIXEL_ASSIGN)
fused_SetPixel:
  // Four pushes come before the pixel is written, the last being the node at 3, hence room for
  // four words. Nothing stays on the stack, so sp is unchanged.
  OMBRIX_PIXEL_STEP(KindQ, plain_PushOperand, 4, OMBRIX_SET_PIXEL)
fused_SetPixelFloat:
  OMBRIX_PIXEL_STEP(KindF, fused_SetPixel, 4, OMBRIX_SET_PIXEL)
#undef OMBRIX_SET_PIXEL
#undef OMBRIX_GET_PIXEL_ASSIGN
#undef OMBRIX_PIXEL_STEP

  // GETPIXEL and SETPIXEL at coordinates computed by the steps before them,
  // whatever their shape (clamped by MIN and MAX, scaled, looked up): the
  // image, x, y (and the colour) are the values on the stack.
#define OMBRIX_STACKED_COORDINATES(depth, fallback)                                                 \
  if (!IsValue(sp, base, depth) || !IsValue(sp, base, depth - 1) || !IsValue(sp, base, depth - 2) || \
      (depth == 4 && !IsValue(sp, base, 1)) || !KindQ::Reads(NodeOf(sp[1 - depth])) ||             \
      !KindQ::Reads(NodeOf(sp[2 - depth])))                                                         \
    goto fallback;                                                                                  \
  const auto column = static_cast<uint32_t>(TruncateSingle(KindQ::Read(NodeOf(sp[1 - depth]))));   \
  const auto row = static_cast<uint32_t>(TruncateSingle(KindQ::Read(NodeOf(sp[2 - depth]))))
  // Their first instructions' handlers are registered ones: `foreign` runs them.
fused_GetPixelStacked : {
  if (countdown < 2) goto foreign;
  OMBRIX_STACKED_COORDINATES(3, foreign);
  if (!RegisteredPixelSteps.getPixel(NodeOf(sp[-3]), column, row, OMBRIX_NODE(0), OMBRIX_NODE(1))) goto foreign;
  sp -= 3;
  OMBRIX_DONE(2, pc + 2);
}
fused_SetPixelStacked : {
  if (countdown < 1) goto foreign;
  OMBRIX_STACKED_COORDINATES(4, foreign);
  if (!RegisteredPixelSteps.setPixel(NodeOf(sp[-4]), column, row, NodeOf(sp[-1]))) goto foreign;
  sp -= 4;
  OMBRIX_DONE(1, pc + 1);
}
#undef OMBRIX_STACKED_COORDINATES

  // GETPIXEL at computed coordinates. A coordinate is the value a push gives
  // (P at k) or the one an operator computes from two pushes (P P op at k),
  // truncated as the pixel's pop does; the operator's temporary is popped
  // within the step and left alone. The wrapping neighbourhood of filters,
  // x MOD w and y MOD h, has its own step.
// K is the kind the coordinates' operands are taken as; the step falls back
// to `fallback` when one holds another.
#define OMBRIX_COORDINATE_PUSHED(K, fallback, k, out)                                                   \
  if (!K::Reads(OMBRIX_NODE(k))) goto fallback;                                                         \
  const auto out = static_cast<uint32_t>(TruncateSingle(K::Read(OMBRIX_NODE(k))))
#define OMBRIX_COORDINATE_COMPUTED(K, fallback, k, compute, function, out)                              \
  double out##Value;                                                                                    \
  if (OMBRIX_NODE(k + 2)->key != kFloat || !K::Reads(OMBRIX_NODE(k)) || !K::Reads(OMBRIX_NODE(k + 1)) || \
      !compute(function, K::Read(OMBRIX_NODE(k)), K::Read(OMBRIX_NODE(k + 1)), out##Value))             \
    goto fallback;                                                                                      \
  const auto out = static_cast<uint32_t>(TruncateSingle(Single(out##Value)))
#define OMBRIX_GET_PIXEL(length)                                                                          \
  if (!RegisteredPixelSteps.getPixel(OMBRIX_NODE(0), column, row, OMBRIX_NODE(length - 2),                \
                                     OMBRIX_NODE(length - 1)))                                            \
    goto plain_PushOperand;                                                                               \
  OMBRIX_DONE(length, pc + length)
#define OMBRIX_GET_PIXEL_AT(K, fallback)                                                          \
  {                                                                                               \
    OMBRIX_FUSED(9, PushOperand);                                                                 \
    if (!OMBRIX_ROOM(4)) goto plain_PushOperand;                                                  \
    OMBRIX_COORDINATE_COMPUTED(K, fallback, 1, ComputeCoordinate, computes[pc + 3], column);      \
    OMBRIX_COORDINATE_COMPUTED(K, fallback, 4, ComputeCoordinate, computes[pc + 6], row);         \
    OMBRIX_GET_PIXEL(9);                                                                          \
  }
#define OMBRIX_GET_PIXEL_AT_MOD(K, fallback)                                                      \
  {                                                                                               \
    OMBRIX_FUSED(9, PushOperand);                                                                 \
    if (!OMBRIX_ROOM(4)) goto plain_PushOperand;                                                  \
    OMBRIX_COORDINATE_COMPUTED(K, fallback, 1, ComputeModOf, nullptr, column);                    \
    OMBRIX_COORDINATE_COMPUTED(K, fallback, 4, ComputeModOf, nullptr, row);                       \
    OMBRIX_GET_PIXEL(9);                                                                          \
  }
#define OMBRIX_GET_PIXEL_AT_X(K, fallback)                                                        \
  {                                                                                               \
    OMBRIX_FUSED(7, PushOperand);                                                                 \
    if (!OMBRIX_ROOM(3)) goto plain_PushOperand;                                                  \
    OMBRIX_COORDINATE_COMPUTED(K, fallback, 1, ComputeCoordinate, computes[pc + 3], column);      \
    OMBRIX_COORDINATE_PUSHED(K, fallback, 4, row);                                                \
    OMBRIX_GET_PIXEL(7);                                                                          \
  }
#define OMBRIX_GET_PIXEL_AT_Y(K, fallback)                                                        \
  {                                                                                               \
    OMBRIX_FUSED(7, PushOperand);                                                                 \
    if (!OMBRIX_ROOM(4)) goto plain_PushOperand;                                                  \
    OMBRIX_COORDINATE_PUSHED(K, fallback, 1, column);                                             \
    OMBRIX_COORDINATE_COMPUTED(K, fallback, 2, ComputeCoordinate, computes[pc + 4], row);         \
    OMBRIX_GET_PIXEL(7);                                                                          \
  }

fused_GetPixelAt:
  // Node 0 is pushed first, 1 to 3 compute x, 4 to 6 compute y, 7 is the pixel read and 8 the
  // assignment. The stack would be deepest with node 0, the finished x and both operands of y on
  // it, which makes four words. Each result passes through Single before it is truncated, as it
  // would in a temporary: 16777216 + 1 gives 16777216.
  OMBRIX_GET_PIXEL_AT(KindQ, plain_PushOperand)
fused_GetPixelAtFloat:
  // An operand of another kind or an operator that gives no result sends both coordinates to the
  // general step to be computed again. So far they exist in locals alone, so the repetition has no
  // effect on the program.
  OMBRIX_GET_PIXEL_AT(KindF, fused_GetPixelAt)
fused_GetPixelAtMod:
  // The same nine positions as above, but both operators are known to be MOD, so neither the
  // function table nor a comparison of pointers is needed.
  OMBRIX_GET_PIXEL_AT_MOD(KindQ, plain_PushOperand)
fused_GetPixelAtModFloat:
  OMBRIX_GET_PIXEL_AT_MOD(KindF, fused_GetPixelAtMod)
fused_GetPixelAtX:
  // x is computed by 1 to 3 and y is the plain push at 4, so the read and the assignment move up
  // to 5 and 6. Three words are enough: node 0 with the two operands of x, then node 0 with x and
  // y.
  OMBRIX_GET_PIXEL_AT_X(KindQ, plain_PushOperand)
fused_GetPixelAtXFloat:
  OMBRIX_GET_PIXEL_AT_X(KindF, fused_GetPixelAtX)
fused_GetPixelAtY:
  // x is the push at 1 and y is computed by 2 to 4, so the operator's function is at pc + 4. Four
  // words are needed here although the length is also 7, since node 0 and x are both waiting while
  // the operands of y are pushed.
  OMBRIX_GET_PIXEL_AT_Y(KindQ, plain_PushOperand)
fused_GetPixelAtYFloat:
  OMBRIX_GET_PIXEL_AT_Y(KindF, fused_GetPixelAtY)
#undef OMBRIX_GET_PIXEL_AT_Y
#undef OMBRIX_GET_PIXEL_AT_X
#undef OMBRIX_GET_PIXEL_AT_MOD
#undef OMBRIX_GET_PIXEL_AT
#undef OMBRIX_GET_PIXEL
#undef OMBRIX_COORDINATE_COMPUTED
#undef OMBRIX_COORDINATE_PUSHED

  // P a, P b, OpMul t, OpAdd u: u := the value under them + a * b, the
  // next term of a weighted sum; t, popped within the step, is left alone.
#define OMBRIX_MUL_ADD(A, B, fallback)                                                              \
  {                                                                                                 \
    OMBRIX_FUSED(4, PushOperand);                                                                   \
    const NamedNode* a = OMBRIX_NODE(0);                                                            \
    const NamedNode* b = OMBRIX_NODE(1);                                                            \
    NamedNode* sum = OMBRIX_NODE(3);                                                                \
    if (!OMBRIX_ROOM(2) || !IsValue(sp, base, 1) || !A::Reads(a) || !B::Reads(b) ||                 \
        !KindQ::Reads(NodeOf(sp[-1])) || sum->key != kFloat)                                        \
      goto fallback;                                                                                \
    double product, total;                                                                          \
    ComputeMul(A::Read(a), B::Read(b), product);                                                    \
    ComputeAdd(KindQ::Read(NodeOf(sp[-1])), Single(product), total);                                \
    StoreFloat(sum, total);                                                                         \
    sp[-1] = reinterpret_cast<StackWord>(sum);                                                      \
    OMBRIX_DONE(4, pc + 4);                                                                         \
  }
fused_MulAdd:
  // With 2 on the stack, a = 3 and b = 4, the product is 12 and 14 goes to the node of the
  // addition, which replaces the 2 on the stack; sp stays where it is. The product passes through
  // Single because the temporary would have held it so; without that, the last digits could differ
  // from a run of separate instructions. Two free words are still required for the two pushes.
  OMBRIX_MUL_ADD(KindQ, KindQ, plain_PushOperand)
fused_MulAddMember:
  OMBRIX_MUL_ADD(KindB, KindF, fused_MulAdd)
#undef OMBRIX_MUL_ADD

  // OpSelectElement at an index pushed just before it or already on the
  // stack: the element becomes the next instruction's operand, as the
  // handler makes it, and that instruction runs next. An index past the
  // array goes to the handler, which reports.
fused_PushSelect : {
  OMBRIX_FUSED(2, PushOperand);
  const NamedNode* index = OMBRIX_NODE(0);
  NamedNode* first = OMBRIX_NODE(1);
  if (!OMBRIX_ROOM(1) || !first || !KindQ::Reads(index)) goto plain_PushOperand;
  NamedNode* element = ElementAt(first, static_cast<uint32_t>(TruncateSingle(KindQ::Read(index))));
  if (!element) goto plain_PushOperand;
  table[pc + 2].operand.node = element;
  OMBRIX_DONE(2, pc + 2);
}

fused_Select : {
  OMBRIX_FUSED(1, SelectElement);
  NamedNode* first = OMBRIX_NODE(0);
  if (!first || !IsValue(sp, base, 1) || !KindQ::Reads(NodeOf(sp[-1]))) goto plain_SelectElement;
  NamedNode* element = ElementAt(first, static_cast<uint32_t>(TruncateSingle(KindQ::Read(NodeOf(sp[-1])))));
  if (!element) goto plain_SelectElement;
  --sp;
  table[pc + 1].operand.node = element;
  OMBRIX_DONE(1, pc + 1);
}

  // The operator forms. `left` and `right` are the nodes the operator pops;
  // its result goes to its temporary t, or, with OpAssign, to the target only:
  // a temporary is read only where it is popped, so when that happens within
  // the step it need not hold the value. L, R and T are the kinds the left
  // value, the right value and the target are taken as (operand_kinds.h); a
  // step falls back to `fallback` when one holds another kind, or when the
  // operator would report.
  // OpAdd's temporary may be a loop variable (NEXT): it is taken only as a FLOAT.
#define OMBRIX_COMPUTES(op, L, left, R, right, t)                                                   \
  (L::Reads(left) && R::Reads(right) && (Opcode::k##op != Opcode::kAdd || t->key == kFloat) &&      \
   Compute##op(L::Read(left), R::Read(right), value))

#define OMBRIX_FORM_PushPush(op, L, R, T, fallback)                                                 \
  {                                                                                                 \
    OMBRIX_FUSED(3, PushOperand);                                                                   \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(2);                                                                  \
    if (!OMBRIX_ROOM(2) || !OMBRIX_COMPUTES(op, L, OMBRIX_NODE(0), R, OMBRIX_NODE(1), t)) goto fallback; \
    StoreFloat(t, value);                                                                           \
    *sp++ = reinterpret_cast<StackWord>(t);                                                         \
    OMBRIX_DONE(3, pc + 3);                                                                         \
  }
#define OMBRIX_FORM_PushPushAssign(op, L, R, T, fallback)                                           \
  {                                                                                                 \
    OMBRIX_FUSED(4, PushOperand);                                                                   \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(2);                                                                  \
    NamedNode* target = OMBRIX_NODE(3);                                                             \
    if (!OMBRIX_ROOM(2) || !T::Takes(target) || !OMBRIX_COMPUTES(op, L, OMBRIX_NODE(0), R, OMBRIX_NODE(1), t)) \
      goto fallback;                                                                                \
    T::Write(target, Single(value));                                                                \
    OMBRIX_DONE(4, pc + 4);                                                                         \
  }
#define OMBRIX_FORM_PushPushJump(op, L, R, fallback, ifTrue)                                        \
  {                                                                                                 \
    OMBRIX_FUSED(4, PushOperand);                                                                   \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(2);                                                                  \
    if (!OMBRIX_ROOM(2) || !OMBRIX_COMPUTES(op, L, OMBRIX_NODE(0), R, OMBRIX_NODE(1), t)) goto fallback; \
    OMBRIX_DONE(4, (Single(value) != 0) == (ifTrue) ? table[pc + 3].operand.index + 1 : pc + 4);    \
  }
#define OMBRIX_FORM_PushPushJumpIfFalse(op, L, R, T, fallback) OMBRIX_FORM_PushPushJump(op, L, R, fallback, false)
#define OMBRIX_FORM_PushPushJumpIfTrue(op, L, R, T, fallback) OMBRIX_FORM_PushPushJump(op, L, R, fallback, true)
#define OMBRIX_FORM_Push(op, L, R, T, fallback)                                                     \
  {                                                                                                 \
    OMBRIX_FUSED(2, PushOperand);                                                                   \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(1);                                                                  \
    if (!OMBRIX_ROOM(1) || !IsValue(sp, base, 1) || !OMBRIX_COMPUTES(op, L, NodeOf(sp[-1]), R, OMBRIX_NODE(0), t)) \
      goto fallback;                                                                                \
    StoreFloat(t, value);                                                                           \
    sp[-1] = reinterpret_cast<StackWord>(t);                                                        \
    OMBRIX_DONE(2, pc + 2);                                                                         \
  }
#define OMBRIX_FORM_PushAssign(op, L, R, T, fallback)                                               \
  {                                                                                                 \
    OMBRIX_FUSED(3, PushOperand);                                                                   \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(1);                                                                  \
    NamedNode* target = OMBRIX_NODE(2);                                                             \
    if (!OMBRIX_ROOM(1) || !IsValue(sp, base, 1) || !T::Takes(target) ||                            \
        !OMBRIX_COMPUTES(op, L, NodeOf(sp[-1]), R, OMBRIX_NODE(0), t))                              \
      goto fallback;                                                                                \
    T::Write(target, Single(value));                                                                \
    --sp;                                                                                           \
    OMBRIX_DONE(3, pc + 3);                                                                         \
  }
#define OMBRIX_FORM_Assign(op, L, R, T, fallback)                                                   \
  {                                                                                                 \
    OMBRIX_FUSED(2, op);                                                                            \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(0);                                                                  \
    NamedNode* target = OMBRIX_NODE(1);                                                             \
    if (!IsValue(sp, base, 1) || !IsValue(sp, base, 2) || !T::Takes(target) ||                      \
        !OMBRIX_COMPUTES(op, L, NodeOf(sp[-2]), R, NodeOf(sp[-1]), t))                              \
      goto fallback;                                                                                \
    T::Write(target, Single(value));                                                                \
    sp -= 2;                                                                                        \
    OMBRIX_DONE(2, pc + 2);                                                                         \
  }
#define OMBRIX_FORM_Alone(op, L, R, T, fallback)                                                    \
  {                                                                                                 \
    OMBRIX_FUSED(1, op);                                                                            \
    double value;                                                                                   \
    NamedNode* t = OMBRIX_NODE(0);                                                                  \
    if (!IsValue(sp, base, 1) || !IsValue(sp, base, 2) ||                                           \
        !OMBRIX_COMPUTES(op, L, NodeOf(sp[-2]), R, NodeOf(sp[-1]), t))                              \
      goto fallback;                                                                                \
    --sp;                                                                                           \
    StoreFloat(t, value);                                                                           \
    sp[-1] = reinterpret_cast<StackWord>(t);                                                        \
    OMBRIX_DONE(1, pc + 1);                                                                         \
  }

  // A form's own step takes every quick kind and falls back to the handler
  // of its first instruction; its typed variants fall back to it.
#define OMBRIX_FIRST_PushPush(op) PushOperand
#define OMBRIX_FIRST_PushPushAssign(op) PushOperand
#define OMBRIX_FIRST_PushPushJumpIfFalse(op) PushOperand
#define OMBRIX_FIRST_PushPushJumpIfTrue(op) PushOperand
#define OMBRIX_FIRST_Push(op) PushOperand
#define OMBRIX_FIRST_PushAssign(op) PushOperand
#define OMBRIX_FIRST_Assign(op) op
#define OMBRIX_FIRST_Alone(op) op
#define OMBRIX_PLAIN_OF(first) plain_##first
#define OMBRIX_FALLBACK(first) OMBRIX_PLAIN_OF(first)
#define OMBRIX_FORM_STEP(op, form, length) \
  op##_##form : OMBRIX_FORM_##form(op, KindQ, KindQ, KindQ, OMBRIX_FALLBACK(OMBRIX_FIRST_##form(op)))
#define OMBRIX_OPERATOR_STEPS(op) OMBRIX_OPERATOR_FORMS(OMBRIX_FORM_STEP, op)
  OMBRIX_FUSED_OPERATORS(OMBRIX_OPERATOR_STEPS)
#undef OMBRIX_OPERATOR_STEPS
#undef OMBRIX_FORM_STEP
#define OMBRIX_TYPED_STEP(op, form, left, right, target)                                            \
  op##_##form##_##left##right##target : OMBRIX_FORM_##form(op, Kind##left, Kind##right, Kind##target, op##_##form)
#define OMBRIX_TYPED_STEPS(op) OMBRIX_TYPED_FORMS(OMBRIX_TYPED_STEP, op)
  OMBRIX_FUSED_OPERATORS(OMBRIX_TYPED_STEPS)
#undef OMBRIX_TYPED_STEPS
#undef OMBRIX_TYPED_STEP
#undef OMBRIX_FALLBACK
#undef OMBRIX_PLAIN_OF
#undef OMBRIX_FIRST_PushPush
#undef OMBRIX_FIRST_PushPushAssign
#undef OMBRIX_FIRST_PushPushJumpIfFalse
#undef OMBRIX_FIRST_PushPushJumpIfTrue
#undef OMBRIX_FIRST_Push
#undef OMBRIX_FIRST_PushAssign
#undef OMBRIX_FIRST_Assign
#undef OMBRIX_FIRST_Alone
#undef OMBRIX_FORM_PushPush
#undef OMBRIX_FORM_PushPushAssign
#undef OMBRIX_FORM_PushPushJump
#undef OMBRIX_FORM_PushPushJumpIfFalse
#undef OMBRIX_FORM_PushPushJumpIfTrue
#undef OMBRIX_FORM_Push
#undef OMBRIX_FORM_PushAssign
#undef OMBRIX_FORM_Assign
#undef OMBRIX_FORM_Alone
#undef OMBRIX_COMPUTES

  // The unary forms: `x` is the value the operator pops, `t` its temporary,
  // left alone when OpAssign takes the result within the step.
#define OMBRIX_UNARY_PushUnary(op)                                                                  \
  {                                                                                                 \
    OMBRIX_FUSED(2, PushOperand);                                                                   \
    const NamedNode* x = OMBRIX_NODE(0);                                                            \
    NamedNode* t = OMBRIX_NODE(1);                                                                  \
    if (!OMBRIX_ROOM(1) || !ReadsQuickly(x)) goto plain_PushOperand;                                \
    StoreFloat(t, Compute##op(ReadQuickly(x)));                                                     \
    *sp++ = reinterpret_cast<StackWord>(t);                                                         \
    OMBRIX_DONE(2, pc + 2);                                                                         \
  }
#define OMBRIX_UNARY_PushUnaryAssign(op)                                                            \
  {                                                                                                 \
    OMBRIX_FUSED(3, PushOperand);                                                                   \
    const NamedNode* x = OMBRIX_NODE(0);                                                            \
    NamedNode* target = OMBRIX_NODE(2);                                                             \
    if (!OMBRIX_ROOM(1) || !ReadsQuickly(x) || !AssignsNumberQuickly(target)) goto plain_PushOperand; \
    AssignNumber(target, Single(Compute##op(ReadQuickly(x))));                                      \
    OMBRIX_DONE(3, pc + 3);                                                                         \
  }
#define OMBRIX_UNARY_UnaryAssign(op)                                                                \
  {                                                                                                 \
    OMBRIX_FUSED(2, op);                                                                            \
    NamedNode* target = OMBRIX_NODE(1);                                                             \
    if (!IsValue(sp, base, 1) || !ReadsQuickly(NodeOf(sp[-1])) || !AssignsNumberQuickly(target))    \
      goto plain_##op;                                                                              \
    AssignNumber(target, Single(Compute##op(ReadQuickly(NodeOf(sp[-1])))));                         \
    --sp;                                                                                           \
    OMBRIX_DONE(2, pc + 2);                                                                         \
  }
#define OMBRIX_UNARY_UnaryAlone(op)                                                                 \
  {                                                                                                 \
    OMBRIX_FUSED(1, op);                                                                            \
    NamedNode* t = OMBRIX_NODE(0);                                                                  \
    if (!IsValue(sp, base, 1) || !ReadsQuickly(NodeOf(sp[-1]))) goto plain_##op;                    \
    const double value = Compute##op(ReadQuickly(NodeOf(sp[-1])));                                  \
    StoreFloat(t, value);                                                                           \
    sp[-1] = reinterpret_cast<StackWord>(t);                                                        \
    OMBRIX_DONE(1, pc + 1);                                                                         \
  }
#define OMBRIX_UNARY_STEP(op, form, length) op##_##form : OMBRIX_UNARY_##form(op)
#define OMBRIX_UNARY_STEPS(op) OMBRIX_UNARY_FORMS(OMBRIX_UNARY_STEP, op)
  OMBRIX_UNARY_OPERATORS(OMBRIX_UNARY_STEPS)
#undef OMBRIX_UNARY_STEPS
#undef OMBRIX_UNARY_STEP
#undef OMBRIX_UNARY_PushUnary
#undef OMBRIX_UNARY_PushUnaryAssign
#undef OMBRIX_UNARY_UnaryAssign
#undef OMBRIX_UNARY_UnaryAlone

stop:
  CurrentPosition = pc;
  StackPointer = sp;
  if (kPass) {
    lane->pc = pc;
    lane->sp = sp;
    lane->countdown = countdown;
  }

#undef OMBRIX_RUN_HANDLER
#undef OMBRIX_DONE
#undef OMBRIX_FUSED
#undef OMBRIX_ROOM
#undef OMBRIX_NODE
#undef OMBRIX_DISPATCH
  return labels;
}

}  // namespace

void RunThreaded(Platform& platform) {
  BuildStepTable(steps, computes, CompilePosition, FusionEnabled());
  void* const* const labels = Interpret<false>(nullptr, nullptr);
  // Direct threading: the address of each entry's step, looked up once.
  for (int32_t i = 0; i < kInstructionCapacity; ++i) mainCode[i] = labels[steps[i]];
  StartParallelLoops(labels, Interpret<true>(nullptr, nullptr), steps, mainCode);
  StepLane lane{mainCode, CurrentPosition, StackPointer, kFirstCountdown, nullptr, 0, StepLane::kReported};
  Interpret<false>(&platform, &lane);
  EndParallelLoops();
}

void RunLane(StepLane& lane) { Interpret<true>(nullptr, &lane); }

}  // namespace ombrix
