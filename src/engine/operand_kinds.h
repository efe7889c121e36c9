// The kinds of value the executor's operator steps take, as types: each says
// whether a node holds a value of its kind (checked every time, since a
// patched operand or a loop variable can change what a node holds), how it
// reads, and how a number is stored into it. KindQ takes every kind the
// quick paths of values.h take; the others take one kind each, so that steps
// typed by them run without the tests the other kinds need.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/values.h"

namespace ombrix {

// A FLOAT.
struct KindF {
  static OMBRIX_ALWAYS_INLINE bool Reads(const NamedNode* node) { return node->key == kFloat; }
  static OMBRIX_ALWAYS_INLINE float Read(const NamedNode* node) {
    float value;
    std::memcpy(&value, node->payload, sizeof value);
    return value;
  }
  static OMBRIX_ALWAYS_INLINE bool Takes(const NamedNode* target) { return target->key == kFloat; }
  static OMBRIX_ALWAYS_INLINE void Write(NamedNode* target, float value) {
    std::memcpy(target->payload, &value, sizeof value);
  }
};

// The red, green or blue member of a colour variable; as a target, not of an
// image variable.
struct KindB {
  static OMBRIX_ALWAYS_INLINE bool Reads(const NamedNode* node) {
    return static_cast<uint32_t>(node->key - kMemberRed) < 3;
  }
  static OMBRIX_ALWAYS_INLINE float Read(const NamedNode* node) {
    return node->payload[node->key - kMemberRed];
  }
  static OMBRIX_ALWAYS_INLINE bool Takes(const NamedNode* target) {
    return Reads(target) && !(target->aux && target->aux->key == kDevcon);
  }
  static OMBRIX_ALWAYS_INLINE void Write(NamedNode* target, float value) {
    SetColourByte(target, static_cast<uint32_t>(TruncateSingle(value)) & 0xFF);
  }
};

// Any value ReadsQuickly takes; any target AssignsNumberQuickly takes.
struct KindQ {
  static OMBRIX_ALWAYS_INLINE bool Reads(const NamedNode* node) { return ReadsQuickly(node); }
  static OMBRIX_ALWAYS_INLINE float Read(const NamedNode* node) { return ReadQuickly(node); }
  static OMBRIX_ALWAYS_INLINE bool Takes(const NamedNode* target) { return AssignsNumberQuickly(target); }
  static OMBRIX_ALWAYS_INLINE void Write(NamedNode* target, float value) { AssignNumber(target, value); }
};

// No operand in that place.
struct KindN {};

}  // namespace ombrix
