// POW remembers its last results: pixel loops raise a few hundred distinct
// values (a channel over 255) to one exponent, and libm's pow costs tens of
// nanoseconds where a look-up costs a few. The same operands give the same
// result every time, so a result found here is the one pow would give.
#pragma once

#include <array>
#include <utility>

#include "engine/values.h"
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ombrix {

struct PowEntry {
  uint64_t base;      // the bits of the base
  uint32_t exponent;  // the bits of the single-precision exponent
  double result;
};

// Two entries a set, the newer first: two operands that meet in one set do
// not push each other out.
constexpr int kPowSetBits = 9;
constexpr size_t kPowEntries = size_t{2} << kPowSetBits;

// Every entry starts as pow(+0, +0) = 1, true wherever it lies.
constexpr std::array<PowEntry, kPowEntries> EmptyPowMemo() {
  std::array<PowEntry, kPowEntries> entries{};
  for (PowEntry& entry : entries) entry = {0, 0, 1.0};
  return entries;
}

// One a thread: runs on several threads each keep their own. The engine is
// linked into its programs, never loaded later: the direct form of access.
inline thread_local std::array<PowEntry, kPowEntries> powMemo __attribute__((tls_model("initial-exec"))) =
    EmptyPowMemo();

__attribute__((noinline)) inline double PowRemembered(PowEntry* set, uint64_t baseBits, uint32_t exponentBits,
                                                     double base, float exponent) {
  if (set[1].base == baseBits && set[1].exponent == exponentBits) {
    std::swap(set[0], set[1]);
    return set[0].result;
  }
  set[1] = set[0];
  set[0] = {baseBits, exponentBits, std::pow(base, static_cast<double>(exponent))};
  return set[0].result;
}

OMBRIX_ALWAYS_INLINE double RememberedPow(double base, float exponent) {
  uint64_t baseBits;
  uint32_t exponentBits;
  std::memcpy(&baseBits, &base, sizeof baseBits);
  std::memcpy(&exponentBits, &exponent, sizeof exponentBits);
  // Murmur's finisher: the bases of a channel differ in few bits.
  uint64_t key = baseBits ^ static_cast<uint64_t>(exponentBits) << 7;
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDu;
  key ^= key >> 33;
  PowEntry* set = &powMemo[(key >> (64 - kPowSetBits)) * 2];
  if (set[0].base == baseBits && set[0].exponent == exponentBits) return set[0].result;
  return PowRemembered(set, baseBits, exponentBits, base, exponent);
}

}  // namespace ombrix
