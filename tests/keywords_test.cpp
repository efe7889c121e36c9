/*
 * Pins the table of script words and what is derived from it: their order and codes, the
 * parameters each built-in takes, the call forms and tips, and the storage of each variable type.
 * The table tests walk KeywordTable until an entry whose code is 0, so that entry bounds their
 * loops. Lookup is checked first on bare text, then on script lines where a cursor moves past the
 * word, and last by running a script. Two tests compare docs/language.md with the table, so a
 * changed entry may need a changed reference too.
 */
#include <gtest/gtest.h>

#include <string>

#include "compiler/keywords.h"
#include "compiler/signature.h"
#include "engine/instructions.h"
#include "image/image_record.h"
#include "test_support.h"

namespace ombrix {
namespace {

TEST(KeywordTableTest, HoldsEveryWordInOrderWithItsCode) {
  // The order matters because the first prefix match wins: SETPIXELVAL has to stand before
  // SETPIXEL, or "SetPixelVal(o,x,y,v)" would give 0x0500 instead of 0x2400.
  const std::pair<int32_t, const char*> expected[] = {
      {0x2102, "STRING"},      {0x2103, "FLOAT"},        {0x2104, "DEVCON"},     {0x210E, "RGB"},
      {0x2113, "HBS"},         {0x05, "hDC"},            {0x06, "Height"},       {0x07, "Width"},
      {0x09, "BitCount"},      {0x08, "Res"},            {0x0A, "ClrImp"},       {0x0F, "Lum"},
      {0x10, "Red"},           {0x11, "Green"},          {0x12, "Blue"},         {0x14, "Hue"},
      {0x15, "Bri"},           {0x16, "Sat"},            {0x2000, "Debug"},      {0x0200, "LOADIMAGE"},
      {0x0300, "CREATEIMAGE"}, {0x0400, "SAVEIMAGE"},    {0x2400, "SETPIXELVAL"}, {0x2500, "GETPIXELVAL"},
      {0x0500, "SETPIXEL"},    {0x0600, "GETPIXEL"},     {0x0700, "PREVIEW"},    {0x0800, "DSPMES"},
      {0x0B00, "DSPWHILE"},    {0x0900, "FOR"},          {0x0A00, "NEXT"},       {0x0C00, "GETPALETTE"},
      {0x0D00, "SETPALETTE"},  {0x0E00, "SIN"},          {0x2700, "ASIN"},       {0x2800, "HSIN"},
      {0x0F00, "COS"},         {0x2900, "ACOS"},         {0x2A00, "HCOS"},       {0x2600, "SQR"},
      {0x2B00, "TAN"},         {0x2C00, "ATAN"},         {0x2D00, "HTAN"},       {0x2E00, "ABS"},
      {0x2F00, "EXP"},         {0x3000, "LOG"},          {0x3100, "BLOG"},       {0x3200, "POW"},
      {0x1300, "RAND"},        {0x3500, "SRAND"},        {0x1000, "IF"},         {0x1100, "ELSE"},
      {0x1200, "ENDIF"},       {0x1600, "RETURN"},       {0x1400, "MIN"},        {0x1500, "MAX"},
      {0x2200, "INT"},         {0x2300, "FILEFIND"},     {0x1700, "GETFILENAME"}, {0x3600, "GETTICKCOUNT"},
      {0x3400, "FUNCTION"},    {0x3300, "EXIT"},
  };
  // Declared outside the loops, so the second loop goes on at the first added word, where the
  // first one stopped.
  size_t i = 0;
  for (; i < std::size(expected); ++i) {
    EXPECT_EQ(KeywordTable[i].code, expected[i].first) << i;
    EXPECT_STREQ(KeywordTable[i].name, expected[i].second) << i;
    EXPECT_EQ(KeywordTable[i].match, Match::kPrefix) << i;
  }
  // Added words follow, matched as whole words, named in capitals, never
  // beginning with one of the first words (it would be found first).
  for (; KeywordTable[i].code; ++i) {
    const Keyword& added = KeywordTable[i];
    EXPECT_EQ(added.match, Match::kWholeWord) << added.name;
    // Field words such as Red (0x10) and type words such as FLOAT (0x2103) have bits in the low
    // byte; a zero there keeps an added code apart from both.
    EXPECT_EQ(added.code & 0xFF, 0) << added.name;
    for (const char* c = added.name; *c; ++c) EXPECT_TRUE(*c >= 'A' && *c <= 'Z') << added.name;
    // Getting its own code back shows that no earlier word hides this one: an added FORMAT would
    // come back as FOR, 0x0900.
    EXPECT_EQ(FindKeyword(added.name), added.code) << added.name;
  }
  EXPECT_STREQ(KeywordTable[i].name, "");
}

TEST(KeywordTableTest, CodesAreUniqueAndBuiltInsHaveSignaturesThatParse) {
  for (const Keyword* k = KeywordTable; k->code; ++k) {
    // Comparing addresses catches a repeated code: KeywordOfCode can return just one of two
    // entries that share it, so the other would fail here.
    EXPECT_EQ(&KeywordOfCode(k->code), k) << k->name;
    const bool builtIn = k->kind == KeywordClass::kFunction || k->kind == KeywordClass::kStatementAndFunction;
    if (builtIn) {
      EXPECT_NE(k->instruction, kNoOpcode) << k->name;
      // A pure function must yield a value; a word that is also a statement may have no result
      // kind.
      EXPECT_TRUE(k->kind != KeywordClass::kFunction || k->result != ValueKind::kNone) << k->name;
    }
    for (const Parameter& p : SignatureOf(*k).parameters) EXPECT_FALSE(p.name.empty()) << k->name;
  }
}

// A built-in compiles to an instruction of the list whose handler is in the
// table once the libraries have registered, which the executor dispatches and
// the disassembler names.
TEST(KeywordTableTest, EveryBuiltInIsAnInstruction) {
  for (const Keyword* k = KeywordTable; k->code; ++k) {
    Opcode opcode;
    if (k->instruction != kNoOpcode) {
      // A null handler ends the test here, before it is passed to FindOpcode.
      ASSERT_NE(HandlerOf(k->instruction), nullptr) << k->name;
      EXPECT_TRUE(FindOpcode(HandlerOf(k->instruction), opcode)) << k->name;
      // The way from opcode to handler and back fails if two instructions share a handler, since
      // FindOpcode can give only one of them.
      EXPECT_EQ(opcode, k->instruction) << k->name;
    }
  }
}

TEST(SignatureTest, ReadsKindsOptionalValuesAndAnyNumber) {
  const Signature preview = ParseSignature("DEVCON image, STRING caption, FLOAT x, FLOAT y [, FLOAT w, FLOAT h]");
  ASSERT_EQ(preview.parameters.size(), 6u);
  // Counts the parameters before the bracket; the two inside it are optional.
  EXPECT_EQ(preview.required, 4u);
  EXPECT_FALSE(preview.variadic);
  EXPECT_EQ(preview.parameters[0].kind, ValueKind::kImage);
  EXPECT_EQ(preview.parameters[1].kind, ValueKind::kText);
  EXPECT_EQ(preview.parameters[5].name, "h");
  // The bracketed group is taken whole or not at all: 4 or 6 values pass, but 5 would give w
  // without h.
  const std::pair<size_t, bool> previewCounts[] = {{3, false}, {4, true}, {5, false}, {6, true}, {7, false}};
  for (const auto& [count, accepted] : previewCounts) EXPECT_EQ(preview.Accepts(count), accepted) << count;

  // A name without a type word accepts any kind. The dots add no parameter of their own but lift
  // the upper limit, while the one named value is still required.
  const Signature any = ParseSignature("value, ...");
  ASSERT_EQ(any.parameters.size(), 1u);
  EXPECT_EQ(any.parameters[0].kind, ValueKind::kAny);
  EXPECT_TRUE(any.variadic);
  EXPECT_FALSE(any.Accepts(0));
  EXPECT_TRUE(any.Accepts(1));
  EXPECT_TRUE(any.Accepts(40));

  // Empty text means no parameters, not one parameter without a name.
  const Signature none = ParseSignature("");
  EXPECT_TRUE(none.parameters.empty());
  EXPECT_TRUE(none.Accepts(0));
  EXPECT_FALSE(none.Accepts(1));
}

TEST(SignatureTest, CallFormsAndTipsForTheEditor) {
  // Call forms leave out the kinds. A function without values keeps its empty parentheses, while
  // Debug stands bare.
  const std::pair<int32_t, const char*> forms[] = {
      {kWordGetPixel, "GETPIXEL(image, x, y)"},
      {kWordPreview, "PREVIEW(image, caption, x, y [, width, height])"},
      {kWordDspMes, "DSPMES(value, ...)"},
      {kWordGetTickCount, "GETTICKCOUNT()"},
      {kWordDebug, "Debug"},
  };
  for (const auto& [code, form] : forms) EXPECT_EQ(CallForm(KeywordOfCode(code)), form);
  // Tips add the kind of each value, and an arrow with the result where the word gives one;
  // SAVEIMAGE gives none.
  EXPECT_EQ(CallTip(KeywordOfCode(kWordGetPixel)), "GETPIXEL(DEVCON image, FLOAT x, FLOAT y) -> RGB");
  EXPECT_EQ(CallTip(KeywordOfCode(kWordSaveImage)), "SAVEIMAGE(DEVCON image, STRING file [, FLOAT quality])");
  EXPECT_EQ(CallTip(KeywordOfCode(kWordFileFind)), "FILEFIND(STRING pattern) -> STRING");
}

// The reference shows every built-in with the value names of its table entry.
TEST(KeywordTableTest, TheLanguageReferenceShowsEveryBuiltIn) {
  const std::string reference = test::SourceFile("docs/language.md");
  ASSERT_FALSE(reference.empty());
  for (const Keyword* k = KeywordTable; k->code; ++k)
    if (k->instruction != kNoOpcode) {
      // The form must stand in the reference between backquotes and character for character, so
      // renaming a value in the table breaks this until the reference follows.
      EXPECT_NE(reference.find("`" + CallForm(*k) + "`"), std::string::npos) << CallForm(*k);
    }
}

// The reference's text from the line holding `start` to the next blank line.
std::string ReferenceParagraph(const std::string& reference, const std::string& start) {
  // The result begins at `start` itself, without what precedes it on its line. A missing `start`
  // gives an empty string, which the caller asserts against; a last paragraph with no blank line
  // after it runs to the end.
  const size_t begin = reference.find(start);
  if (begin == std::string::npos) return "";
  const size_t end = reference.find("\n\n", begin);
  return reference.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Finds `word` as a whole identifier, minding case. In "ASIN, SIN" the search for SIN rejects the
// hit at 1, because an A precedes it, goes on from 2 and accepts the one at 6.
bool NamesWord(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t after = at + word.size();
    const bool wordStart = at == 0 || !IsIdentifierChar(text[at - 1]);
    if (wordStart && (after == text.size() || !IsIdentifierChar(text[after]))) return true;
  }
  return false;
}

// Where the reference names words by what their table entry says: the words
// added to the language, and the built-ins whose values are counted.
TEST(KeywordTableTest, TheLanguageReferenceNamesTheAddedAndTheCountedWords) {
  const std::string reference = test::SourceFile("docs/language.md");
  const std::string added = ReferenceParagraph(reference, "**Words added to the language.**");
  const std::string counted = ReferenceParagraph(reference, "Error: Parameter number error");
  ASSERT_FALSE(added.empty());
  ASSERT_FALSE(counted.empty());
  for (const Keyword* k = KeywordTable; k->code; ++k) {
    // The check runs one way: a word the paragraph names without need is not noticed.
    if (k->match == Match::kWholeWord) {
      EXPECT_TRUE(NamesWord(added, k->name)) << k->name;
    }
    if (k->counted == Counted::kAsStatement) {
      EXPECT_TRUE(NamesWord(counted, k->name)) << k->name;
    }
  }
}

TEST(FindKeywordTest, MatchesTheFirstNameTheTextBeginsWith) {
  // The text may go on after the name, even with letters, so "Format(1)" is FOR. It must hold the
  // whole name, though: "Re" is too short for Red, Res or RETURN.
  const std::pair<const char*, int32_t> cases[] = {
      {"for", 0x0900},          {"For", 0x0900},         {"FOR", 0x0900},
      {"Format(1)", 0x0900},    {"SetPixelValue", 0x2400}, {"SetPixelVal(o,x,y,v)", 0x2400},
      {"SetPixel(o,x,y,c)", 0x0500}, {"GetPixelVal(i,x,y)", 0x2500}, {"GetPixel(i,x,y)", 0x0600},
      {"Red", 0x10},            {"RED", 0x10},           {"Re", 0},
      {"Sinus(1)", 0x0E00},     {"hdc", 0x05},           {"", 0},
      {"x", 0},                 {"debugger", 0x2000},    {"EndIfx", 0x1200},
      {"ELSEWHERE", 0x1100},    {"return5", 0x1600},     {"Filefind(p)", 0x2300},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(FindKeyword(text), code) << text;
}

TEST(ClassifyWordTest, FindsTheStatementAndLeavesTheCursor) {
  struct Case {
    const char* line;
    int32_t code;
    const char* rest;  // where the cursor is left
  };
  // The cursor ends after the word and the blanks behind it; for an assignment it skips the index
  // as well and stops at the equals sign. An equals sign inside brackets does not count, as in
  // "x[i=1]=5". A blank before the bracket ends the word, so "x [2] = 5" is no assignment, and an
  // unclosed bracket uses up the line.
  const Case cases[] = {
      {"", 0, ""},
      {"     ", 0, ""},
      {"x = 5", kAssignmentCode, "= 5"},
      {"x[2] = 5", kAssignmentCode, "= 5"},
      {"x[i=1]=5", kAssignmentCode, "=5"},
      {"pix.Red  =pix.Red", kAssignmentCode, "=pix.Red"},
      {"Ibmp=LoadImage(inpFile)", kAssignmentCode, "=LoadImage(inpFile)"},
      {"if(y%10=0)", 0x1000, "(y%10=0)"},
      {"SaveImage(Obmp,outFile)", 0x0400, "(Obmp,outFile)"},
      {"For y=0 to 255", 0x0900, "y=0 to 255"},
      {"  ENDIF", 0x1200, ""},
      {"x [2] = 5", 0, "[2] = 5"},
      {"DspMes \"a\"", 0x0800, "\"a\""},
      {"Init", 0, ""},
      {"float   a, b", 0x2103, "a, b"},
      {"Blur (1,2)", 0, "(1,2)"},
      {"a[1", 0, ""},
  };
  for (const Case& c : cases) {
    // ClassifyWord moves a char pointer, so each case gets a writable copy that lives until the
    // rest has been compared.
    std::string text = c.line;
    char* cursor = text.data();
    EXPECT_EQ(ClassifyWord(cursor), c.code) << c.line;
    EXPECT_STREQ(cursor, c.rest) << c.line;
  }
}

TEST(GetDefVarSizeTest, GivesTheStorageOfEachType) {
  // The arguments agree with the low bytes of the type words' codes: 2 for STRING (0x2102), 3 for
  // FLOAT, 4 for DEVCON, 14 for RGB (0x210E) and 19 for HBS (0x2113). Type 0 takes the same room
  // as a string.
  EXPECT_EQ(GetDefVarSize(0), 255u);
  EXPECT_EQ(GetDefVarSize(2), 255u);
  EXPECT_EQ(GetDefVarSize(3), 4u);
  EXPECT_EQ(GetDefVarSize(14), 4u);
  EXPECT_EQ(GetDefVarSize(19), 4u);
  EXPECT_EQ(GetDefVarSize(4), sizeof(ImageRecord));
}

TEST(GetDefVarSizeTest, ShowsAMessageForAnUnknownType) {
  test::RecordingPlatform platform;
  Platform* const before = SetPlatform(&platform);
  EXPECT_EQ(GetDefVarSize(13), 0u);
  // Put back before the assertions, since a failing ASSERT returns at once and would leave a
  // pointer to the local platform installed.
  SetPlatform(before);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "GetDefVarSize:\nVariable type unknown");
}

TEST(KeywordsInScriptsTest, KeywordsIgnoreCaseButVariablesDoNot) {
  // Were x and X one variable, the first line would read "22". The two spellings of DSPMES reach
  // the same statement.
  EXPECT_EQ(test::Output(test::Script({"float x, X", "x = 1", "X = 2", "dspmes(x, X)", "DSPMES(x)"})),
            (std::vector<std::string>{"12", "1"}));
}

}  // namespace
}  // namespace ombrix
