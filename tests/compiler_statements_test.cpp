/*
 * Compiles small scripts and checks the instructions, the error text and, for many of them, the
 * result of a run. Compile tests compare the names of the generated instructions, while run tests
 * compare the final message, the line it selects and what DSPMES showed. Some tests also read the
 * globals VariableList and InstructionTable, which hold what the latest compile left. Such reads
 * must follow their own Compile call and come before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/expressions.h"
#include "compiler/statements.h"
#include "engine/handlers.h"
#include "engine/run_state.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Compile;
using test::Output;
using test::Script;
using Names = std::vector<std::string>;

// A script that compiles ends with this pair, even an empty one. A compile that stops at an error
// does not add it.
const Names kEnd = {"OpReturn", "OpReturnJump"};

Names WithEnd(Names names) {
  names.insert(names.end(), kEnd.begin(), kEnd.end());
  return names;
}

// Counts duplicates too, since array elements and repeated declarations each add a node under the
// same name. Nodes can lack a name, and building a string from null would be undefined, hence the
// check.
int CountNodes(const char* name) {
  int count = 0;
  for (const NamedNode* node = VariableList; node; node = node->next)
    if (node->name && std::string(node->name) == name) ++count;
  return count;
}

// The name goes through "%s" because FindNode takes a format. The payload is read as a float
// whatever the node's type, so ask only for numeric variables; -1 means that no such node exists.
float FloatOf(const char* name) {
  const NamedNode* node = FindNode(VariableList, 0, "%s", name);
  return node ? *reinterpret_cast<const float*>(node->payload) : -1;
}

TEST(CompileScriptTest, EmptyTextIsTheImplicitEndAndRunsToEnd) {
  const test::Compiled compiled = Compile("");
  EXPECT_EQ(compiled.ok, 1);
  EXPECT_EQ(compiled.instructions, kEnd);
  const test::RunResult run = test::Run("");
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.line, 0u);
  EXPECT_TRUE(run.messages.empty());
}

// Without a carriage return the line feed is just a blank, so the whole text is one FLOAT
// declaration of a variable named "x DSPMES(x)".
TEST(CompileScriptTest, LineFeedsAloneMakeOneLine) {
  const test::Compiled compiled = test::CompileExact("FLOAT x\nDSPMES(x)");
  EXPECT_EQ(compiled.ok, 1);
  EXPECT_EQ(compiled.instructions, kEnd);
  EXPECT_EQ(CountNodes("x DSPMES(x)"), 1);
}

TEST(CompileScriptTest, TabsAreBlanks) {
  EXPECT_EQ(Output("FLOAT\tx\r\nx\t=\t2\r\n\tDSPMES(x)"), Names{"2"});
}

TEST(CompileScriptTest, BlankAndCommentLinesCountInTheLineNumbers) {
  const test::RunResult run = test::Run(Script({"' comment", "", "FLOAT x", "  ' indented comment", "y = 1"}));
  EXPECT_EQ(run.message, "[0005] Error: Var not found ' y '");
  EXPECT_EQ(run.line, 5u);
}

// The eleven valid lines before the error show nothing, because the whole script is compiled
// before any of it runs.
TEST(CompileScriptTest, ACompileErrorOnLineTwelveSelectsItAndRunsNothing) {
  std::vector<std::string> lines(11, "DSPMES(\"ran\")");
  lines.push_back("SaveImage(x)");
  const test::RunResult run = test::Run(Script(lines));
  EXPECT_EQ(run.message, "[0012] Error: Parameter number error '(x)'");
  EXPECT_EQ(run.line, 12u);
  EXPECT_TRUE(run.messages.empty());
}

TEST(CompileScriptTest, NoLineAfterAnErrorIsCompiled) {
  const test::Compiled compiled = Compile(Script({"FLOAT x", "x = 1", "y = 2", "x = 3"}));
  EXPECT_EQ(compiled.ok, 0);
  EXPECT_EQ(compiled.error, "[0003] Error: Var not found ' y '");
  EXPECT_EQ(compiled.instructions,
            (Names{"OpPushOperand", "OpAssign", "OpPushOperand", "OpAssign"}));
}

// The right side is compiled before the target. In the first script the missing x therefore
// replaces the message about the unclosed string; in the second x exists, so the string error
// stays.
TEST(CompileScriptTest, TheNewestErrorOfALineIsShown) {
  EXPECT_EQ(test::Run("x = \"a").message, "[0001] Error: Var not found 'x '");
  EXPECT_EQ(test::Run("FLOAT x\r\nx = (1)+\"a").message, "[0002] Error: String end not found '\"a'");
}

// The first line is cut to DspMes("it before anything else is parsed. The last apostrophe in the
// message is its closing quote, not part of the script.
TEST(CompileScriptTest, AnApostropheCutsTheLineEvenInsideAString) {
  EXPECT_EQ(test::Run("DspMes(\"it's in double quotes\")").message, "[0001] Error: In formula '(\"it'");
  EXPECT_EQ(Output("DSPMES(\"a\") ' DSPMES(\"b\")"), Names{"a"});
}

// Without arguments ClArg has no elements, so even the name is unknown. With two, the name is
// found but index 2 lies past the last element, 1, and that message carries no line number.
TEST(CompileScriptTest, ScriptArgumentsArePredefinedVariables) {
  EXPECT_EQ(Output("DSPMES(ClNum, \" \", PI)"), Names{"0 3.14159"});
  EXPECT_EQ(test::Run("DSPMES(ClArg[0])").message, "[0001] Error: Var not found 'ClArg'");
  EXPECT_EQ(test::Run("DSPMES(ClArg[0], ClArg[1], ClNum)", {"one", "two"}).messages, Names{"onetwo2"});
  EXPECT_EQ(test::Run("DSPMES(ClArg[2])", {"one", "two"}).message, "Error: Out of array space");
}

TEST(CompileScriptTest, PiIsTheSinglePrecisionValue) {
  Compile("");
  EXPECT_EQ(FloatOf("PI"), 3.14159265358979323846f);
}

// The argument "abc" gives the variable room for three characters, so a longer text is cut to
// "lon". A shorter one is shown without leftovers of the old text.
TEST(CompileScriptTest, AStringAssignedToAnArgumentKeepsWithinItsSize) {
  EXPECT_EQ(test::Run("ClArg[0] = \"longer text\"\r\nDSPMES(ClArg[0])", {"abc"}).messages, Names{"lon"});
  EXPECT_EQ(test::Run("ClArg[0] = \"z\"\r\nDSPMES(ClArg[0], ClNum)", {"abc"}).messages, Names{"z1"});
}

// A size of 0, or one that is not a number such as x, adds no node. Blanks before and inside the
// brackets are accepted.
TEST(DeclarationTest, ArraysAddOneNodePerElement) {
  Compile(Script({"float a[3]", "float b[0]", "string s1", "RGB c [ 2], d", "HBS e[x]"}));
  EXPECT_EQ(CountNodes("a"), 3);
  EXPECT_EQ(CountNodes("b"), 0);
  EXPECT_EQ(CountNodes("s1"), 1);
  EXPECT_EQ(CountNodes("c"), 2);
  EXPECT_EQ(CountNodes("d"), 1);
  EXPECT_EQ(CountNodes("e"), 0);
}

// Names are split at commas and lose their outer blanks only, so "two words" and "x = 5" become
// variables. Passing the declaration does not make a name usable: s1 is declared, yet the
// assignment does not find it.
TEST(DeclarationTest, NamesAreNotValidated) {
  const test::Compiled compiled = Compile(Script({"float", "float ,, two words , x = 5", "FLOATy"}));
  EXPECT_EQ(compiled.ok, 1);
  EXPECT_EQ(CountNodes("two words"), 1);
  EXPECT_EQ(CountNodes("x = 5"), 1);
  EXPECT_EQ(CountNodes("y"), 0);
  EXPECT_EQ(test::Run(Script({"string s1", "s1 = \"a\""})).message, "[0002] Error: Var not found ' s1 '");
}

// The second assignment is compiled after the string declaration, so it finds the string x and not
// the float.
TEST(DeclarationTest, ALaterDeclarationHidesTheEarlierOne) {
  EXPECT_EQ(Output(Script({"float x", "x = 1", "string x", "x = \"s\"", "DSPMES(x)"})), Names{"s"});
}

// Nodes are added while compiling, so a declaration counts even inside a branch that is never
// taken.
TEST(DeclarationTest, DeclarationsAnywhereExistForTheWholeRun) {
  EXPECT_EQ(Output(Script({"IF 0", "float x", "ENDIF", "x = 4", "DSPMES(x)"})), Names{"4"});
}

// The limit holds for the sum of all elements: 2 + 999999 is one too many. The last size does not
// fit in 64 bits and must be refused, not wrapped to a small number.
TEST(DeclarationTest, AScriptGetsAtMostAMillionValues) {
  EXPECT_EQ(Compile("float a[1000001]").error, "[0001] Error: Out of array space");
  EXPECT_EQ(Compile(Script({"", "float a[2], b[999999]"})).error, "[0002] Error: Out of array space");
  EXPECT_EQ(Compile("float a[99999999999999999999]").error, "[0001] Error: Out of array space");
}

// On the second line of a script the target also includes the blank left by the line feed. Two
// typed blanks are thus quoted as three, and an empty target as one.
TEST(AssignmentTest, TheTargetTextIsQuotedWithItsBlanks) {
  EXPECT_EQ(test::Run("y = 1").message, "[0001] Error: Var not found 'y '");
  EXPECT_EQ(test::Run("FLOAT x\r\n  y[1]  = 1").message, "[0002] Error: Var not found '   y[1]  '");
  EXPECT_EQ(test::Run("FLOAT x\r\n=1").message, "[0002] Error: Var not found ' '");
}

// The pushes are 5, then i and 1 for the index. The array gets no push of its own.
TEST(AssignmentTest, TheSourceCodeComesBeforeTheTarget) {
  EXPECT_EQ(Compile(Script({"float a[2]", "float i", "a[i+1] = 5"})).instructions,
            WithEnd({"OpPushOperand", "OpPushOperand", "OpPushOperand", "OpAdd", "OpSelectElement",
                     "OpAssign"}));
}

// The first word ends at the blank, so the line is not seen as an assignment to x[2], although x
// is declared.
TEST(AssignmentTest, ABlankBeforeTheIndexMakesTheLineACall) {
  EXPECT_EQ(test::Run(Script({"float x[3]", "x [2] = 5"})).message, "Error valuating x [2] = 5");
}

// Statements with a fixed number of values, given one too few and one too many.
TEST(CountedStatementTest, WrongCountsReportTheArgumentTextWithoutBlanks) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Names such as Obmp are not declared, yet the count is what gets reported, so it is checked
  // before the names are looked up. Blanks inside quotes stay. Preview takes four or six values,
  // so both three and five fail.
  const Case cases[] = {
      {"SaveImage(Obmp)", "[0001] Error: Parameter number error '(Obmp)'"},
      {"SaveImage(1, 2, 3, 4)", "[0001] Error: Parameter number error '(1,2,3,4)'"},
      {"SetPixel(o, 1, 2)", "[0001] Error: Parameter number error '(o,1,2)'"},
      {"SetPixel(1,2,3,4,5)", "[0001] Error: Parameter number error '(1,2,3,4,5)'"},
      {"SetPixelVal(1,2,3)", "[0001] Error: Parameter number error '(1,2,3)'"},
      {"SetPalette(1,2)", "[0001] Error: Parameter number error '(1,2)'"},
      {"SetPalette(1,2,3,4)", "[0001] Error: Parameter number error '(1,2,3,4)'"},
      {"DspWhile(\"a b\")", "[0001] Error: Parameter number error '(\"a b\")'"},
      {"DspWhile(\"a\",1,2)", "[0001] Error: Parameter number error '(\"a\",1,2)'"},
      {"Preview(1,2,3,4,5)", "[0001] Error: Parameter number error '(1,2,3,4,5)'"},
      {"Preview(1,2,3)", "[0001] Error: Parameter number error '(1,2,3)'"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.line).error, c.message) << c.line;
}

TEST(CountedStatementTest, EachAppendsItsInstructionAfterItsArguments) {
  struct Case {
    const char* line;
    const char* handler;
  };
  const Case cases[] = {
      {"SaveImage(1,\"f\")", "OpSaveImage"},  {"SetPixel(1,2,3,4)", "OpSetPixel"},
      {"SetPixelVal(1,2,3,4)", "OpSetPixelVal"}, {"SetPalette(1,2,3)", "OpSetPalette"},
      {"DspWhile(\"a\",2)", "OpDspWhile"},
  };
  for (const Case& c : cases) {
    const test::Compiled compiled = Compile(c.line);
    EXPECT_EQ(compiled.ok, 1) << c.line;
    // The statement's instruction sits just before the end pair, at size - 3. The sizes are
    // unsigned, so a shorter list must stop the test here or the index would wrap.
    ASSERT_GE(compiled.instructions.size(), 3u);
    EXPECT_EQ(compiled.instructions[compiled.instructions.size() - 3], c.handler) << c.line;
    EXPECT_EQ(InstructionTable[compiled.instructions.size() - 3].operand.node, nullptr) << c.line;
  }
}

// DspMes takes any number of values, so their count, 3 here, is pushed last as a variable named
// "Num param". It is the fourth push, at index 3.
TEST(DspMesTest, PushesItsValueCountBeforeTheInstruction) {
  const test::Compiled compiled = Compile("DspMes(\"a\", 1.5, \"b\")");
  EXPECT_EQ(compiled.instructions,
            WithEnd({"OpPushOperand", "OpPushOperand", "OpPushOperand", "OpPushOperand", "OpDspMes"}));
  EXPECT_EQ(FloatOf("Num param"), 3.0f);
  EXPECT_EQ(InstructionTable[3].operand.node, FindNode(VariableList, 0, "Num param"));
}

// With no arguments at all, DspMes still shows one message, an empty one.
TEST(DspMesTest, ArgumentsWithoutBracketsCompileTheSame) {
  EXPECT_EQ(Output("DspMes \"a\", 2"), Names{"a2"});
  EXPECT_EQ(Output("DspMes"), Names{""});
}

// The missing size is compiled as two sums: entries 4 to 6 are img.Width + 8 and entries 7 to 9
// are img.Height + 26. With the four given values they make the six that OpPreview gets in the
// long form.
TEST(PreviewTest, FourArgumentsTakeTheSizeOfTheImage) {
  const test::Compiled compiled = Compile(Script({"DEVCON img", "Preview(img, \"cap\", 5, 5)"}));
  EXPECT_EQ(compiled.ok, 1);
  EXPECT_EQ(compiled.instructions,
            WithEnd({"OpPushOperand", "OpPushOperand", "OpPushOperand", "OpPushOperand",
                     "OpPushOperand", "OpPushOperand", "OpAdd", "OpPushOperand", "OpPushOperand", "OpAdd",
                     "OpPreview"}));
  EXPECT_EQ(InstructionTable[4].operand.node, FindNode(VariableList, 0, "img.Width"));
  EXPECT_EQ(*reinterpret_cast<float*>(InstructionTable[5].operand.node->payload), 8.0f);
  EXPECT_EQ(InstructionTable[7].operand.node, FindNode(VariableList, 0, "img.Height"));
  EXPECT_EQ(*reinterpret_cast<float*>(InstructionTable[8].operand.node->payload), 26.0f);
}

// All six values are pushed unchanged, without the additions of the short form.
TEST(PreviewTest, SixArgumentsAreTakenAsTheyAre) {
  Names expected(6, "OpPushOperand");
  expected.push_back("OpPreview");
  EXPECT_EQ(Compile(Script({"DEVCON img", "Preview(img,\"c\",1,2,3,4)"})).instructions, WithEnd(expected));
}

// The short form needs a variable name to which .Width and .Height can be added, so a number or a
// string fails. The 200-character name checks that the longer names fit too; its line stays below
// the limit of 255.
TEST(PreviewTest, TheFirstOfFourArgumentsMustBeAVariable) {
  EXPECT_EQ(Compile("Preview(5,\"a\",1,1)").error, "[0001] Error: Var not found '5'");
  EXPECT_EQ(Compile("Preview(\"a\"\"b\"\"c\"\"d\")").error,
            "[0001] Error: Parameter type error '(\"a\"\"b\"\"c\"\"d\")'");
  const std::string longName(200, 'v');
  EXPECT_EQ(Compile(Script({"DEVCON " + longName, "Preview(" + longName + ",\"a\",1,1)"})).ok, 1);
}

// The operand holds the line number, counted from 1, in place of a node. The open bracket causes
// no error because the rest of the line is not parsed.
TEST(DebugStatementTest, KeepsItsLineNumberAndIgnoresTheRest) {
  const test::Compiled compiled = Compile(Script({"", "", "debug whatever ( follows"}));
  EXPECT_EQ(compiled.ok, 1);
  EXPECT_EQ(compiled.instructions, WithEnd({"OpDebug"}));
  EXPECT_EQ(InstructionTable[0].operand.index, 3);
}

TEST(SrandStatementTest, TheArgumentCountIsNotChecked) {
  EXPECT_EQ(Compile("SRAND 1, 2").instructions, WithEnd({"OpPushOperand", "OpPushOperand", "OpSrand"}));
}

// With brackets an unknown name is reported as a missing function, with a line number in the text.
// Without them the message quotes the line, minus leading blanks but with trailing ones, and the
// line is only in the result. A blank line adds nothing.
TEST(CallStatementTest, FirstWordsThatAreNoStatementsAreCalls) {
  EXPECT_EQ(test::Run("LoadImage(f)").message, "[0001] Error: Function not found 'LoadImage'");
  EXPECT_EQ(test::Run("Red(1)").message, "[0001] Error: Function not found 'Red'");
  EXPECT_EQ(test::Run("Init").message, "Error valuating Init");
  const test::RunResult unbracketed = test::Run("FLOAT x\r\n   x+1  ");
  EXPECT_EQ(unbracketed.message, "Error valuating x+1  ");
  EXPECT_EQ(unbracketed.line, 2u);
  EXPECT_EQ(test::Run("Init ' comment").message, "Error valuating Init ");
  EXPECT_EQ(Compile("   ").instructions, kEnd);
}

// Format starts with For, whatever the case, so it is not looked up as a function and adds no
// instruction.
TEST(CallStatementTest, AFirstWordBeginningWithForIsTheForStatement) {
  EXPECT_EQ(Compile("Format(1)").instructions, kEnd);
}

TEST(LimitsTest, ALineHoldsAtMost255Characters) {
  const std::string ok(255, ' ');
  const std::string tooLong(256, ' ');
  EXPECT_EQ(Compile(ok).ok, 1);
  EXPECT_EQ(Compile(tooLong).error, "[0001] Error: Line too long");
  // The comment counts, and so does the blank the line feed leaves.
  EXPECT_EQ(Compile("'" + std::string(255, 'c')).error, "[0001] Error: Line too long");
  EXPECT_EQ(Compile(Script({"", "'" + std::string(253, 'c')})).ok, 1);
  EXPECT_EQ(Compile(Script({"", "'" + std::string(254, 'c')})).error, "[0002] Error: Line too long");
  EXPECT_EQ(Compile(std::string(100000, 'x')).error, "[0001] Error: Line too long");
}

TEST(LimitsTest, TheTableHolds10000Instructions) {
  // Two instructions per assignment; the implicit end takes the last two.
  std::vector<std::string> lines = {"FLOAT x"};
  lines.insert(lines.end(), 4999, "x=1");
  const test::Compiled full = Compile(Script(lines));
  EXPECT_EQ(full.ok, 1);
  EXPECT_EQ(full.instructions.size(), 10000u);
  lines.push_back("EXIT");
  const test::Compiled over = Compile(Script(lines));
  EXPECT_EQ(over.ok, 0);
  EXPECT_EQ(over.error, "[5001] Error: Program too long");
  EXPECT_EQ(test::Run(Script(lines)).line, 5001u);
}

TEST(LimitsTest, ProgramTooLongIsReportedOnceAndThenTheRunStarts) {
  std::vector<std::string> lines = {"FLOAT x"};
  lines.insert(lines.end(), 6000, "x=x+1");
  EXPECT_EQ(test::Run(Script(lines)).message, "[2501] Error: Program too long");
  EXPECT_EQ(Output(Script({"FLOAT x", "x = 2", "DSPMES(x)"})), Names{"2"});
}

TEST(TemplateScriptTest, CompilesWithoutErrors) {
  const std::string text = test::TemplateScript();
  // The exact size is checked first, so a changed or cut template stops the test before it is
  // compiled.
  ASSERT_EQ(text.size(), 925u);
  const test::Compiled compiled = test::CompileExact(text);
  EXPECT_EQ(compiled.ok, 1);
  EXPECT_EQ(compiled.error, "");
}

}  // namespace
}  // namespace ombrix
