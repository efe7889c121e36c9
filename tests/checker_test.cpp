// The checker: each warning on the form it is for and not on the right one,
// with its line and column; silencing; the reference and its code blocks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "checker/script_checker.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;

// The lines of an example of the table ("\n" between them) as Run gets them.
std::string RunForm(const std::string& example) {
  // The table separates lines with "\n", but a script line ends in CR LF here: a lone line feed
  // would leave the whole example as one line.
  std::string text;
  for (char c : example) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
}

// "LINE:COLUMN NAME" of each warning.
std::vector<std::string> Found(const std::string& text) {
  std::vector<std::string> found;
  for (const Warning& warning : CheckScript(text))
    found.push_back(std::to_string(warning.line) + ":" + std::to_string(warning.column) + " " +
                    KindOf(warning.id).name);
  return found;
}

bool Has(const std::vector<Warning>& warnings, WarningId id) {
  for (const Warning& warning : warnings)
    if (warning.id == id) return true;
  return false;
}

// Only the row's own warning is looked for, so a right form may still draw warnings of another
// kind. A row added to kWarningKinds is tested here without further work.
TEST(CheckerTest, EachWarningFiresOnItsWrongFormAndNotOnTheRightOne) {
  for (const WarningKind& kind : kWarningKinds) {
    EXPECT_TRUE(Has(CheckScript(RunForm(kind.wrong)), kind.id)) << kind.name;
    EXPECT_FALSE(Has(CheckScript(RunForm(kind.right)), kind.id)) << kind.name;
  }
}

