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

// Whether ReadNumber takes the node in line, without a report.
inline bool ReadsQuickly(const NamedNode* node) {
  return node->key == kFloat || static_cast<uint32_t>(node->key - kMemberRed) < 3;
}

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

inline unsigned Byte(uint32_t word, int index) { return word >> (8 * index) & 0xFF; }

inline unsigned LumOf(uint32_t word) { return (Byte(word, 0) + Byte(word, 1) + Byte(word, 2)) / 3; }

inline bool IsColourByteMember(int32_t key) {
  return (key >= kMemberRed && key <= kMemberBlue) || (key >= kMemberHue && key <= kMemberSat);
}

inline bool IsRgbMember(int32_t key) { return key >= kMemberLum && key <= kMemberBlue; }

// Byte index a colour member selects in its RGB or HBS word.
inline int MemberByte(int32_t member) {
  switch (member) {
    case kMemberRed: case kMemberHue: return 0;
    case kMemberGreen: case kMemberBri: return 1;
    default: return 2;
  }
}

// What a FLOAT receives from a colour byte member, and from Lum.
inline float ColourByteValue(const NamedNode* source) {
  return static_cast<float>(Byte(ReadWord(source), MemberByte(source->key)));
}
inline float LumValue(const NamedNode* source) {
  const uint32_t word = ReadWord(source);
  return static_cast<float>(Byte(word, 0) + Byte(word, 1) + Byte(word, 2)) * 0.33333334f;
}

// The 8-bit value a colour member receives.
inline unsigned ColourByteFrom(const NamedNode* source) {
  if (source->key == kFloat) return static_cast<uint32_t>(Truncate(ReadNumber(source))) & 0xFF;
  if (source->key == kMemberLum) return LumOf(ReadWord(source));
  if (IsColourByteMember(source->key)) return Byte(ReadWord(source), MemberByte(source->key));
  return 0;
}

// Colour members of a DEVCON variable would write over its image record.
inline bool AssignRgbMember(NamedNode* target, const NamedNode* source) {
  if (HoldsImageRecord(target)) return false;
  const unsigned v = ColourByteFrom(source);
  uint32_t word = ReadWord(target) & 0xFFFFFF;
  if (target->key == kMemberLum) {
    word = v | v << 8 | v << 16;
  } else {
    const int shift = 8 * MemberByte(target->key);
    word = (word & ~(0xFFu << shift)) | v << shift;
  }
  WriteWord(target, word);
  return true;
}

// Whether AssignQuickly takes a FLOAT into the target.
inline bool AssignsNumberQuickly(const NamedNode* target) {
  return target->key == kFloat || (IsRgbMember(target->key) && !HoldsImageRecord(target));
}

// The assignments of pixel loops, in line: numbers into numbers and colours
// into colours (a plain copy of the word), colour bytes into FLOATs, numbers
// and colour bytes into the members of colour variables. False, with nothing
// changed, for every other pair, which the full conversion of OpAssign takes.
inline bool AssignQuickly(NamedNode* target, const NamedNode* source) {
  const int32_t key = target->key, from = source->key;
  if (key == from && (key == kFloat || key == kRgb)) {
    WriteWord(target, ReadWord(source));
    return true;
  }
  const bool fromNumberOrByte = from == kFloat || from == kMemberLum || IsColourByteMember(from);
  if (key == kFloat && from != kFloat && fromNumberOrByte) {
    const float value = from == kMemberLum ? LumValue(source) : ColourByteValue(source);
    std::memcpy(target->payload, &value, sizeof value);
    return true;
  }
  if (IsRgbMember(key) && fromNumberOrByte && !HoldsImageRecord(target)) return AssignRgbMember(target, source);
  return false;
}

// The text of a STRING node, never read past its block.
inline std::string StringText(const NamedNode* node) {
  const char* text = reinterpret_cast<const char*>(node->payload);
  return std::string(text, strnlen(text, node->size));
}

// Stores `text` (cut to a STRING's size and to the block) as a STRING result.
void StoreString(NamedNode* node, const char* text);

}  // namespace ombrix
