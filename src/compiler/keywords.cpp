#include "compiler/keywords.h"

#include <unordered_set>

#include "engine/handlers.h"
#include "engine/type_codes.h"
#include "image/image_record.h"
#include "platform/platform.h"

namespace ombrix {

using K = KeywordClass;
using V = ValueKind;
using C = Counted;
using M = Match;

const Keyword KeywordTable[] = {
    {kWordString,       "STRING",       K::kType},
    {kWordFloat,        "FLOAT",        K::kType},
    {kWordDevcon,       "DEVCON",       K::kType},
    {kWordRgb,          "RGB",          K::kType},
    {kWordHbs,          "HBS",          K::kType},
    {kMemberHdc,        "hDC",          K::kMember},
    {kMemberHeight,     "Height",       K::kMember},
    {kMemberWidth,      "Width",        K::kMember},
    {kMemberBitCount,   "BitCount",     K::kMember},
    {kMemberRes,        "Res",          K::kMember},
    {kMemberClrImp,     "ClrImp",       K::kMember},
    {kMemberLum,        "Lum",          K::kMember},
    {kMemberRed,        "Red",          K::kMember},
    {kMemberGreen,      "Green",        K::kMember},
    {kMemberBlue,       "Blue",         K::kMember},
    {kMemberHue,        "Hue",          K::kMember},
    {kMemberBri,        "Bri",          K::kMember},
    {kMemberSat,        "Sat",          K::kMember},
    {kWordDebug,        "Debug",        K::kStatement,          OpDebug},
    {kWordLoadImage,    "LOADIMAGE",    K::kFunction,           OpLoadImage,
     "STRING file", V::kImage},
    {kWordCreateImage,  "CREATEIMAGE",  K::kFunction,           OpCreateImage,
     "FLOAT width, FLOAT height, FLOAT bits", V::kImage},
    {kWordSaveImage,    "SAVEIMAGE",    K::kStatement,          OpSaveImage,
     "DEVCON image, STRING file [, FLOAT quality]", V::kNone, C::kAsStatement},
    {kWordSetPixelVal,  "SETPIXELVAL",  K::kStatement,          OpSetPixelVal,
     "DEVCON image, FLOAT x, FLOAT y, FLOAT value", V::kNone, C::kAsStatement},
    {kWordGetPixelVal,  "GETPIXELVAL",  K::kFunction,           OpGetPixelVal,
     "DEVCON image, FLOAT x, FLOAT y", V::kNumber},
    {kWordSetPixel,     "SETPIXEL",     K::kStatement,          OpSetPixel,
     "DEVCON image, FLOAT x, FLOAT y, RGB colour", V::kNone, C::kAsStatement},
    {kWordGetPixel,     "GETPIXEL",     K::kFunction,           OpGetPixel,
     "DEVCON image, FLOAT x, FLOAT y", V::kColour},
    {kWordPreview,      "PREVIEW",      K::kStatement,          OpPreview,
     "DEVCON image, STRING caption, FLOAT x, FLOAT y [, FLOAT width, FLOAT height]", V::kNone, C::kAsStatement},
    {kWordDspMes,       "DSPMES",       K::kStatement,          OpDspMes,
     "value, ..."},
    {kWordDspWhile,     "DSPWHILE",     K::kStatementAndFunction, OpDspWhile,
     "STRING text, FLOAT percent", V::kNumber, C::kAsStatement},
    {kWordFor,          "FOR",          K::kStatement},
    {kWordNext,         "NEXT",         K::kStatement},
    {kWordGetPalette,   "GETPALETTE",   K::kFunction,           OpGetPalette,
     "DEVCON image, FLOAT index", V::kColour},
    {kWordSetPalette,   "SETPALETTE",   K::kStatement,          OpSetPalette,
     "DEVCON image, FLOAT index, RGB colour", V::kNone, C::kAsStatement},
    {kWordSin,          "SIN",          K::kFunction,           OpSin,
     "FLOAT x", V::kNumber},
    {kWordAsin,         "ASIN",         K::kFunction,           OpAsin,
     "FLOAT x", V::kNumber},
    {kWordHsin,         "HSIN",         K::kFunction,           OpHsin,
     "FLOAT x", V::kNumber},
    {kWordCos,          "COS",          K::kFunction,           OpCos,
     "FLOAT x", V::kNumber},
    {kWordAcos,         "ACOS",         K::kFunction,           OpAcos,
     "FLOAT x", V::kNumber},
    {kWordHcos,         "HCOS",         K::kFunction,           OpHcos,
     "FLOAT x", V::kNumber},
    {kWordSqr,          "SQR",          K::kFunction,           OpSqr,
     "FLOAT x", V::kNumber},
    {kWordTan,          "TAN",          K::kFunction,           OpTan,
     "FLOAT x", V::kNumber},
    {kWordAtan,         "ATAN",         K::kFunction,           OpAtan,
     "FLOAT x", V::kNumber},
    {kWordHtan,         "HTAN",         K::kFunction,           OpHtan,
     "FLOAT x", V::kNumber},
    {kWordAbs,          "ABS",          K::kFunction,           OpAbs,
     "FLOAT x", V::kNumber},
    {kWordExp,          "EXP",          K::kFunction,           OpExp,
     "FLOAT x", V::kNumber},
    {kWordLog,          "LOG",          K::kFunction,           OpLog,
     "FLOAT x", V::kNumber},
    {kWordBlog,         "BLOG",         K::kFunction,           OpBlog,
     "FLOAT x", V::kNumber},
    {kWordPow,          "POW",          K::kFunction,           OpPow,
     "FLOAT x, FLOAT y", V::kNumber},
    {kWordRand,         "RAND",         K::kFunction,           OpRand,
     "FLOAT x", V::kNumber},
    {kWordSrand,        "SRAND",        K::kStatement,          OpSrand,
     "FLOAT seed"},
    {kWordIf,           "IF",           K::kStatement},
    {kWordElse,         "ELSE",         K::kStatement},
    {kWordEndif,        "ENDIF",        K::kStatement},
    {kWordReturn,       "RETURN",       K::kStatement},
    {kWordMin,          "MIN",          K::kFunction,           OpMin,
     "FLOAT x, FLOAT y", V::kNumber},
    {kWordMax,          "MAX",          K::kFunction,           OpMax,
     "FLOAT x, FLOAT y", V::kNumber},
    {kWordInt,          "INT",          K::kFunction,           OpInt,
     "FLOAT x", V::kNumber},
    {kWordFileFind,     "FILEFIND",     K::kFunction,           OpFileFind,
     "STRING pattern", V::kText},
    {kWordGetFileName,  "GETFILENAME",  K::kFunction,           OpGetFileName,
     "STRING title", V::kText},
    {kWordGetTickCount, "GETTICKCOUNT", K::kFunction,           OpGetTickCount,
     "", V::kNumber},
    {kWordFunction,     "FUNCTION",     K::kStatement},
    {kWordExit,         "EXIT",         K::kStatement},
    // Added words: whole words only, giving way to the script's own names.
    {kWordStr,          "STR",          K::kFunction,           OpStr,
     "value, ...", V::kText, C::kAlways, M::kWholeWord},
    {kWordVal,          "VAL",          K::kFunction,           OpVal,
     "STRING text", V::kNumber, C::kAlways, M::kWholeWord},
    {kWordLen,          "LEN",          K::kFunction,           OpLen,
     "STRING text", V::kNumber, C::kAlways, M::kWholeWord},
    {kWordMid,          "MID",          K::kFunction,           OpMid,
     "STRING text, FLOAT start, FLOAT count", V::kText, C::kAlways, M::kWholeWord},
    {kWordFind,         "FIND",         K::kFunction,           OpFind,
     "STRING text, STRING part", V::kNumber, C::kAlways, M::kWholeWord},
    {kWordFail,         "FAIL",         K::kStatement,          OpFail,
     "value, ...", V::kNone, C::kAlways, M::kWholeWord},
    {kWordParam,        "PARAM",        K::kStatement,          nullptr,
     "", V::kNone, C::kNo, M::kWholeWord},
    {kWordGetAlpha,     "GETALPHA",     K::kFunction,           OpGetAlpha,
     "DEVCON image, FLOAT x, FLOAT y", V::kNumber, C::kAlways, M::kWholeWord},
    {kWordSetAlpha,     "SETALPHA",     K::kStatement,          OpSetAlpha,
     "DEVCON image, FLOAT x, FLOAT y, FLOAT alpha", V::kNone, C::kAlways, M::kWholeWord},
    {kNoKeyword,        "",             K::kEnd},
};

namespace {

std::unordered_set<std::string> scriptNames;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits end a name in expressions, but they do continue a FUNCTION's name.
bool ContinuesWord(char c) { return IsIdentifierChar(c) || (c >= '0' && c <= '9'); }

// The number of characters of `text` the name matches, or 0.
size_t MatchedLength(const char* text, const char* name) {
  size_t n = 0;
  for (; name[n]; ++n)
    if (!text[n] || Upper(text[n]) != Upper(name[n])) return 0;
  return n;
}

bool Matches(const Keyword& k, const char* text) {
  const size_t n = MatchedLength(text, k.name);
  if (n == 0) return false;
  if (k.match == Match::kPrefix) return true;
  return !ContinuesWord(text[n]) && !scriptNames.count(k.name);
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

ScriptNamesInEffect::ScriptNamesInEffect(const std::vector<std::string>& names) {
  for (std::string name : names) {
    for (char& c : name) c = Upper(c);
    scriptNames.insert(std::move(name));
  }
}

ScriptNamesInEffect::~ScriptNamesInEffect() { scriptNames.clear(); }

int32_t FindKeyword(const char* text) {
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (Matches(*k, text)) return k->code;
  return kNoKeyword;
}

const Keyword& KeywordOfCode(int32_t code) {
  const Keyword* k = KeywordTable;
  while (k->code && k->code != code) ++k;
  return *k;
}

int32_t ClassifyWord(char*& cursor) {
  while (IsBlank(*cursor)) ++cursor;
  char* wordStart = cursor;
  enum { kInWord, kAfterWord, kInBrackets } state = kInWord;
  for (;;) {
    const char c = *cursor;
    if (!c) break;
    if (state == kInWord) {
      if (IsBlank(c)) state = kAfterWord;
      else if (c == '(') break;
      else if (c == '=') return kAssignmentCode;
      else if (c == '[') state = kInBrackets;
      else ++cursor;
    } else if (state == kAfterWord) {
      if (IsBlank(c)) ++cursor;
      else if (c == '=') return kAssignmentCode;
      else break;  // "(" or the start of the next word
    } else {
      ++cursor;
      if (c == ']') state = kInWord;
    }
  }
  return FindKeyword(wordStart);
}

size_t GetDefVarSize(int32_t typeCode) {
  switch (typeCode) {
    case 0: case kString: return kStringSize;
    case kFloat: case kRgb: case kHbs: return 4;
    case kDevcon: return sizeof(ImageRecord);
    default:
      CurrentPlatform().ShowMessage("GetDefVarSize:\nVariable type unknown");
      return 0;
  }
}

}  // namespace ombrix