// The cases a script that looks right gets wrong, each with its place and
// nothing else said; and the same written right, with nothing said at all.
TEST(CheckerTest, FindsEachCaseAtItsLineAndColumn) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> found;
  };
  // The whole list is compared, so an extra warning fails a case just as a missing one does. One
  // slip can draw several: "Nexty" is no NEXT, which leaves the FOR open and its variable unread.
  // Calls are followed in the order they run: Init() before the reading of r counts as an
  // assignment, after it does not. Code that cannot be reached is reported once, at its first
  // statement that is not a declaration.
  const Case cases[] = {
      {{"float f, s, d", "s = 2", "d = 3", "f = 1 - s * d", "DspMes(f)"}, {"4:11 precedence"}},
      {{"float f, s, d", "s = 2", "d = 3", "f = 1 - (s * d)", "DspMes(f)"}, {}},
      {{"float x", "x = 1 +", "DspMes(x)"}, {"2:7 missing-operand"}},
      {{"float x", "x = 2 * * 3", "DspMes(x)"}, {"2:7 missing-operand"}},
      {{"float x", "x = (+3)", "DspMes(x)"}, {"2:6 missing-operand"}},
      {{"float x", "x = 1 =< 3", "DspMes(x)"}, {"2:7 missing-operand"}},
      {{"float x", "x = * -3", "DspMes(x)"}, {"2:5 missing-operand"}},
      {{"RETURN", "FUNCTION"}, {}},
      {{"float x", "DspMes(MIN(x -, 2))", "x = 1"}, {"2:12 read-before-assigned", "2:14 missing-operand"}},
      {{"float a, b, x", "a = 2", "b = 3", "x = a*-b", "DspMes(x)"}, {"4:7 minus-after-operator"}},
      {{"float a, b, x", "a = 2", "b = 3", "x = a*(-b) + (-a)", "DspMes(x)", "DspMes(-3+5, MIN(-a, 1))"}, {}},
      {{"float x, y", "For y = 0 to 2", "DspMes(y)", "Next x"}, {"2:1 for-without-next", "4:1 next-without-for"}},
      {{"float i", "For i=0 to255", "DspMes(i)", "Next i"}, {"2:9 keyword-run-in", "3:8 read-before-assigned"}},
      {{"float i", "For i=0to 255", "Next i"}, {"2:8 keyword-run-in"}},
      {{"float i, n", "n = 9", "For i=n to 0 step-1", "Next i"}, {"3:14 keyword-run-in"}},
      {{"float i, steps", "steps = 9", "For i=0 to steps", "Next i"}, {}},
      {{"float y", "For y = 0 to 1", "Nexty"}, {"2:1 for-without-next", "2:5 never-read", "3:1 keyword-run-in", "3:1 next-without-for"}},
      {{"float y", "y = Sinner(1)", "DspMes(y)", "RETURN", "FUNCTION Sinner(y)", "RETURN y"},
       {"2:5 keyword-run-in", "5:10 never-called"}},
      {{"float n", "DspMes(n)", "n = 1"}, {"2:8 read-before-assigned"}},
      {{"float n", "n = 1"}, {"2:1 never-read"}},
      {{"float n, i", "For i = 0 to 3", "n = n + i", "Next i", "DspMes(n)"}, {"3:5 read-before-assigned"}},
      {{"float r", "Init()", "DspMes(r)", "RETURN", "FUNCTION Init", "r = 5", "RETURN"}, {}},
      {{"float r", "DspMes(r)", "Init()", "RETURN", "FUNCTION Init", "r = 5", "RETURN"}, {"2:8 read-before-assigned"}},
      {{"float r, x", "x = Twice(2)", "DspMes(x)", "RETURN", "FUNCTION Twice(r)", "RETURN r*2"}, {}},
      {{"float r", "RETURN", "FUNCTION Twice(r)", "RETURN r*2"}, {"3:10 never-called"}},
      {{"float x", "x = F()", "DspMes(x)", "RETURN", "FUNCTION F", "RETURN 1", "FUNCTION F", "RETURN 2"},
       {"5:10 never-called"}},
      {{"float a, b, x", "a = 2", "b = 3", "x = a*(-b) + -a", "DspMes(x)"}, {"4:14 minus-after-operator"}},
      {{"float x", "x = 1", "IF (x)", "  RETURN", "  DspMes(1)", "ELSE", "  DspMes(2)", "ENDIF", "DspMes(3)"},
       {"5:3 unreachable"}},
      {{"float x", "x = 1", "IF (x)", "  RETURN", "ELSE", "  FAIL(\"no\")", "ENDIF", "float y", "DspMes(3)",
        "DspMes(4)"},
       {"9:1 unreachable"}},
      {{"float x, r", "x = F(1)", "DspMes(x)", "RETURN", "float r", "FUNCTION F(r)", "RETURN r"}, {}},
      {{"float x", "x = 1", "RETURN", "DspMes(x)", "DspMes(x)"}, {"4:1 unreachable"}},
      {{"string s", "float i", "s = \"\"", "For i = 1 to 300", "s = STR(s, \"x\")", "Next i", "DspMes(s)"}, {"5:5 long-text"}},
      {{"string a, b", "a = \"" + std::string(200, 'a') + "\"", "b = STR(a, a)", "DspMes(b)"}, {"3:5 long-text"}},
      {{"string a, b", "a = ClArg[1]", "b = STR(a, \"_grey.bmp\")", "DspMes(b)"}, {}},
  };
  // The failure message shows the second line of the script, so each case needs at least two
  // lines.
  for (const Case& c : cases) EXPECT_EQ(Found(Script(c.lines)), c.found) << c.lines[1];
}

// Operators on numbers are taken from left to right with no precedence between * and the + or -
// before it. In a * b + c * d the first product needs no brackets, and only the last * takes more
// on its left than it seems to.
TEST(CheckerTest, TellsHowTheLineIsRead) {
  const std::vector<Warning> warnings = CheckScript(Script({"float f, s, d", "s = 1", "d = 1", "f = 1 - s * d", "DspMes(f)"}));
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings[0].text, "read as (1 - s) * d; write 1 - (s * d) if that is meant");
  EXPECT_EQ(FormatWarning("f.bas", warnings[0]),
            "f.bas:4:11: warning: read as (1 - s) * d; write 1 - (s * d) if that is meant [precedence]");
  const std::vector<Warning> chain = CheckScript(Script({"float a, b, c, d", "a = 1", "b = 1", "c = 1", "d = 1", "DspMes(a * b + c * d)"}));
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain[0].text, "read as (a * b + c) * d; write a * b + (c * d) if that is meant");
}

