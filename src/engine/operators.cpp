// Operators and math built-ins. Each pops its arguments as numbers (right-most
// first), stores a single-precision FLOAT in its temporary and pushes it. The
// right operand of + - * / MIN POW and of the comparisons is rounded to single
// precision first; the left one is used as read.
#include <cmath>

#include "engine/handlers.h"
#include "engine/values.h"
#include "platform/platform.h"

namespace ombrix {

namespace {

uint32_t randomState = 1;  // lives for the process, across runs

inline void PushResult(double value) {
  NamedNode* result = CurrentOperand().node;
  StoreFloat(result, value);
  PushNode(result);
}

inline uint32_t PopUnsigned() { return static_cast<uint32_t>(Truncate(PopNumber())); }

template <double (*F)(double)>
void Unary() {
  PushResult(F(PopNumber()));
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

template <typename Op>
inline void Binary(Op op) {
  double left, right;
  PopTwoNumbers(left, right);
  PushResult(op(left, static_cast<float>(right)));
}

template <typename Op>
inline void Bitwise(Op op) {
  double left, right;
  PopTwoNumbers(left, right);
  PushResult(op(static_cast<uint32_t>(Truncate(left)), static_cast<uint32_t>(Truncate(right))));
}

}  // namespace

// NEXT names the loop variable itself as the result: an image variable or a
// member of one must not have a number written over its image record.
void OpAdd() {
  NamedNode* result = CurrentOperand().node;
  double left, right;
  PopTwoNumbers(left, right);
  if (result->key != kFloat && HoldsImageRecord(result)) {
    ReportError("Error: Unknown assignment");
    PushNode(result);
    return;
  }
  StoreFloat(result, left + static_cast<float>(right));
  PushNode(result);
}

void OpSub() { Binary([](double a, double b) { return a - b; }); }
void OpMul() { Binary([](double a, double b) { return a * b; }); }
void OpDiv() { Binary([](double a, double b) { return a / b; }); }
void OpPow() { Binary([](double a, double b) { return std::pow(a, b); }); }
void OpMin() { Binary([](double x, double y) { return y <= x ? y : x; }); }

void OpMax() { Binary([](double x, double y) { return static_cast<float>(x) < y ? y : static_cast<float>(x); }); }

void OpEqual() { Binary([](double a, double b) { return a == b ? 1.0 : 0.0; }); }
void OpNotEqual() { Binary([](double a, double b) { return a != b ? 1.0 : 0.0; }); }
void OpGreater() { Binary([](double a, double b) { return a > b ? 1.0 : 0.0; }); }
void OpGreaterEqual() { Binary([](double a, double b) { return a >= b ? 1.0 : 0.0; }); }
void OpLess() { Binary([](double a, double b) { return a < b ? 1.0 : 0.0; }); }
void OpLessEqual() { Binary([](double a, double b) { return a <= b ? 1.0 : 0.0; }); }

void OpMod() {
  Bitwise([](uint32_t dividend, uint32_t divisor) {
    if (divisor == 0) {
      ReportError("Error: Division by zero");
      return 0u;
    }
    // Wrapped coordinates are mostly within one divisor of the range.
    if (dividend < divisor) return dividend;
    if (dividend - divisor < divisor) return dividend - divisor;
    return dividend % divisor;
  });
}

void OpAnd() { Bitwise([](uint32_t a, uint32_t b) { return a & b; }); }
void OpOr() { Bitwise([](uint32_t a, uint32_t b) { return a | b; }); }
void OpXor() { Bitwise([](uint32_t a, uint32_t b) { return a ^ b; }); }

void OpNot() { PushResult(PopNumber() == 0 ? 1.0 : 0.0); }
void OpInt() { PushResult(PopUnsigned()); }

void OpSin() { Unary<std::sin>(); }
void OpAsin() { Unary<std::asin>(); }
void OpHsin() { Unary<std::sinh>(); }
void OpCos() { Unary<std::cos>(); }
void OpAcos() { Unary<std::acos>(); }
void OpHcos() { Unary<std::cosh>(); }
void OpTan() { Unary<std::tan>(); }
void OpAtan() { Unary<std::atan>(); }
void OpHtan() { Unary<std::tanh>(); }
void OpSqr() { Unary<std::sqrt>(); }
void OpAbs() { Unary<std::fabs>(); }
void OpExp() { Unary<std::exp>(); }
void OpLog() { Unary<std::log>(); }
void OpBlog() { Unary<std::log10>(); }

// The generator of the original C runtime: 15 random bits per draw.
void OpRand() {
  randomState = randomState * 214013u + 2531011u;
  const float drawn = static_cast<float>(randomState >> 16 & 0x7FFF);
  const double bound = PopNumber();
  PushResult(bound * drawn * static_cast<double>(3.0518509e-05f));
}

void OpSrand() { randomState = static_cast<uint32_t>(Truncate(PopNumber()) % 32767); }

void OpGetTickCount() { PushResult(TickCount()); }

}  // namespace ombrix
