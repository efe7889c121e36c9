/*
 * Small scripts are run through the language's text words, and the tests compare what they show,
 * or the message that ends them, with the expected text. Tables of expressions go through
 * ExpectShown, which has Shown build and run a separate script for each row, so a row that stops
 * its run cannot disturb the next. Tests that need the command line, a line number or the proof
 * that nothing was shown call test::Run themselves. The decimal-comma test changes LC_NUMERIC for
 * the process and sets it to "C" before its assertions.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace ombrix {
namespace {

using test::Output;
using test::Script;
using Names = std::vector<std::string>;

struct Case {
  const char* expression;  // shown with DSPMES("[", expression, "]")
  const char* shown;
};

// One string stands for both outcomes: the last message shown when the run ended with "End",
// otherwise the message that ended it. The brackets tell empty text from no output: STR("") gives
// "[]", while a normal run that showed nothing would give "".
std::string Shown(const std::string& expression, const std::vector<std::string>& setup = {}) {
  std::vector<std::string> lines = setup;
  lines.push_back("DSPMES(\"[\", " + expression + ", \"]\")");
  const test::RunResult run = test::Run(Script(lines));
  if (run.message != "End") return run.message;
  return run.messages.empty() ? std::string() : run.messages.back();
}

void ExpectShown(const std::vector<Case>& cases, const std::vector<std::string>& setup = {}) {
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the setup lines run afresh for
  // each row.
  for (const Case& c : cases) EXPECT_EQ(Shown(c.expression, setup), c.shown) << c.expression;
}

TEST(StrTest, FormatsValuesAsDspMesShowsThem) {
  // With Green alone set, c reads as 255 * 256 = 65280. Numbers carry six significant digits, and
  // values are joined without a separator, so -0.25 and PI become "-0.253.14159".
  ExpectShown({
      {"STR(\"a\", 1.5, \"b\")", "[a1.5b]"},
      {"STR(100000000)", "[1e+08]"},
      {"STR(-0.25, PI)", "[-0.253.14159]"},
      {"STR(\"\")", "[]"},
      {"STR(c)", "[65280]"},
      {"STR(c.Red, \"/\", c.Green)", "[0/255]"},
      {"str(1)+1", "Error: Argument not numeric"},  // its result is a text
  }, {"RGB c", "c.Green = 255"});
}

TEST(StrTest, CutsItsTextToTheSizeOfAString) {
  // Three times 100 characters make 300, cut to 254. MID then asks for nine characters from
  // position 254 and gets the single one left, so the two values show as "254x".
  const test::RunResult run = test::Run(Script({"STRING s, a", "a = \"" + std::string(100, 'x') + "\"",
                                                "s = STR(a, a, a)", "DSPMES(LEN(s), MID(s, 254, 9))"}));
  EXPECT_EQ(run.messages, Names{"254x"});
}

TEST(ValTest, ReadsTheNumberAtTheStartInTheCLocale) {
  // The longest decimal number at the start counts: "1e" has no exponent digits and gives 1, and
  // "0x10" stops at the x and gives 0. The word "inf" is not a number here, though an overflowing
  // "1e999" gives infinity.
  ExpectShown({
      {"VAL(\"42\")", "[42]"},
      {"VAL(\"  -12.5e1xyz\")", "[-125]"},
      {"VAL(\"+3.\")", "[3]"},
      {"VAL(\".5\")", "[0.5]"},
      {"VAL(\"1e\")", "[1]"},
      {"VAL(\"2E-2\")", "[0.02]"},
      {"VAL(\"0x10\")", "[0]"},
      {"VAL(\"inf\")", "[0]"},
      {"VAL(\"abc\")", "[0]"},
      {"VAL(\"\")", "[0]"},
      {"VAL(\"-\")", "[0]"},
      {"VAL(\".\")", "[0]"},
      {"VAL(\"1,5\")", "[1]"},
      {"VAL(\"1e999\")", "[inf]"},
  });
}

// A locale with a decimal comma for LC_NUMERIC: an installed one, or one
// made for the test when the machine has none.
bool UseCommaLocale(const test::TempDir& dir) {
  // setlocale returns null for a locale it cannot find and leaves the current one in place, so the
  // next name can be tried.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  const std::string made = "localedef -i de_DE -f UTF-8 " + dir.path() + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(made.c_str()) != 0) return false;
  // LOCPATH tells glibc where to look for locales. It is needed just for the call below and is
  // removed afterwards, so later lookups are not sent to the temporary directory.
  setenv("LOCPATH", dir.path().c_str(), 1);
  const bool chosen = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return chosen;
}

// The editor runs in the user's locale (Qt sets it from the environment).
TEST(ValTest, ReadsAFullStopWhateverTheProgramsLocale) {
  const test::TempDir dir;
  if (!UseCommaLocale(dir)) GTEST_SKIP() << "no locale with a decimal comma could be had";
  // strtod follows LC_NUMERIC, so with a decimal comma it stops at the full stop and gives 1. This
  // proves that the locale is in force while the script runs.
  const double inLocale = std::strtod("1.5", nullptr);
  const std::string shown = Shown("VAL(\"1.5\")*2");
  // This comes before ASSERT_EQ, which leaves the test on failure and would otherwise hand the
  // comma locale to later tests.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(inLocale, 1.0) << "the locale reads a full stop: nothing to show";
  EXPECT_EQ(shown, "[3]");
}

TEST(ValTest, ReadsANumberFromTheCommandLine) {
  EXPECT_EQ(test::Run(Script({"FLOAT level", "level = VAL(ClArg[1])", "DSPMES(level * 2)"}), {"x.bas", "21.5"}).messages,
            Names{"43"});
}

TEST(LenMidFindTest, CountFromOneAndGiveWhatIsThere) {
  // MID cuts its range to the positions that exist: start 0 with length 2 covers positions 0 and
  // 1, which leaves "H". Fractions are dropped first, so 2.9 and 1.9 act as 2 and 1. FIND gives 0
  // for no match and 1 for an empty search text.
  ExpectShown({
      {"LEN(\"Hello\")", "[5]"},
      {"LEN(\"\")", "[0]"},
      {"MID(\"Hello\", 2, 3)", "[ell]"},
      {"MID(\"Hello\", 1, 5)", "[Hello]"},
      {"MID(\"Hello\", 4, 10)", "[lo]"},
      {"MID(\"Hello\", 6, 1)", "[]"},
      {"MID(\"Hello\", 9, 2)", "[]"},
      {"MID(\"Hello\", 0, 2)", "[H]"},
      {"MID(\"Hello\", -5, 100)", "[Hello]"},
      {"MID(\"Hello\", 2, 0)", "[]"},
      {"MID(\"Hello\", 2, -1)", "[]"},
      {"MID(\"Hello\", 2.9, 1.9)", "[e]"},
      {"MID(\"\", 1, 1)", "[]"},
      {"MID(\"Hello\", 2, 4294967296)", "[]"},  // truncated into 32 bits: 0
      {"FIND(\"Hello\", \"l\")", "[3]"},
      {"FIND(\"Hello\", \"lo\")", "[4]"},
      {"FIND(\"Hello\", \"L\")", "[0]"},
      {"FIND(\"Hello\", \"Hello!\")", "[0]"},
      {"FIND(\"Hello\", \"\")", "[1]"},
      {"FIND(\"\", \"a\")", "[0]"},
  });
}

TEST(TextWordsTest, BuildAnOutputNameBesideTheInput) {
  // FIND gives 10 here, and taking 1 away leaves the nine characters "img/photo" before the
  // extension.
  EXPECT_EQ(Output(Script({"STRING in, out", "in = \"img/photo.bmp\"",
                           "out = STR(MID(in, 1, FIND(in, \".bmp\") - 1), \"_grey.bmp\")", "DSPMES(out)"})),
            Names{"img/photo_grey.bmp"});
}

TEST(TextWordsTest, WrongKindsOfValueStopTheRun) {
  ExpectShown({
      {"LEN(5)", "Error: Argument not string"},
      {"VAL(1)", "Error: Argument not string"},
      {"MID(1, 1, 1)", "Error: Argument not string"},
      {"MID(\"a\", \"1\", 1)", "Error: Argument not numeric"},
      {"MID(\"a\", 1, \"1\")", "Error: Argument not numeric"},
      {"FIND(\"a\", 1)", "Error: Argument not string"},
      {"FIND(1, \"a\")", "Error: Argument not string"},
      {"STR(img)", "Error: Argument not numeric"},
  }, {"DEVCON img"});
}

TEST(TextWordsTest, AWrongNumberOfValuesIsACompileError) {
  // The rows stand on the script's third line, hence [0003]. A wrong count quotes the argument
  // list as written; a word without its list, or FAIL used as a value, is reported as not callable
  // instead.
  const std::pair<const char*, const char*> cases[] = {
      {"x = LEN(\"a\", \"b\")", "[0003] Error: Parameter number error '(\"a\",\"b\")'"},
      {"x = LEN()", "[0003] Error: Parameter number error '()'"},
      {"x = VAL()", "[0003] Error: Parameter number error '()'"},
      {"s = MID(\"abc\", 1)", "[0003] Error: Parameter number error '(\"abc\",1)'"},
      {"s = MID(\"abc\", 1, 2, 3)", "[0003] Error: Parameter number error '(\"abc\",1,2,3)'"},
      {"x = FIND(\"abc\")", "[0003] Error: Parameter number error '(\"abc\")'"},
      {"s = STR()", "[0003] Error: Parameter number error '()'"},
      {"FAIL()", "[0003] Error: Parameter number error '()'"},
      {"x = 1 + LEN(\"a\", \"b\") + 1", "[0003] Error: Parameter number error '(\"a\",\"b\")'"},
      {"x = LEN", "[0003] Error: Function not callable in expression 'LEN'"},
      {"x = FAIL(1)", "[0003] Error: Function not callable in expression 'FAIL(1)'"},
  };
  for (const auto& [line, message] : cases) {
    const test::RunResult run = test::Run(Script({"STRING s", "FLOAT x", line, "DSPMES(\"ran\")"}));
    EXPECT_EQ(run.message, message) << line;
    EXPECT_TRUE(run.messages.empty()) << line;
  }
}

TEST(FailTest, StopsTheRunWithItsValuesAsTheMessageOnItsLine) {
  const test::RunResult run =
      test::Run(Script({"FLOAT bits", "bits = 16", "IF(bits <> 24)", "FAIL(\"Need 24 bits, not \", bits)", "ENDIF",
                  "DSPMES(\"not reached\")"}));
  EXPECT_EQ(run.message, "Need 24 bits, not 16");
  EXPECT_EQ(run.line, 4u);
  EXPECT_TRUE(run.messages.empty());
}

TEST(FailTest, ItsMessageIsCutLikeStrAndNeverReadsAsTheNormalEnd) {
  EXPECT_EQ(test::Run(Script({"STRING a", "a = \"" + std::string(200, 'x') + "\"", "FAIL(a, a)"})).message,
            std::string(254, 'x'));
  // A normal run ends with "End", so a FAIL with that text gets "Error: " in front. The joined
  // text is what counts, as "En" and "d" show.
  EXPECT_EQ(test::Run("FAIL(\"End\")").message, "Error: End");
  EXPECT_EQ(test::Run("FAIL(\"En\", \"d\")").message, "Error: End");
  EXPECT_EQ(test::Run("FAIL(\"\")").message, "");
}

// Words added to the language give way to the script's own names, so that
// scripts written before them keep their meaning.
TEST(AddedWordsTest, AScriptsOwnNamesWin) {
  struct NameCase {
    std::vector<std::string> lines;
    Names output;
  };
  // A declared name hides the word in whatever case it is written, yet is itself found by its
  // exact case: with Len declared, LEN(...) is neither the word nor the variable. Names that
  // merely start like a word, such as Midway, are unaffected.
  const NameCase cases[] = {
      {{"FLOAT len", "len = 3", "DSPMES(len + 1)"}, {"4"}},
      {{"FLOAT Len", "Len = 3", "DSPMES(Len, LEN(\"ab\"))"}, {}},  // LEN is not the word: a call, not found
      {{"STRING str", "str = \"abc\"", "DSPMES(str)"}, {"abc"}},
      {{"FLOAT a", "DSPMES(Find(2))", "RETURN", "FUNCTION Find(a)", "RETURN a * 10"}, {"20"}},
      {{"FLOAT a", "DSPMES(FIND(2))", "RETURN", "FUNCTION find(a)", "RETURN a * 10"}, {}},
      {{"FLOAT a", "Fail(5)", "DSPMES(a)", "RETURN", "FUNCTION Fail(a)", "RETURN"}, {"5"}},
      {{"FLOAT val[3]", "val[2] = 7", "DSPMES(val[2])"}, {"7"}},
      {{"FLOAT a", "DSPMES(Value(4), Midway(1), Str2(1))", "RETURN", "FUNCTION Value(a)", "RETURN 1",
        "FUNCTION Midway(a)", "RETURN 2", "FUNCTION Str2(a)", "RETURN 3"},
       {"123"}},
      {{"RGB c", "c.Red = 9", "DSPMES(c.Red, LEN(\"abc\"))"}, {"93"}},
  };
  for (const NameCase& c : cases) EXPECT_EQ(Output(Script(c.lines)), c.output) << c.lines[1];
  EXPECT_EQ(test::Run(Script({"FLOAT Len", "DSPMES(LEN(\"ab\"))"})).message, "[0002] Error: Function not found 'LEN'");
}

TEST(AddedWordsTest, AreNeverMembers) {
  EXPECT_EQ(test::Run(Script({"RGB c", "DSPMES(c.Str)"})).message, "[0002] Error: Function not found 'c.Str)'");
}

}  // namespace
}  // namespace ombrix
