#include "compiler/keywords.h"

#include "engine/handlers.h"
#include "engine/type_codes.h"
#include "image/image_record.h"
#include "platform/platform.h"

namespace ombrix {

using K = KeywordClass;

//   code     name            class                     instruction
const Keyword KeywordTable[] = {
    {0x2102, "STRING",       K::kType,                 nullptr},
    {0x2103, "FLOAT",        K::kType,                 nullptr},
    {0x2104, "DEVCON",       K::kType,                 nullptr},
    {0x210E, "RGB",          K::kType,                 nullptr},
    {0x2113, "HBS",          K::kType,                 nullptr},
    {0x05,   "hDC",          K::kMember,               nullptr},
    {0x06,   "Height",       K::kMember,               nullptr},
    {0x07,   "Width",        K::kMember,               nullptr},
    {0x09,   "BitCount",     K::kMember,               nullptr},
    {0x08,   "Res",          K::kMember,               nullptr},
    {0x0A,   "ClrImp",       K::kMember,               nullptr},
    {0x0F,   "Lum",          K::kMember,               nullptr},
    {0x10,   "Red",          K::kMember,               nullptr},
    {0x11,   "Green",        K::kMember,               nullptr},
    {0x12,   "Blue",         K::kMember,               nullptr},
    {0x14,   "Hue",          K::kMember,               nullptr},
    {0x15,   "Bri",          K::kMember,               nullptr},
    {0x16,   "Sat",          K::kMember,               nullptr},
    {0x2000, "Debug",        K::kStatement,            OpDebug},
    {0x0200, "LOADIMAGE",    K::kFunction,             OpLoadImage},
    {0x0300, "CREATEIMAGE",  K::kFunction,             OpCreateImage},
    {0x0400, "SAVEIMAGE",    K::kStatement,            OpSaveImage},
    {0x2400, "SETPIXELVAL",  K::kStatement,            OpSetPixelVal},
    {0x2500, "GETPIXELVAL",  K::kFunction,             OpGetPixelVal},
    {0x0500, "SETPIXEL",     K::kStatement,            OpSetPixel},
    {0x0600, "GETPIXEL",     K::kFunction,             OpGetPixel},
    {0x0700, "PREVIEW",      K::kStatement,            OpPreview},
    {0x0800, "DSPMES",       K::kStatement,            OpDspMes},
    {0x0B00, "DSPWHILE",     K::kStatementAndFunction, OpDspWhile},
    {0x0900, "FOR",          K::kStatement,            nullptr},
    {0x0A00, "NEXT",         K::kStatement,            nullptr},
    {0x0C00, "GETPALETTE",   K::kFunction,             OpGetPalette},
    {0x0D00, "SETPALETTE",   K::kStatement,            OpSetPalette},
    {0x0E00, "SIN",          K::kFunction,             OpSin},
    {0x2700, "ASIN",         K::kFunction,             OpAsin},
    {0x2800, "HSIN",         K::kFunction,             OpHsin},
    {0x0F00, "COS",          K::kFunction,             OpCos},
    {0x2900, "ACOS",         K::kFunction,             OpAcos},
    {0x2A00, "HCOS",         K::kFunction,             OpHcos},
    {0x2600, "SQR",          K::kFunction,             OpSqr},
    {0x2B00, "TAN",          K::kFunction,             OpTan},
    {0x2C00, "ATAN",         K::kFunction,             OpAtan},
    {0x2D00, "HTAN",         K::kFunction,             OpHtan},
    {0x2E00, "ABS",          K::kFunction,             OpAbs},
    {0x2F00, "EXP",          K::kFunction,             OpExp},
    {0x3000, "LOG",          K::kFunction,             OpLog},
    {0x3100, "BLOG",         K::kFunction,             OpBlog},
    {0x3200, "POW",          K::kFunction,             OpPow},
    {0x1300, "RAND",         K::kFunction,             OpRand},
    {0x3500, "SRAND",        K::kStatement,            OpSrand},
    {0x1000, "IF",           K::kStatement,            nullptr},
    {0x1100, "ELSE",         K::kStatement,            nullptr},
    {0x1200, "ENDIF",        K::kStatement,            nullptr},
    {0x1600, "RETURN",       K::kStatement,            nullptr},
    {0x1400, "MIN",          K::kFunction,             OpMin},
    {0x1500, "MAX",          K::kFunction,             OpMax},
    {0x2200, "INT",          K::kFunction,             OpInt},
    {0x2300, "FILEFIND",     K::kFunction,             OpFileFind},
    {0x1700, "GETFILENAME",  K::kFunction,             OpGetFileName},
    {0x3600, "GETTICKCOUNT", K::kFunction,             OpGetTickCount},
    {0x3400, "FUNCTION",     K::kStatement,            nullptr},
    {0x3300, "EXIT",         K::kStatement,            nullptr},
    {0,      "",             K::kEnd,                  nullptr},
};

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool BeginsWith(const char* text, const char* name) {
  for (; *name; ++name, ++text)
    if (!*text || Upper(*text) != Upper(*name)) return false;
  return true;
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

int32_t FindKeyword(const char* text) {
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (BeginsWith(text, k->name)) return k->code;
  return 0;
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
    case 0: case kString: return 255;
    case kFloat: case kRgb: case kHbs: return 4;
    case kDevcon: return sizeof(ImageRecord);
    default:
      CurrentPlatform().ShowMessage("GetDefVarSize:\nVariable type unknown");
      return 0;
  }
}

}  // namespace ombrix
