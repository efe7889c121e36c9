// The arithmetic of the two-operand operators, shared by their handlers and
// the executor's fused steps. Each takes the left value as read and the right
// one as read (rounded to single precision where the operator does) and gives
// the result the handler stores in its FLOAT temporary; false means the
// operator reports "Error: Division by zero" instead (MOD by 0).
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/pow_memo.h"
#include "engine/values.h"

namespace ombrix {

// Every two-operand operator but OpAdd, whose result may be a loop variable.
#define OMBRIX_BINARY_OPERATORS(X)                                                      \
  X(Sub) X(Mul) X(Div) X(Pow) X(Min) X(Max) X(Equal) X(NotEqual) X(Greater) X(GreaterEqual) \
  X(Less) X(LessEqual) X(Mod) X(And) X(Or) X(Xor)

OMBRIX_ALWAYS_INLINE float Single(double value) { return static_cast<float>(value); }
OMBRIX_ALWAYS_INLINE uint32_t Bits(double value) { return static_cast<uint32_t>(Truncate(value)); }

// Which NaN an operation on two NaNs gives is the left operand's, else the
// right's; a NaN that the operation makes itself (infinity minus infinity) is
// the processor's. That is x86's own rule for its first operand, so there it
// is enough to hold the compiler to the written order, which it may swap for
// an addition or a product where it inlines one; elsewhere the result is
// looked at.
OMBRIX_ALWAYS_INLINE double NanRule(double left, double right, double result) {
  if (__builtin_expect(result == result, 1)) return result;
  return left != left ? left : right != right ? right : result;
}

#if defined(__x86_64__)
OMBRIX_ALWAYS_INLINE double InOrderAdd(double a, double b) {
  asm("addsd %1, %0" : "+x"(a) : "x"(b));
  return a;
}
OMBRIX_ALWAYS_INLINE double InOrderMul(double a, double b) {
  asm("mulsd %1, %0" : "+x"(a) : "x"(b));
  return a;
}
OMBRIX_ALWAYS_INLINE double InOrderSub(double a, double b) { return a - b; }
OMBRIX_ALWAYS_INLINE double InOrderDiv(double a, double b) { return a / b; }
#else
OMBRIX_ALWAYS_INLINE double InOrderAdd(double a, double b) { return NanRule(a, b, a + b); }
OMBRIX_ALWAYS_INLINE double InOrderMul(double a, double b) { return NanRule(a, b, a * b); }
OMBRIX_ALWAYS_INLINE double InOrderSub(double a, double b) { return NanRule(a, b, a - b); }
OMBRIX_ALWAYS_INLINE double InOrderDiv(double a, double b) { return NanRule(a, b, a / b); }
#endif

OMBRIX_ALWAYS_INLINE bool ComputeAdd(double a, double b, double& r) { return r = InOrderAdd(a, Single(b)), true; }
OMBRIX_ALWAYS_INLINE bool ComputeSub(double a, double b, double& r) { return r = InOrderSub(a, Single(b)), true; }
OMBRIX_ALWAYS_INLINE bool ComputeMul(double a, double b, double& r) { return r = InOrderMul(a, Single(b)), true; }
OMBRIX_ALWAYS_INLINE bool ComputeDiv(double a, double b, double& r) { return r = InOrderDiv(a, Single(b)), true; }
OMBRIX_ALWAYS_INLINE bool ComputePow(double a, double b, double& r) {
  return r = NanRule(a, Single(b), RememberedPow(a, Single(b))), true;
}
OMBRIX_ALWAYS_INLINE bool ComputeMin(double a, double b, double& r) {
  const double y = Single(b);
  return r = y <= a ? y : a, true;
}
OMBRIX_ALWAYS_INLINE bool ComputeMax(double a, double b, double& r) {
  const double y = Single(b);
  return r = Single(a) < y ? y : Single(a), true;
}
OMBRIX_ALWAYS_INLINE bool ComputeEqual(double a, double b, double& r) { return r = a == Single(b) ? 1.0 : 0.0, true; }
OMBRIX_ALWAYS_INLINE bool ComputeNotEqual(double a, double b, double& r) { return r = a != Single(b) ? 1.0 : 0.0, true; }
OMBRIX_ALWAYS_INLINE bool ComputeGreater(double a, double b, double& r) { return r = a > Single(b) ? 1.0 : 0.0, true; }
OMBRIX_ALWAYS_INLINE bool ComputeGreaterEqual(double a, double b, double& r) { return r = a >= Single(b) ? 1.0 : 0.0, true; }
OMBRIX_ALWAYS_INLINE bool ComputeLess(double a, double b, double& r) { return r = a < Single(b) ? 1.0 : 0.0, true; }
OMBRIX_ALWAYS_INLINE bool ComputeLessEqual(double a, double b, double& r) { return r = a <= Single(b) ? 1.0 : 0.0, true; }

// Unsigned; wrapped coordinates are mostly within one divisor of the range.
OMBRIX_ALWAYS_INLINE bool ComputeMod(double a, double b, double& r) {
  const uint32_t dividend = Bits(a), divisor = Bits(b);
  if (divisor == 0) return false;
  if (dividend < divisor) r = dividend;
  else if (dividend - divisor < divisor) r = dividend - divisor;
  else r = dividend % divisor;
  return true;
}
OMBRIX_ALWAYS_INLINE bool ComputeAnd(double a, double b, double& r) { return r = Bits(a) & Bits(b), true; }
OMBRIX_ALWAYS_INLINE bool ComputeOr(double a, double b, double& r) { return r = Bits(a) | Bits(b), true; }
OMBRIX_ALWAYS_INLINE bool ComputeXor(double a, double b, double& r) { return r = Bits(a) ^ Bits(b), true; }

using BinaryCompute = bool (*)(double left, double right, double& result);

// The one-operand operators and built-ins that pixel loops use, shared by
// their handlers and the fused steps: none of them reports.
#define OMBRIX_UNARY_OPERATORS(X) X(Int) X(Abs) X(Sqr) X(Not)

OMBRIX_ALWAYS_INLINE double ComputeInt(double x) { return static_cast<uint32_t>(Truncate(x)); }
OMBRIX_ALWAYS_INLINE double ComputeAbs(double x) { return std::fabs(x); }
OMBRIX_ALWAYS_INLINE double ComputeSqr(double x) { return std::sqrt(x); }
OMBRIX_ALWAYS_INLINE double ComputeNot(double x) { return x == 0 ? 1.0 : 0.0; }

}  // namespace ombrix
