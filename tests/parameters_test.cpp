/*
 * Checks the PARAM statement, which declares a script variable with a default and, optionally, a
 * range and a label. Values set beforehand through SetParameterValues replace the defaults when a
 * script is compiled, and a value that does not fit stops the compilation. They are shared state
 * that lasts beyond one compilation, so the fixture clears them around each test. The same
 * declarations can also be listed without running the script, and a value can be checked alone
 * against a declaration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/parameters.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;
using Names = std::vector<std::string>;

// Given values stay for the compilations that follow: each test starts and
// ends without any.
class ParameterTest : public ::testing::Test {
 protected:
  void SetUp() override { SetParameterValues({}); }
  void TearDown() override { SetParameterValues({}); }
};

TEST_F(ParameterTest, APARAMIsAVariableHoldingItsDefault) {
  // The comma inside the quotes belongs to the text and does not separate values. The keyword and
  // the type are accepted in either case, and -1.5e1 is shown as -15. The later assignment shows
  // that the name is an ordinary variable.
  const test::RunResult run = test::Run(
      Script({"PARAM float level = 128, 0, 255, \"Threshold level\"", "PARAM string out = \"o, b.bmp\"",
              "param FLOAT gain=-1.5e1", "DSPMES(level, \"|\", out, \"|\", gain)", "level = level + 1",
              "DSPMES(level)"}));
  EXPECT_EQ(run.messages, (Names{"128|o, b.bmp|-15", "129"}));
  EXPECT_EQ(run.message, "End");
}

TEST_F(ParameterTest, EmitsNoInstruction) {
  // The default is not assigned by code in the program: the instructions equal those of an empty
  // script.
  EXPECT_EQ(test::Compile("PARAM float level = 1, 0, 2, \"L\"").instructions,
            test::Compile("").instructions);
}

TEST_F(ParameterTest, GivenValuesReplaceTheDefaults) {
  // Must come before the run, as the values are taken up in compilation. Spaces around a number
  // are ignored, and a name the script does not declare does no harm.
  SetParameterValues({{"level", " 7.5 "}, {"out", "x.bmp"}, {"unknown", "1"}});
  EXPECT_EQ(test::Output(Script({"PARAM float level = 128, 0, 255", "PARAM string out = \"o.bmp\"",
                                 "DSPMES(level, \"|\", out)"})),
            Names{"7.5|x.bmp"});
  // 254 characters are the most a text holds, so this value still fits whole.
  SetParameterValues({{"out", std::string(254, 'y')}});
  EXPECT_EQ(test::Output(Script({"PARAM string out = \"o.bmp\"", "DSPMES(LEN(out))"})), Names{"254"});
  // A longer one is not cut: it does not fit.
  SetParameterValues({{"out", std::string(300, 'y')}});
  const test::RunResult run = test::Run(Script({"PARAM string out = \"o.bmp\"", "DSPMES(LEN(out))"}));
  // A find from position 0 that returns 0 tests for a prefix, so the check does not depend on how
  // much of the 300 characters the message quotes.
  EXPECT_EQ(run.message.rfind("[0001] Error: out is longer than 254 characters, not 'yyy", 0), 0u) << run.message;
  EXPECT_TRUE(run.messages.empty());
}

TEST_F(ParameterTest, AGivenValueThatDoesNotFitIsACompileErrorOnItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"300", "[0002] Error: level must be a number from 0 to 255, not '300'"},
      {"-0.5", "[0002] Error: level must be a number from 0 to 255, not '-0.5'"},
      {"12abc", "[0002] Error: level must be a number from 0 to 255, not '12abc'"},
      {"", "[0002] Error: level must be a number from 0 to 255, not ''"},
  };
  for (const auto& [value, message] : cases) {
    SetParameterValues({{"level", value}});
    const test::RunResult run = test::Run(Script({"' filter", "PARAM float level = 128, 0, 255", "DSPMES(1)"}));
    EXPECT_EQ(run.message, message) << value;
    EXPECT_EQ(run.line, 2u) << value;
    EXPECT_TRUE(run.messages.empty()) << value;
  }
}

// The message quotes what follows the word PARAM, or '' if nothing does. Numbers must be plain
// decimal constants, so 0x10 and 1+1 are refused, as are names with a digit. A range needs both
// ends in order and must contain the default, and a label may stand only at the end.
TEST_F(ParameterTest, WrongPARAMLinesAreCompileErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"PARAM", "PARAM type must be float or string ''"},
      {"PARAM int x = 1", "PARAM type must be float or string 'int x = 1'"},
      {"PARAM devcon x = 1", "PARAM type must be float or string 'devcon x = 1'"},
      {"PARAM floaty x = 1", "PARAM type must be float or string 'floaty x = 1'"},
      {"PARAM float = 1", "PARAM name missing or not valid 'float = 1'"},
      {"PARAM float x2 = 1", "PARAM name missing or not valid 'float x2 = 1'"},
      {"PARAM float x y = 1", "PARAM name missing or not valid 'float x y = 1'"},
      {"PARAM float x", "PARAM default value missing 'float x'"},
      {"PARAM float x =", "PARAM default value missing 'float x ='"},
      {"PARAM float x = , 0, 1", "PARAM default value missing 'float x = , 0, 1'"},
      {"PARAM float x = \"a\"", "PARAM value not a number 'float x = \"a\"'"},
      {"PARAM float x = 1, 0, top", "PARAM value not a number 'float x = 1, 0, top'"},
      {"PARAM float x = 0x10", "PARAM value not a number 'float x = 0x10'"},
      {"PARAM float x = 1+1", "PARAM value not a number 'float x = 1+1'"},
      {"PARAM string s = abc", "PARAM default not a text in double quotes 'string s = abc'"},
      {"PARAM string s = \"abc", "PARAM default not a text in double quotes 'string s = \"abc'"},
      {"PARAM float x = 5, 1", "PARAM range needs MIN and MAX 'float x = 5, 1'"},
      {"PARAM float x = 5, 1, 9, 10", "PARAM range needs MIN and MAX 'float x = 5, 1, 9, 10'"},
      {"PARAM float x = 5, 10, 1", "PARAM range with MIN above MAX 'float x = 5, 10, 1'"},
      {"PARAM float x = 50, 0, 10", "PARAM default outside its range 'float x = 50, 0, 10'"},
      {"PARAM float x = 1, \"L\", 5", "PARAM label must be the last value, in double quotes 'float x = 1, \"L\", 5'"},
      {"PARAM string s = \"a\", 5", "PARAM label must be the last value, in double quotes 'string s = \"a\", 5'"},
      {"PARAM string s = \"a\", \"b\", \"c\"",
       "PARAM label must be the last value, in double quotes 'string s = \"a\", \"b\", \"c\"'"},
  };
  for (const auto& [line, message] : cases) {
    const test::RunResult run = test::Run(Script({"FLOAT y", line}));
    EXPECT_EQ(run.message, std::string("[0002] Error: ") + message) << line;
  }
  // The second declaration is refused even though its type differs, and the error falls on its
  // line.
  EXPECT_EQ(test::Run(Script({"PARAM float x = 1", "PARAM string x = \"a\""})).message,
            "[0002] Error: PARAM declared twice 'string x = \"a\"'");
}

TEST_F(ParameterTest, AreListedWithoutRunningTheScript) {
  std::string error;
  // Declarations are found by reading the text: one inside an IF block is listed as well, and
  // DSPMES does not run. The comment after the first label is left out of it, while the comma in
  // "Output, BMP" stays. Lines count from 1.
  const std::vector<ScriptParameter> listed = ListParameters(
      Script({"DSPMES(\"not shown\")", "PARAM float level = 128, 0, 255, \"Threshold level\" ' a comment",
              "IF(1)", "  PARAM string out = \"o.bmp\", \"Output, BMP\"", "ENDIF", "PARAM float gain = 1.5"}),
      &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "level");
  EXPECT_FALSE(listed[0].isText);
  EXPECT_EQ(listed[0].DefaultValue(), "128");
  EXPECT_TRUE(listed[0].hasRange);
  EXPECT_EQ(RangeText(listed[0]), "0 to 255");
  EXPECT_EQ(listed[0].label, "Threshold level");
  EXPECT_EQ(listed[0].line, 2u);
  EXPECT_EQ(listed[1].name, "out");
  EXPECT_TRUE(listed[1].isText);
  EXPECT_EQ(listed[1].DefaultValue(), "o.bmp");
  EXPECT_EQ(listed[1].label, "Output, BMP");
  EXPECT_EQ(listed[1].line, 4u);
  EXPECT_EQ(listed[2].DefaultValue(), "1.5");
  EXPECT_FALSE(listed[2].hasRange);
  EXPECT_EQ(RangeText(listed[2]), "");
  EXPECT_EQ(listed[2].label, "");

  // Listing stops at the first faulty line: a is kept, while b and the correct c after it are
  // missing. The error text takes the same form as a compile error.
  const std::vector<ScriptParameter> broken =
      ListParameters(Script({"PARAM float a = 1", "PARAM float b = 9, 0, 1", "PARAM float c = 1"}), &error);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(error, "[0002] Error: PARAM default outside its range 'float b = 9, 0, 1'");
  EXPECT_TRUE(ListParameters("").empty());
}

TEST_F(ParameterTest, ValuesAreCheckedAgainstTypeAndRange) {
  // Filled in by hand, so the check is tested without a script to parse.
  ScriptParameter level;
  level.name = "level";
  level.hasRange = true;
  level.minimum = -1;
  level.maximum = 2.5;
  // Both ends of the range are allowed. Spaces around the number are accepted, but a decimal
  // comma, inf and nan are not.
  const std::pair<const char*, bool> values[] = {{"0", true}, {"-1", true}, {"2.5", true}, {" 1e0 ", true},
                                                 {"2.6", false}, {"-1.01", false}, {"abc", false}, {"", false},
                                                 {"1,5", false}, {"inf", false}, {"nan", false}};
  // An empty result means that the value fits.
  for (const auto& [value, fits] : values)
    EXPECT_EQ(ParameterValueError(level, value).empty(), fits) << value;
  // The bare reason, without the line number and quoted value that a compile error puts around it.
  EXPECT_EQ(ParameterValueError(level, "3"), "level must be a number from -1 to 2.5");
  // With hasRange off the bounds still hold -1 and 2.5 but no longer count, so 3 passes. The value
  // must still be a number.
  level.hasRange = false;
  EXPECT_EQ(ParameterValueError(level, "3"), "");
  EXPECT_EQ(ParameterValueError(level, "x"), "level must be a number");
  level.isText = true;
  EXPECT_EQ(ParameterValueError(level, "anything"), "");
}

TEST_F(ParameterTest, AParametersNameWinsOverAnAddedWord) {
  // LEN is otherwise a function, yet here len reads the parameter, and 3 * 2 gives 6.
  EXPECT_EQ(test::Output(Script({"PARAM float len = 3", "DSPMES(len * 2)"})), Names{"6"});
  // A script of its own FUNCTION Param keeps it: PARAM is then no statement.
  EXPECT_EQ(test::Output(Script({"FLOAT a", "Param(4)", "RETURN", "FUNCTION Param(a)", "DSPMES(a)", "RETURN"})),
            Names{"4"});
}

}  // namespace
}  // namespace ombrix
