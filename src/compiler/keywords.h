// The words of the language and the codes that stand for them: the one table
// from which the compiler, the editor's completion and call tips, the
// reference's list of built-ins and the fuzz dictionary all take their words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_state.h"
#include "engine/type_codes.h"

namespace ombrix {

// Type keywords are 0x2100 plus their type code, members their member code,
// statements and functions multiples of 0x100.
enum KeywordCode : int32_t {
  kNoKeyword = 0,
  kAssignmentCode = 0x100,  // what ClassifyWord returns for "name ="
  kAnyDeclaration = 0x2100,
  kWordString = kAnyDeclaration | kString,
  kWordFloat = kAnyDeclaration | kFloat,
  kWordDevcon = kAnyDeclaration | kDevcon,
  kWordRgb = kAnyDeclaration | kRgb,
  kWordHbs = kAnyDeclaration | kHbs,
  kWordDebug = 0x2000,
  kWordLoadImage = 0x0200,
  kWordCreateImage = 0x0300,
  kWordSaveImage = 0x0400,
  kWordSetPixelVal = 0x2400,
  kWordGetPixelVal = 0x2500,
  kWordSetPixel = 0x0500,
  kWordGetPixel = 0x0600,
  kWordPreview = 0x0700,
  kWordDspMes = 0x0800,
  kWordDspWhile = 0x0B00,
  kWordFor = 0x0900,
  kWordNext = 0x0A00,
  kWordGetPalette = 0x0C00,
  kWordSetPalette = 0x0D00,
  kWordSin = 0x0E00,
  kWordAsin = 0x2700,
  kWordHsin = 0x2800,
  kWordCos = 0x0F00,
  kWordAcos = 0x2900,
  kWordHcos = 0x2A00,
  kWordSqr = 0x2600,
  kWordTan = 0x2B00,
  kWordAtan = 0x2C00,
  kWordHtan = 0x2D00,
  kWordAbs = 0x2E00,
  kWordExp = 0x2F00,
  kWordLog = 0x3000,
  kWordBlog = 0x3100,
  kWordPow = 0x3200,
  kWordRand = 0x1300,
  kWordSrand = 0x3500,
  kWordIf = 0x1000,
  kWordElse = 0x1100,
  kWordEndif = 0x1200,
  kWordReturn = 0x1600,
  kWordMin = 0x1400,
  kWordMax = 0x1500,
  kWordInt = 0x2200,
  kWordFileFind = 0x2300,
  kWordGetFileName = 0x1700,
  kWordGetTickCount = 0x3600,
  kWordFunction = 0x3400,
  kWordExit = 0x3300,
  // Added to the design's words
  kWordStr = 0x3700,
  kWordVal = 0x3800,
  kWordLen = 0x3900,
  kWordMid = 0x3A00,
  kWordFind = 0x3B00,
  kWordFail = 0x3C00,
  kWordParam = 0x3D00,
  kWordGetAlpha = 0x3E00,
  kWordSetAlpha = 0x3F00,
};

enum class KeywordClass { kType, kMember, kStatement, kFunction, kStatementAndFunction, kEnd };

// How a keyword is found at the start of a text.
enum class Match {
  kPrefix,     // the design's words: "Sinus" is SIN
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
  Handler handler = nullptr;  // the instruction a built-in compiles to
  // The values a built-in takes, as call tips show them: "DEVCON image, FLOAT
  // x". A value without a type word takes any kind; "[, ...]" encloses the
  // values that may be left out together; "..." stands for any number more.
  const char* signature = "";
  ValueKind result = ValueKind::kNone;
  Counted counted = Counted::kNo;
  Match match = Match::kPrefix;
};

// Ordered: a lookup takes the first entry the text begins with, so longer names
// stand before the shorter ones they begin with; added words follow the
// design's. Ends with code 0 and "".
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
