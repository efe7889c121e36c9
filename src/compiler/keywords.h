// The words of the language and the codes that stand for them: the one table
// from which the compiler, the editor's completion and call tips, the
// reference's list of built-ins and the fuzz dictionary all take their words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/keyword_list.h"
#include "engine/instructions.h"
#include "engine/type_codes.h"

namespace ombrix {

// The code of every word of the language (keyword_list.h), kWordFor for FOR.
enum KeywordCode : int32_t {
  kNoKeyword = 0,
  kAssignmentCode = 0x100,  // what ClassifyWord returns for "name ="
  kAnyDeclaration = 0x2100,
#define OMBRIX_KEYWORD_CODE(name, code, ...) kWord##name = code,
#define OMBRIX_NO_CODE(code, text)
  OMBRIX_KEYWORDS(OMBRIX_KEYWORD_CODE, OMBRIX_NO_CODE)
#undef OMBRIX_KEYWORD_CODE
#undef OMBRIX_NO_CODE
};

enum class KeywordClass { kType, kMember, kStatement, kFunction, kStatementAndFunction, kEnd };

// How a keyword is found at the start of a text.
enum class Match {
  kPrefix,     // the first words: "Sinus" is SIN
  kWholeWord,  // added words: only the whole word, and only where the script
               // has no variable or FUNCTION of that name
};

// Whether the compiler checks the number of values a built-in is given.
enum class Counted { kNo, kAsStatement, kAlways };

// The kinds of value a built-in takes and gives; in signatures they are
// written with the language's type words.
enum class ValueKind { kNone, kAny, kNumber, kText, kImage, kColour };

struct Keyword {
  int32_t code;
  const char* name;       // as stored; member aliases are named with it
  KeywordClass kind;
  Opcode instruction = kNoOpcode;  // the instruction a built-in compiles to
  // The values a built-in takes, as call tips show them: "DEVCON image, FLOAT
  // x". A value without a type word takes any kind; "[, ...]" encloses the
  // values that may be left out together; "..." stands for any number more.
  const char* signature = "";
  ValueKind result = ValueKind::kNone;
  Counted counted = Counted::kNo;
  Match match = Match::kPrefix;
};

// The rows of keyword_list.h in its order (a lookup takes the first entry the
// text begins with); ends with code 0 and "".
extern const Keyword KeywordTable[];

// The names the script being compiled declares or defines (variables,
// FUNCTIONs, parameters): added words give way to them, in any capitals,
// while this lives. Outside a compilation no name is in the way.
class ScriptNamesInEffect {
 public:
  explicit ScriptNamesInEffect(const std::vector<std::string>& names);
  ~ScriptNamesInEffect();
  ScriptNamesInEffect(const ScriptNamesInEffect&) = delete;
  ScriptNamesInEffect& operator=(const ScriptNamesInEffect&) = delete;
};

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
