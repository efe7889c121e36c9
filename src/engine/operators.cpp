// Operators and math built-ins. Each pops its arguments as numbers (right-most
// first), stores a single-precision FLOAT in its temporary and pushes it. The
// right operand of + - * / MIN POW and of the comparisons is rounded to single
// precision first; the left one is used as read.
#include <cmath>

#include "engine/arguments.h"
#include "engine/handlers.h"
#include "engine/operator_math.h"
#include "engine/values.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

uint32_t randomState = 1;  // lives for the process, across runs

template <double (*F)(double)>
void Unary() {
  PushNumber(F(PopNumber()));
}

// Takes two values, the right one first: read in place when the stack holds
// both, otherwise by the ordinary pops, which report the underflow.
inline void PopTwoNumbers(double& left, double& right) {
  StackWord* top = StackPointer;
  if (HoldsTwoValues(top)) {
    right = ReadNumber(NodeOf(top[-1]));
    left = ReadNumber(NodeOf(top[-2]));
    StackPointer = top - 2;
    return;
  }
  right = PopNumber();
  left = PopNumber();
}

// The operators of operator_math.h: a MOD by 0 reports and gives 0.
template <BinaryCompute Compute>
void Binary() {
  double left, right, result;
  PopTwoNumbers(left, right);
  if (!Compute(left, right, result)) {
    ReportError("Error: Division by zero");
    result = 0;
  }
  PushNumber(result);
}

}  // namespace

// Instruction OpAdd (t): pops b and a, t := a + b. NEXT names the loop
// variable itself as t: an image variable or a member of one must not have a
// number written over its image record ("Error: Unknown assignment").
void OpAdd() {
  NamedNode* result = CurrentOperand().node;
  double left, right, sum;
  PopTwoNumbers(left, right);
  if (result->key != kFloat && HoldsImageRecord(result)) {
    ReportError("Error: Unknown assignment");
    PushNode(result);
    return;
  }
  ComputeAdd(left, right, sum);
  StoreFloat(result, sum);
  PushNode(result);
}

// Instructions OpSub .. OpXor (t): pop b and a, t := a op b.
#define OMBRIX_BINARY_HANDLER(name) \
  void Op##name() { Binary<Compute##name>(); }
OMBRIX_BINARY_OPERATORS(OMBRIX_BINARY_HANDLER)
#undef OMBRIX_BINARY_HANDLER

// Instructions OpInt, OpAbs, OpSqr and OpNot (t): pop x, t := f(x).
#define OMBRIX_UNARY_HANDLER(name) \
  void Op##name() { PushNumber(Compute##name(PopNumber())); }
OMBRIX_UNARY_OPERATORS(OMBRIX_UNARY_HANDLER)
#undef OMBRIX_UNARY_HANDLER

void OpSin() { Unary<std::sin>(); }
void OpAsin() { Unary<std::asin>(); }
void OpHsin() { Unary<std::sinh>(); }
void OpCos() { Unary<std::cos>(); }
void OpAcos() { Unary<std::acos>(); }
void OpHcos() { Unary<std::cosh>(); }
void OpTan() { Unary<std::tan>(); }
void OpAtan() { Unary<std::atan>(); }
void OpHtan() { Unary<std::tanh>(); }
void OpExp() { Unary<std::exp>(); }
void OpLog() { Unary<std::log>(); }
void OpBlog() { Unary<std::log10>(); }

// The generator of the original C runtime: 15 random bits per draw.
void OpRand() {
  randomState = randomState * 214013u + 2531011u;
  const float drawn = static_cast<float>(randomState >> 16 & 0x7FFF);
  const double bound = PopNumber();
  PushNumber(bound * drawn * static_cast<double>(3.0518509e-05f));
}

void OpSrand() { randomState = static_cast<uint32_t>(Truncate(PopNumber()) % 32767); }

void OpGetTickCount() { PushNumber(TickCount()); }

}  // namespace ombrix
