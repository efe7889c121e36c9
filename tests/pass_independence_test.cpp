// Which loops the table shows to have independent passes: each condition
// met and broken.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/pass_independence.h"
#include "engine/run_state.h"
#include "test_support.h"

namespace ombrix {
namespace {

// The names of the loop variables of the loops found in `text`.
std::set<std::string> IndependentLoopsOf(const std::string& text) {
  // Compile leaves its result in process-wide tables, which FindIndependentLoops reads through
  // InstructionTable and CompilePosition. The order is therefore fixed: compile, look, copy the
  // names, and clear last. A text that fails to compile is reported here with its error, so an
  // empty set is not mistaken for a refused loop.
  const test::Compiled compiled = test::Compile(text);
  EXPECT_EQ(compiled.ok, 1) << text << "\n" << compiled.error;
  // Being a set, it holds a name once: two loops over one variable would look like one, so a
  // program tested here needs a separate variable for each loop.
  std::set<std::string> names;
  for (const IndependentLoop& loop : FindIndependentLoops(InstructionTable, CompilePosition))
    names.insert(loop.variable->name);
  // Empties VariableList and the other lists, so the next text starts without this one's
  // variables. Nothing of the compile may be used after it; the names are already copies.
  test::ClearCompiled();
  return names;
}

// In the bodies given to LoopOver y is read but not assigned, so it stands for a value that is the
// same in each pass. t has four elements, which is why the cases index it with x % 4.
const std::string kDeclarations =
    "FLOAT x, y, a, b, v, t[4]\nSTRING s\nRGB p, q\nDEVCON src, dst\n";

// A loop over x whose body is `body`; FUNCTIONs follow the main part.
std::string LoopOver(const std::string& body, const std::string& functions = "") {
  // The RETURN ends the main part, so FUNCTION texts can be appended behind it without being run
  // into.
  return kDeclarations + "FOR x = 0 TO 9\n" + body + "\nNEXT x\nRETURN\n" + functions;
}

// Independent as it stands: p is written before it is read, src is only read, and dst is written
// at column x. A refusal of a body that adds one statement to it thus comes from that statement.
const std::string kCopy = "p = GetPixel(src, x, y)\nSetPixel(dst, x, y, p)";

TEST(PassIndependenceTest, EachConditionMetAndBroken) {
  struct Case {
    const char* what;
    std::string text;
    bool independent;
  };
  // The expectations follow the form of the code, not its outcome. Column x + 1 differs from pass
  // to pass and x = x + 0 changes no value, yet both are refused. An assignment inside IF counts
  // only when both branches make it, while one inside FOR v = 0 TO 2 counts because that loop runs
  // at least once.
  const Case cases[] = {
      {"a copy, at the pass's column", LoopOver(kCopy), true},
      {"at the pass's line", LoopOver("p = GetPixel(src, 0, x)\nSetPixel(dst, y, x, p)"), true},
      {"at another column", LoopOver("p = GetPixel(src, x, y)\nSetPixel(dst, x + 1, y, p)"), false},
      {"at a fixed pixel", LoopOver("p = GetPixel(src, x, y)\nSetPixel(dst, y, y, p)"), false},
      {"reading the image written", LoopOver("p = GetPixel(dst, x, y)\nSetPixel(dst, x, y, p)"), false},
      {"an image assigned", LoopOver("dst = src\n" + kCopy), false},
      {"written before read", LoopOver("a = x * 2\np.Red = a\nSetPixel(dst, x, y, p)"), true},
      {"read before written: carried", LoopOver("a = a + 1\np.Red = a\nSetPixel(dst, x, y, p)"), false},
      {"only read", LoopOver("p.Red = b\np.Green = b + y\nSetPixel(dst, x, y, p)"), true},
      {"written on one branch only", LoopOver("IF x > 3\n a = 1\nENDIF\np.Red = a\nSetPixel(dst, x, y, p)"), false},
      {"written on both branches",
       LoopOver("IF x > 3\n a = 1\nELSE\n a = 2\nENDIF\np.Red = a\nSetPixel(dst, x, y, p)"), true},
      {"written in an inner loop, which runs at least once",
       LoopOver("FOR v = 0 TO 2\n a = v\nNEXT v\np.Red = a\nSetPixel(dst, x, y, p)"), true},
      {"the loop variable written", LoopOver("x = x + 0\n" + kCopy), false},
      {"some members written, the colour read whole",
       LoopOver("p.Red = x\np.Green = 3\nSetPixel(dst, x, y, p)"), true},
      {"a member written on one branch, the colour read whole",
       LoopOver("p.Red = x\nIF x > 2\n p.Blue = 1\nENDIF\nSetPixel(dst, x, y, p)"), false},
      {"Lum written over a read colour", LoopOver("p = GetPixel(src, x, y)\np.Lum = p.Lum\nSetPixel(dst, x, y, p)"),
       true},
      {"a FUNCTION with its parameter",
       LoopOver("p = GetPixel(src, x, y)\np.Red = F(p.Red)\nSetPixel(dst, x, y, p)", "FUNCTION F(v)\nRETURN v * 2\n"),
       true},
      {"a FUNCTION carrying a variable",
       LoopOver("p.Red = G(x)\nSetPixel(dst, x, y, p)", "FUNCTION G(v)\nb = b + v\nRETURN b\n"), false},
      {"a FUNCTION writing before it reads",
       LoopOver("p.Red = G(x)\nSetPixel(dst, x, y, p)", "FUNCTION G(v)\nb = v\nRETURN b + 1\n"), true},
      {"a FUNCTION calling itself",
       LoopOver("p.Red = R(x)\nSetPixel(dst, x, y, p)", "FUNCTION R(v)\nRETURN R(v)\n"), false},
      {"an array read", LoopOver("p.Red = t[x % 4]\nSetPixel(dst, x, y, p)"), true},
      {"an array written", LoopOver("t[x % 4] = 1\n" + kCopy), false},
      {"RETURN in the body", LoopOver("IF x > 5\n RETURN\nENDIF\n" + kCopy), false},
      {"FAIL may stop a pass", LoopOver("IF x > 5\n FAIL(\"at \", x)\nENDIF\n" + kCopy), true},
  };
  // Only x is asked for, since a case may hold an inner loop over v that is found as well.
  for (const Case& c : cases)
    EXPECT_EQ(IndependentLoopsOf(c.text).count("x"), c.independent ? 1u : 0u) << c.what << "\n" << c.text;
}

// Nothing that shows, asks, uses files, draws at random or by the clock, or
// stops at a Debug runs in a pass.
TEST(PassIndependenceTest, WhatAPassMayNotRun) {
  // Some of these touch just the pass's own pixel, such as SetAlpha(dst, x, y, 3), and are still
  // refused.
  const char* const statements[] = {
      "DSPMES(x)", "DSPWHILE(\"a\", x)", "Debug", "SaveImage(dst, \"f.bmp\")", "q = GetPixel(LoadImage(s), 0, 0)",
      "s = FileFind(\"*\")", "s = GetFileName(\"t\")", "a = RAND(2)", "SRAND(3)", "a = GetTickCount()",
      "Preview(dst, \"c\", 0, 0)", "SetPalette(dst, x, p)", "SetAlpha(dst, x, y, 3)", "src = CreateImage(2, 2, 24)",
      "EXIT",
  };
  // The control: without an added statement the loop is found, so each 0 below is due to the
  // statement.
  EXPECT_EQ(IndependentLoopsOf(LoopOver(kCopy)).count("x"), 1u);
  for (const char* statement : statements)
    EXPECT_EQ(IndependentLoopsOf(LoopOver(std::string(statement) + "\n" + kCopy)).count("x"), 0u) << statement;
}

// Loops inside loops: each is judged by its own body, so progress shown per
// line leaves the loop over the columns.
TEST(PassIndependenceTest, NestedLoopsAreJudgedEachByItsBody) {
  // The loop over y is left open, so that each check can put its own text before NEXT y.
  const std::string lines = kDeclarations + "FOR y = 0 TO 9\nFOR x = 0 TO 9\n" + kCopy + "\nNEXT x\n";
  EXPECT_EQ(IndependentLoopsOf(lines + "NEXT y\n"), (std::set<std::string>{"x", "y"}));
  // DSPWHILE stands after NEXT x, in the body of the y loop alone: y drops out and x stays.
  EXPECT_EQ(IndependentLoopsOf(lines + "DSPWHILE(\"Copy\", y)\nNEXT y\n"), (std::set<std::string>{"x"}));
}

}  // namespace
}  // namespace ombrix
