// The words of the language and the codes that stand for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/run_state.h"

namespace ombrix {

enum class KeywordClass { kType, kMember, kStatement, kFunction, kStatementAndFunction, kEnd };

struct Keyword {
  int32_t code;
  const char* name;      // as stored; member aliases are named with it
  KeywordClass kind;
  Handler handler;       // the instruction a built-in compiles to, or null
};

// Ordered: a lookup takes the first entry the text begins with, so longer names
// stand before the shorter ones they begin with. Ends with code 0 and "".
extern const Keyword KeywordTable[];

constexpr int32_t kAssignmentCode = 0x100;  // what ClassifyWord returns for "name ="

// Code of the first keyword the text begins with (letters compared without
// case), or 0.
int32_t FindKeyword(const char* text);

// The keyword entry of a code; the terminator for an unknown one.
const Keyword& KeywordOfCode(int32_t code);

// Classifies the word at `cursor`: a keyword code, kAssignmentCode or 0. The
// cursor is left on the "(" after the word, on the "=" of an assignment, on the
// next word, or at the end.
int32_t ClassifyWord(char*& cursor);

// Bytes of storage for a value of the type; 0 stands for a temporary.
size_t GetDefVarSize(int32_t typeCode);

inline bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace ombrix
