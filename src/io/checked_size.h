// Sizes that decide an allocation or a copy, from numbers a file declares:
// a sum or product that does not fit in 64 bits gives kTooLarge, which no
// limit admits, where plain arithmetic would wrap round to a small size.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ombrix {

constexpr uint64_t kTooLarge = UINT64_MAX;

namespace checked {

constexpr uint64_t Add(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return a == kTooLarge || b == kTooLarge || __builtin_add_overflow(a, b, &sum) ? kTooLarge : sum;
}

constexpr uint64_t Multiply(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  return a == kTooLarge || b == kTooLarge || __builtin_mul_overflow(a, b, &product) ? kTooLarge : product;
}

}  // namespace checked

template <typename... Terms>
constexpr uint64_t SizeSum(Terms... terms) {
  uint64_t sum = 0;
  for (const uint64_t term : {static_cast<uint64_t>(terms)...}) sum = checked::Add(sum, term);
  return sum;
}

template <typename... Factors>
constexpr uint64_t SizeProduct(Factors... factors) {
  uint64_t product = 1;
  for (const uint64_t factor : {static_cast<uint64_t>(factors)...}) product = checked::Multiply(product, factor);
  return product;
}

}  // namespace ombrix
