// Every word of the language, once, in the order a lookup tries them: longer
// names stand before the shorter ones they begin with, and the words added to
// the language follow the first ones. Each row is
//
//   WORD(name, code, text, class, instruction, signature, result, counted, match)
//   MEMBER(code, text)
//
// `name` makes the code kWord<name> (keywords.h), K:: is the keyword's class,
// and the fields after it may be left out from the right: I:: is the
// instruction a built-in compiles to (its row in engine/instruction_list.h),
// `signature` the values it takes as call tips show them, V:: the kind of its
// result, C:: whether the compiler counts its values, M:: how it is found in a
// text. Type words are 0x2100 plus their type code, members their member code,
// statements and functions multiples of 0x100.
//
// Adding a built-in is adding its row here, its instruction's row and handler,
// and its entry in docs/language.md, which the tests check against this list;
// the editor's words and call tips and the fuzz dictionary are made from it.
#pragma once

// Expands once per user of the list: keywords.h turns each WORD into an enumerator and drops
// MEMBER rows, and keywords.cpp turns both into table rows. FindKeyword stops at the first row
// that fits, so moving a row can change what a script means: with SETPIXEL above SETPIXELVAL, the
// text "SETPIXELVAL(" would yield 0x0500 instead of 0x2400. No row may have code 0, because that
// value ends the walk over the table. Backslashes join the whole list into one line, so a note
// between rows has to be a block comment; a // comment would swallow all the rows after it.
#define OMBRIX_KEYWORDS(WORD, MEMBER) \
  WORD(String,       kAnyDeclaration | kString,  "STRING",      K::kType)                                         \
  WORD(Float,        kAnyDeclaration | kFloat,   "FLOAT",       K::kType)                                         \
  WORD(Devcon,       kAnyDeclaration | kDevcon,  "DEVCON",      K::kType)                                         \
  WORD(Rgb,          kAnyDeclaration | kRgb,     "RGB",         K::kType)                                         \
  WORD(Hbs,          kAnyDeclaration | kHbs,     "HBS",         K::kType)                                         \
  MEMBER(kMemberHdc,      "hDC")                                                                                  \
  MEMBER(kMemberHeight,   "Height")                                                                               \
  MEMBER(kMemberWidth,    "Width")                                                                                \
  MEMBER(kMemberBitCount, "BitCount")                                                                             \
  MEMBER(kMemberRes,      "Res")                                                                                  \
  MEMBER(kMemberClrImp,   "ClrImp")                                                                               \
  MEMBER(kMemberLum,      "Lum")                                                                                  \
  MEMBER(kMemberRed,      "Red")                                                                                  \
  MEMBER(kMemberGreen,    "Green")                                                                                \
  MEMBER(kMemberBlue,     "Blue")                                                                                 \
  MEMBER(kMemberHue,      "Hue")                                                                                  \
  MEMBER(kMemberBri,      "Bri")                                                                                  \
  MEMBER(kMemberSat,      "Sat")                                                                                  \
  WORD(Debug,        0x2000, "Debug",       K::kStatement, I::kDebug)                                             \
  WORD(LoadImage,    0x0200, "LOADIMAGE",   K::kFunction, I::kLoadImage,                                          \
       "STRING file", V::kImage)                                                                                  \
  WORD(CreateImage,  0x0300, "CREATEIMAGE", K::kFunction, I::kCreateImage,                                        \
       "FLOAT width, FLOAT height, FLOAT bits", V::kImage)                                                        \
  WORD(SaveImage,    0x0400, "SAVEIMAGE",   K::kStatement, I::kSaveImage,                                         \
       "DEVCON image, STRING file [, FLOAT quality]", V::kNone, C::kAsStatement)                                  \
  WORD(SetPixelVal,  0x2400, "SETPIXELVAL", K::kStatement, I::kSetPixelVal,                                       \
       "DEVCON image, FLOAT x, FLOAT y, FLOAT value", V::kNone, C::kAsStatement)                                  \
  WORD(GetPixelVal,  0x2500, "GETPIXELVAL", K::kFunction, I::kGetPixelVal,                                        \
       "DEVCON image, FLOAT x, FLOAT y", V::kNumber)                                                              \
  WORD(SetPixel,     0x0500, "SETPIXEL",    K::kStatement, I::kSetPixel,                                          \
       "DEVCON image, FLOAT x, FLOAT y, RGB colour", V::kNone, C::kAsStatement)                                   \
  WORD(GetPixel,     0x0600, "GETPIXEL",    K::kFunction, I::kGetPixel,                                           \
       "DEVCON image, FLOAT x, FLOAT y", V::kColour)                                                              \
  WORD(Preview,      0x0700, "PREVIEW",     K::kStatement, I::kPreview,                                           \
       "DEVCON image, STRING caption, FLOAT x, FLOAT y [, FLOAT width, FLOAT height]",                            \
       V::kNone, C::kAsStatement)                                                                                 \
  WORD(DspMes,       0x0800, "DSPMES",      K::kStatement, I::kDspMes,                                            \
       "value, ...")                                                                                              \
  WORD(DspWhile,     0x0B00, "DSPWHILE",    K::kStatementAndFunction, I::kDspWhile,                               \
       "STRING text, FLOAT percent", V::kNumber, C::kAsStatement)                                                 \
  WORD(For,          0x0900, "FOR",         K::kStatement)                                                        \
  WORD(Next,         0x0A00, "NEXT",        K::kStatement)                                                        \
  WORD(GetPalette,   0x0C00, "GETPALETTE",  K::kFunction, I::kGetPalette,                                         \
       "DEVCON image, FLOAT index", V::kColour)                                                                   \
  WORD(SetPalette,   0x0D00, "SETPALETTE",  K::kStatement, I::kSetPalette,                                        \
       "DEVCON image, FLOAT index, RGB colour", V::kNone, C::kAsStatement)                                        \
  WORD(Sin,          0x0E00, "SIN",         K::kFunction, I::kSin,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Asin,         0x2700, "ASIN",        K::kFunction, I::kAsin,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Hsin,         0x2800, "HSIN",        K::kFunction, I::kHsin,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Cos,          0x0F00, "COS",         K::kFunction, I::kCos,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Acos,         0x2900, "ACOS",        K::kFunction, I::kAcos,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Hcos,         0x2A00, "HCOS",        K::kFunction, I::kHcos,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Sqr,          0x2600, "SQR",         K::kFunction, I::kSqr,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Tan,          0x2B00, "TAN",         K::kFunction, I::kTan,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Atan,         0x2C00, "ATAN",        K::kFunction, I::kAtan,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Htan,         0x2D00, "HTAN",        K::kFunction, I::kHtan,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Abs,          0x2E00, "ABS",         K::kFunction, I::kAbs,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Exp,          0x2F00, "EXP",         K::kFunction, I::kExp,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Log,          0x3000, "LOG",         K::kFunction, I::kLog,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Blog,         0x3100, "BLOG",        K::kFunction, I::kBlog,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Pow,          0x3200, "POW",         K::kFunction, I::kPow,                                                \
       "FLOAT x, FLOAT y", V::kNumber)                                                                            \
  WORD(Rand,         0x1300, "RAND",        K::kFunction, I::kRand,                                               \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(Srand,        0x3500, "SRAND",       K::kStatement, I::kSrand,                                             \
       "FLOAT seed")                                                                                              \
  WORD(If,           0x1000, "IF",          K::kStatement)                                                        \
  WORD(Else,         0x1100, "ELSE",        K::kStatement)                                                        \
  WORD(Endif,        0x1200, "ENDIF",       K::kStatement)                                                        \
  WORD(Return,       0x1600, "RETURN",      K::kStatement)                                                        \
  WORD(Min,          0x1400, "MIN",         K::kFunction, I::kMin,                                                \
       "FLOAT x, FLOAT y", V::kNumber)                                                                            \
  WORD(Max,          0x1500, "MAX",         K::kFunction, I::kMax,                                                \
       "FLOAT x, FLOAT y", V::kNumber)                                                                            \
  WORD(Int,          0x2200, "INT",         K::kFunction, I::kInt,                                                \
       "FLOAT x", V::kNumber)                                                                                     \
  WORD(FileFind,     0x2300, "FILEFIND",    K::kFunction, I::kFileFind,                                           \
       "STRING pattern", V::kText)                                                                                \
  WORD(GetFileName,  0x1700, "GETFILENAME", K::kFunction, I::kGetFileName,                                        \
       "STRING title", V::kText)                                                                                  \
  WORD(GetTickCount, 0x3600, "GETTICKCOUNT", K::kFunction, I::kGetTickCount,                                      \
       "", V::kNumber)                                                                                            \
  WORD(Function,     0x3400, "FUNCTION",    K::kStatement)                                                        \
  WORD(Exit,         0x3300, "EXIT",        K::kStatement)                                                        \
  /* Added words: whole words only, giving way to the script's own names. */                                      \
  WORD(Str,          0x3700, "STR",         K::kFunction, I::kStr,                                                \
       "value, ...", V::kText, C::kAlways, M::kWholeWord)                                                         \
  WORD(Val,          0x3800, "VAL",         K::kFunction, I::kVal,                                                \
       "STRING text", V::kNumber, C::kAlways, M::kWholeWord)                                                      \
  WORD(Len,          0x3900, "LEN",         K::kFunction, I::kLen,                                                \
       "STRING text", V::kNumber, C::kAlways, M::kWholeWord)                                                      \
  WORD(Mid,          0x3A00, "MID",         K::kFunction, I::kMid,                                                \
       "STRING text, FLOAT start, FLOAT count", V::kText, C::kAlways, M::kWholeWord)                              \
  WORD(Find,         0x3B00, "FIND",        K::kFunction, I::kFind,                                               \
       "STRING text, STRING part", V::kNumber, C::kAlways, M::kWholeWord)                                         \
  WORD(Fail,         0x3C00, "FAIL",        K::kStatement, I::kFail,                                              \
       "value, ...", V::kNone, C::kAlways, M::kWholeWord)                                                         \
  WORD(Param,        0x3D00, "PARAM",       K::kStatement, kNoOpcode,                                             \
       "", V::kNone, C::kNo, M::kWholeWord)                                                                       \
  WORD(GetAlpha,     0x3E00, "GETALPHA",    K::kFunction, I::kGetAlpha,                                           \
       "DEVCON image, FLOAT x, FLOAT y", V::kNumber, C::kAlways, M::kWholeWord)                                   \
  WORD(SetAlpha,     0x3F00, "SETALPHA",    K::kStatement, I::kSetAlpha,                                          \
       "DEVCON image, FLOAT x, FLOAT y, FLOAT alpha", V::kNone, C::kAlways, M::kWholeWord)
