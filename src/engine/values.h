// Reading values as numbers and storing numeric results.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/colour_models.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"

// Helpers of the executor's fused steps, which are too large for the
// compiler to take them in line unasked.
#define OMBRIX_ALWAYS_INLINE inline __attribute__((always_inline))

namespace ombrix {

OMBRIX_ALWAYS_INLINE uint32_t ReadWord(const NamedNode* node) {
  uint32_t word;
  std::memcpy(&word, node->payload, sizeof word);
  return word;
}

// The numeric value of a node by its key; anything not numeric reports
// "Error: Argument not numeric" and reads 0.
double ReadNumberSlow(const NamedNode* node);

inline unsigned Byte(uint32_t word, int index) { return word >> (8 * index) & 0xFF; }

inline unsigned LumOf(uint32_t word) { return (Byte(word, 0) + Byte(word, 1) + Byte(word, 2)) / 3; }

static_assert(kMemberRed == kMemberLum + 1 && kMemberBlue == kMemberLum + 3, "Lum to Blue are one range");

static_assert(kMemberSat == kMemberHue + 2, "Hue to Sat are one range");

inline bool IsHbsMember(int32_t key) { return static_cast<uint32_t>(key - kMemberHue) < 3; }

// FLOATs and the members of colours (Lum, red, green, blue, hue, brightness,
// saturation) are what pixel loops read: in line, without a report.
OMBRIX_ALWAYS_INLINE bool ReadsQuickly(const NamedNode* node) {
  return node->key == kFloat || static_cast<uint32_t>(node->key - kMemberLum) < 4 || IsHbsMember(node->key);
}

// The value of a node ReadsQuickly takes: a FLOAT or a whole number below
// 256, both exact in single precision.
OMBRIX_ALWAYS_INLINE float ReadQuickly(const NamedNode* node) {
  if (node->key == kFloat) {
    float value;
    std::memcpy(&value, node->payload, sizeof value);
    return value;
  }
  if (node->key == kMemberLum) return static_cast<float>(LumOf(ReadWord(node)));
  if (IsHbsMember(node->key)) return node->payload[node->key - kMemberHue];
  return node->payload[node->key - kMemberRed];
}

OMBRIX_ALWAYS_INLINE double ReadNumber(const NamedNode* node) {
  return ReadsQuickly(node) ? ReadQuickly(node) : ReadNumberSlow(node);
}

inline double PopNumber() { return ReadNumber(PopNode()); }

// Toward zero into 32 bits: the low 32 bits of the exact truncation; NaN, the
// infinities and magnitudes from 2^63 up give 0.
#if defined(__x86_64__)
// The 64-bit conversion truncates exactly below 2^63 and gives 2^63, whose low
// 32 bits are 0, for everything else: one instruction, no branch.
OMBRIX_ALWAYS_INLINE int32_t Truncate(double value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(_mm_cvttsd_si64(_mm_set_sd(value)))));
}
OMBRIX_ALWAYS_INLINE int32_t TruncateSingle(float value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(_mm_cvttss_si64(_mm_set_ss(value)))));
}
#else
OMBRIX_ALWAYS_INLINE int32_t Truncate(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  if (!(std::fabs(value) < 9223372036854775808.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}
OMBRIX_ALWAYS_INLINE int32_t TruncateSingle(float value) {
  if (std::fabs(value) < 2147483648.0f) return static_cast<int32_t>(value);
  return Truncate(static_cast<double>(value));
}
#endif

OMBRIX_ALWAYS_INLINE void StoreFloat(NamedNode* node, double value) {
  *reinterpret_cast<float*>(node->payload) = static_cast<float>(value);
  node->key = kFloat;
}

OMBRIX_ALWAYS_INLINE void WriteWord(NamedNode* node, uint32_t word) { std::memcpy(node->payload, &word, sizeof word); }

// Whether the payload is an image record: an image value, or a member alias of
// a DEVCON variable.
OMBRIX_ALWAYS_INLINE bool HoldsImageRecord(const NamedNode* node) {
  return node->key == kDevcon || node->key == kNewImage || (node->aux && node->aux->key == kDevcon);
}

inline bool IsColourByteMember(int32_t key) {
  return (key >= kMemberRed && key <= kMemberBlue) || (key >= kMemberHue && key <= kMemberSat);
}

inline bool IsRgbMember(int32_t key) { return key >= kMemberLum && key <= kMemberBlue; }

// Byte index a colour member selects in its RGB or HBS word.
OMBRIX_ALWAYS_INLINE int MemberByte(int32_t member) {
  switch (member) {
    case kMemberRed: case kMemberHue: return 0;
    case kMemberGreen: case kMemberBri: return 1;
    default: return 2;
  }
}

// What a FLOAT receives from a colour byte member, and from Lum.
OMBRIX_ALWAYS_INLINE float ColourByteValue(const NamedNode* source) {
  return static_cast<float>(Byte(ReadWord(source), MemberByte(source->key)));
}
OMBRIX_ALWAYS_INLINE float LumValue(const NamedNode* source) {
  const uint32_t word = ReadWord(source);
  return static_cast<float>(Byte(word, 0) + Byte(word, 1) + Byte(word, 2)) * 0.33333334f;
}

OMBRIX_ALWAYS_INLINE unsigned ColourByteOf(double number) { return static_cast<uint32_t>(Truncate(number)) & 0xFF; }

// The 8-bit value a colour member receives.
OMBRIX_ALWAYS_INLINE unsigned ColourByteFrom(const NamedNode* source) {
  if (source->key == kFloat) return ColourByteOf(ReadNumber(source));
  if (source->key == kMemberLum) return LumOf(ReadWord(source));
  if (IsColourByteMember(source->key)) return Byte(ReadWord(source), MemberByte(source->key));
  return 0;
}

// Stores the byte into the Red, Green or Blue member; the fourth byte of the
// word is cleared.
// Byte by byte: a pixel's three members are then written and read without
// each waiting for the store of the one before.
OMBRIX_ALWAYS_INLINE void SetColourByte(NamedNode* target, unsigned v) {
  target->payload[target->key - kMemberRed] = static_cast<uint8_t>(v);
  target->payload[3] = 0;
}

// Stores the byte into an RGB member (Lum, Red, Green, Blue): Lum sets all
// three.
OMBRIX_ALWAYS_INLINE void SetRgbMember(NamedNode* target, unsigned v) {
  if (target->key == kMemberLum) WriteWord(target, v | v << 8 | v << 16);
  else SetColourByte(target, v);
}

// Colour members of a DEVCON variable would write over its image record.
OMBRIX_ALWAYS_INLINE bool AssignRgbMember(NamedNode* target, const NamedNode* source) {
  if (HoldsImageRecord(target)) return false;
  SetRgbMember(target, ColourByteFrom(source));
  return true;
}

// Colour members of a DEVCON variable would write over its image record. A
// hue, brightness or saturation byte leaves the other three bytes as they are.
OMBRIX_ALWAYS_INLINE bool AssignHbsMember(NamedNode* target, const NamedNode* source) {
  if (HoldsImageRecord(target)) return false;
  target->payload[target->key - kMemberHue] = static_cast<uint8_t>(ColourByteFrom(source));
  return true;
}

// Whether AssignQuickly takes a FLOAT into the target.
OMBRIX_ALWAYS_INLINE bool AssignsNumberQuickly(const NamedNode* target) {
  return target->key == kFloat || ((IsRgbMember(target->key) || IsHbsMember(target->key)) && !HoldsImageRecord(target));
}

// Assigns a FLOAT of that value to a target AssignsNumberQuickly takes.
OMBRIX_ALWAYS_INLINE void AssignNumber(NamedNode* target, float value) {
  const unsigned byte = static_cast<uint32_t>(TruncateSingle(value)) & 0xFF;
  if (target->key == kFloat) std::memcpy(target->payload, &value, sizeof value);
  else if (IsHbsMember(target->key)) target->payload[target->key - kMemberHue] = static_cast<uint8_t>(byte);
  else SetRgbMember(target, byte);
}

// The assignments of pixel loops, in line: numbers into numbers and colours
// into colours (a plain copy of the word), colours into the other model,
// colour bytes into FLOATs, numbers and colour bytes into the members of
// colour variables. False, with nothing
// changed, for every other pair, which the full conversion of OpAssign takes.
OMBRIX_ALWAYS_INLINE bool AssignQuickly(NamedNode* target, const NamedNode* source) {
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
  if (IsHbsMember(key)) return fromNumberOrByte && AssignHbsMember(target, source);
  if (key == kHbs && from == kRgb) return WriteWord(target, RgbToHbs(ReadWord(source))), true;
  if (key == kRgb && from == kHbs)
    return WriteWord(target, HbsToRgb(source->payload[0], source->payload[1], source->payload[2])), true;
  return IsRgbMember(key) && fromNumberOrByte && AssignRgbMember(target, source);
}

// The text of a STRING node, never read past its block.
inline std::string StringText(const NamedNode* node) {
  const char* text = reinterpret_cast<const char*>(node->payload);
  return std::string(text, strnlen(text, node->size));
}

// Stores `text` (cut to a STRING's size and to the block, and then marked as
// cut) as a STRING result.
void StoreString(NamedNode* node, const char* text);

}  // namespace ombrix