TEST(CheckerTest, ACommentSilencesTheWarningsItNamesOnItsLine) {
  const std::string lines = "float s, d\r\ns = 1\r\nd = 2\r\n";
  EXPECT_EQ(Found(lines + "DspMes(1 - s * d)   ' ombrix: ignore precedence"), std::vector<std::string>{});
  EXPECT_EQ(Found(lines + "DspMes(1 - s * d, 2 * * 3)   ' ombrix: ignore precedence"),
            std::vector<std::string>{"4:21 missing-operand"});
  EXPECT_EQ(Found(lines + "DspMes(1 - s * d, 2 * * 3) ' ombrix: ignore missing-operand, precedence"),
            std::vector<std::string>{});
  EXPECT_EQ(Found(lines + "DspMes(1 - s * d)   ' ombrix: ignore unreachable"),
            std::vector<std::string>{"4:14 precedence"});
  EXPECT_EQ(Found(lines + "' ombrix: ignore precedence\r\nDspMes(1 - s * d)"),
            std::vector<std::string>{"5:14 precedence"});
}

// Columns count on the line as shown: tabs are one, the line break none.
TEST(CheckerTest, ColumnsAreThoseOfTheLineAsShown) {
  // The tab is column 1 and "DspMes" starts at 2, which puts s at 13, the * at 15 and d at 17.
  EXPECT_EQ(Found("float s, d\r\n\tDspMes(1 - s * d)\r\ns = 1\r\nd = 1"),
            (std::vector<std::string>{"2:13 read-before-assigned", "2:15 precedence", "2:17 read-before-assigned"}));
  EXPECT_EQ(Found("float s, d\nDspMes(1 - s * d)"), std::vector<std::string>{})
      << "line feeds alone make one line, which only declares";
}

// The reference lists each warning from the table: name, text, wrong and
// right form.
std::string ReferenceRow(const WarningKind& kind) {
  // Writes each line of an example as code of its own: two lines a and b become `a` `b`, since a
  // table cell cannot hold a line break.
  auto code = [](const std::string& example) {
    std::string cells = "`";
    for (char c : example) cells += c == '\n' ? std::string("` `") : std::string(1, c);
    return cells + "`";
  };
  // The warning text has %s where the checker puts in names, and the reference shows "..." there.
  // The row is searched for character by character, so a change to the table's text needs the same
  // change in docs/language.md.
  return "| `" + std::string(kind.name) + "` | " + std::regex_replace(kind.text, std::regex("%s"), "...") + " | " +
         code(kind.wrong) + " | " + code(kind.right) + " |";
}

TEST(CheckerTest, TheReferenceListsEveryWarning) {
  const std::string reference = test::SourceFile("docs/language.md");
  for (const WarningKind& kind : kWarningKinds)
    EXPECT_NE(reference.find(ReferenceRow(kind)), std::string::npos) << ReferenceRow(kind);
}

TEST(CheckerTest, TheReferencesCodeBlocksGetNoWarning) {
  const std::string reference = test::SourceFile("docs/language.md");
  // Matches a fenced block with or without a lower-case language word. The body ends at the first
  // backtick, so a block that contains one is not matched.
  const std::regex block("```[a-z]*\n([^`]*)```");
  int blocks = 0;
  for (auto it = std::sregex_iterator(reference.begin(), reference.end(), block); it != std::sregex_iterator(); ++it) {
    ++blocks;
    const std::string code = (*it)[1];
    // Each block is checked as a whole script, so an example in the reference has to declare,
    // assign and read its variables itself.
    EXPECT_EQ(Found(RunForm(code)), std::vector<std::string>{}) << code;
  }
  // Guards against a pattern that matches nothing: with no blocks found the loop above would pass
  // without checking a thing.
  EXPECT_GT(blocks, 5);
}

}  // namespace
}  // namespace ombrix
