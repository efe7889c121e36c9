// Reading values as numbers and storing numeric results.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"

namespace ombrix {

inline uint32_t ReadWord(const NamedNode* node) {
  uint32_t word;
  std::memcpy(&word, node->payload, sizeof word);
  return word;
}

// The numeric value of a node by its key; anything not numeric reports
// "Error: Argument not numeric" and reads 0.
double ReadNumberSlow(const NamedNode* node);

// FLOATs and the red, green and blue members are what pixel loops read.
inline double ReadNumber(const NamedNode* node) {
  if (node->key == kFloat) {
    float value;
    std::memcpy(&value, node->payload, sizeof value);
    return value;
  }
  const uint32_t rgbByte = static_cast<uint32_t>(node->key - kMemberRed);
  if (rgbByte < 3) return ReadWord(node) >> (8 * rgbByte) & 0xFF;
  return ReadNumberSlow(node);
}

inline double PopNumber() { return ReadNumber(PopNode()); }

// Toward zero into 32 bits: the low 32 bits of the exact truncation; NaN, the
// infinities and magnitudes from 2^63 up give 0.
inline int32_t Truncate(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  if (!(std::fabs(value) < 9223372036854775808.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

inline void StoreFloat(NamedNode* node, double value) {
  *reinterpret_cast<float*>(node->payload) = static_cast<float>(value);
  node->key = kFloat;
}

inline void WriteWord(NamedNode* node, uint32_t word) { std::memcpy(node->payload, &word, sizeof word); }

// Whether the payload is an image record: an image value, or a member alias of
// a DEVCON variable.
inline bool HoldsImageRecord(const NamedNode* node) {
  return node->key == kDevcon || node->key == kNewImage || (node->aux && node->aux->key == kDevcon);
}

// The text of a STRING node, never read past its block.
inline std::string StringText(const NamedNode* node) {
  const char* text = reinterpret_cast<const char*>(node->payload);
  return std::string(text, strnlen(text, node->size));
}

// Stores `text` (cut to a STRING's size and to the block) as a STRING result.
void StoreString(NamedNode* node, const char* text);

}  // namespace ombrix
