/*
 * Runs and compiles short scripts to pin down how IF blocks and FOR loops behave. Script joins
 * lines into a script text; Output gives the messages its run shows, and Compile gives the
 * instruction names. Compile also leaves its result in globals such as InstructionTable and
 * VariableList, which some tests then read by index. Those reads must come before the next Compile
 * or run, which fills the same tables again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run_state.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Compile;
using test::Output;
using test::Script;
using Names = std::vector<std::string>;

TEST(IfBlockTest, RunsTheBranchTheConditionChooses) {
  struct Case {
    const char* condition;
    bool taken;
  };
  // The zero that 0*(-1) gives counts as false like a plain 0, while the results of SQR(-1) and
  // 1/0 count as true. Of "1,0" the value after the comma decides.
  const Case cases[] = {
      {"1", true},         {"0", false},          {"0*(-1)", false},     {"SQR(-1)", true},
      {"1/0", true},       {"2>1", true},         {"(2<1)", false},      {"\"abc\"", true},
      {"\"\"", false},     {"0.000001", true},    {"-0.5", true},        {"1,0", false},
  };
  for (const Case& c : cases) {
    const std::string condition = c.condition;
    // The "after" message stands behind ENDIF, so it shows that a skipped block resumes at the
    // right place and does not end the run.
    EXPECT_EQ(Output(Script({"IF " + condition, "DSPMES(\"then\")", "ENDIF", "DSPMES(\"after\")"})),
              c.taken ? Names({"then", "after"}) : Names({"after"}))
        << c.condition;
    EXPECT_EQ(Output(Script({"if(" + condition + ")", "DSPMES(\"then\")", "else", "DSPMES(\"else\")",
                             "endif"})),
              Names{c.taken ? "then" : "else"})
        << c.condition;
  }
}

TEST(IfBlockTest, EachEndifClosesTheInnermostBlock) {
  const std::string script = Script({"FLOAT a, b", "a = %A", "b = %B", "IF a", "  IF b", "    DSPMES(\"ab\")",
                                     "  ELSE", "    DSPMES(\"a\")", "  ENDIF", "ELSE", "  IF b",
                                     "    DSPMES(\"b\")", "  ENDIF", "  DSPMES(\"none\")", "ENDIF"});
  // Puts the two values into the script text. Each placeholder is two characters long and stands
  // once in the script, so one replace for each is enough.
  const auto run = [&](const char* a, const char* b) {
    std::string text = script;
    text.replace(text.find("%A"), 2, a);
    text.replace(text.find("%B"), 2, b);
    return Output(text);
  };
  EXPECT_EQ(run("1", "1"), Names{"ab"});
  EXPECT_EQ(run("1", "0"), Names{"a"});
  // The inner IF has no ELSE, and its ENDIF leaves the outer ELSE branch open, so "none" follows
  // "b" here and stands alone when both are 0.
  EXPECT_EQ(run("0", "1"), (Names{"b", "none"}));
  EXPECT_EQ(run("0", "0"), Names{"none"});
}

// A jump stores the index before the one it continues at, because the run moves on by one after
// each instruction. With ELSE, instruction 1 holds 4 and goes on at 5. Without it, instruction 1
// holds 3 and goes on at 4, the OpReturn.
TEST(IfBlockTest, JumpsArePatchedToTheInstructionBeforeTheirTarget) {
  const test::Compiled compiled =
      Compile(Script({"FLOAT x", "IF x", "x = 1", "ELSE", "x = 2", "ENDIF", "x = 3"}));
  ASSERT_EQ(compiled.instructions,
            (Names{"OpPushOperand", "OpJumpIfFalse", "OpPushOperand", "OpAssign", "OpJump", "OpPushOperand",
                   "OpAssign", "OpPushOperand", "OpAssign", "OpReturn", "OpReturnJump"}));
  EXPECT_EQ(InstructionTable[1].operand.index, 4);  // continues with the ELSE branch at 5
  EXPECT_EQ(InstructionTable[4].operand.index, 6);  // continues after ENDIF at 7
  Compile(Script({"FLOAT x", "IF x", "x = 1", "ENDIF"}));
  EXPECT_EQ(InstructionTable[1].operand.index, 3);
}

// A stray ELSE or ENDIF belongs to its own line, a block left open to the IF
// that opened it: the innermost one still open.
TEST(IfBlockTest, UnpairedStatementsAreReportedAtTheirLine) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
    unsigned line;
  };
  const Case cases[] = {
      {{"DSPMES(1)", "ELSE"}, "Else senza IF", 2},
      {{"IF 1", "ELSE", "ELSE", "ENDIF"}, "Else senza IF", 3},
      {{"ENDIF"}, "Endif senza IF", 1},
      {{"IF 1", "ENDIF", "ENDIF"}, "Endif senza IF", 3},
      {{"DSPMES(1)", "IF 1"}, "IF senza Endif", 2},
      {{"IF 1", "ELSE", "DSPMES(1)"}, "IF senza Endif", 1},
      {{"IF 1", "IF 1", "ENDIF"}, "IF senza Endif", 1},
      {{"IF 1", "ENDIF", "IF 1", "IF 1", "ELSE", "ENDIF", "IF 1", "ENDIF"}, "IF senza Endif", 3},
      {{"IF 1", "IF 1", "ELSE", "DSPMES(1)"}, "IF senza Endif", 2},
  };
  for (const Case& c : cases) {
    const test::RunResult run = test::Run(Script(c.lines));
    EXPECT_EQ(run.message, c.message) << c.lines.back();
    EXPECT_EQ(run.line, c.line) << c.lines.back();
    EXPECT_TRUE(run.messages.empty());
  }
}

// The jump takes its condition from the stack, and an IF with nothing after it has pushed none.
TEST(IfBlockTest, AnEmptyConditionHasNothingToTest) {
  EXPECT_EQ(test::Run(Script({"IF", "ENDIF"})).message, "Error: Stack underflow");
}

// The passes of a loop body, each showing the loop variable, and the variable
// after the loop.
Names Passes(const std::string& forLine, const std::string& nextLine = "Next i") {
  return Output(Script({"FLOAT i, n", forLine, "DSPMES(i)", nextLine, "DSPMES(\"after \", i)"}));
}

TEST(ForLoopTest, RunsWhileTheVariableIsAtMostTheLimitTestedAtTheEnd) {
  struct Case {
    const char* forLine;
    Names output;
  };
  // The test is "at most the limit" whatever the sign of the step: from 10 to 1 with step -1, the
  // first pass leaves 9, which is above 1, and the loop ends. In "to255" no TO is recognised, so
  // the line only sets i to 0.
  const Case cases[] = {
      {"For i=0 to 3", {"0", "1", "2", "3", "after 4"}},
      {"For i = 0 to 3", {"0", "1", "2", "3", "after 4"}},
      {"FOR i=0 TO 3", {"0", "1", "2", "3", "after 4"}},
      {"For i=5 to 1", {"5", "after 6"}},
      {"For i=10 to 1 step -1", {"10", "after 9"}},
      {"For i=0 to 10 step 2", {"0", "2", "4", "6", "8", "10", "after 12"}},
      {"For i=0 to 1 STEP 0.25", {"0", "0.25", "0.5", "0.75", "1", "after 1.25"}},
      {"For i=1+1 to 2*2 step 3-2", {"2", "3", "4", "after 5"}},
      {"For i=0 to255", {"0", "after 0"}},
      {"Fortune i=0 to 1", {"0", "1", "after 2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Passes(c.forLine), c.output) << c.forLine;
}

TEST(ForLoopTest, The256PassesOfTheTemplate) {
  const auto floats = test::FloatsAtEnd(Script({"FLOAT y, n, last", "For y=0 to 255", "n = n + 1",
                                                 "last = y", "Next y"}));
  EXPECT_EQ(floats.at("n"), 256);
  EXPECT_EQ(floats.at("last"), 255);
  EXPECT_EQ(floats.at("y"), 256);
}

// With the changed values the loop would show 1 and 6; it shows 1, 2, 3 because limit 3 and step 1
// were stored before the first pass.
TEST(ForLoopTest, LimitAndStepAreReadOnceBeforeTheFirstPass) {
  EXPECT_EQ(Output(Script({"FLOAT i, n, s", "n = 3", "s = 1", "For i=1 to n step s", "n = 10", "s = 5",
                           "DSPMES(i)", "Next i"})),
            (Names{"1", "2", "3"}));
}

TEST(ForLoopTest, WithoutNextTheBodyRunsOnce) {
  EXPECT_EQ(Passes("For i=0 to 3", "' no next"), (Names{"0", "after 0"}));
}

TEST(ForLoopTest, NextWithoutAMatchingForCompilesToNothing) {
  EXPECT_EQ(Compile(Script({"FLOAT i", "Next", "Next i", "NEXT  q"})).instructions,
            (Names{"OpReturn", "OpReturnJump"}));
  // The first NEXT uses up the FOR, so the second finds none and adds no instruction.
  EXPECT_EQ(Passes("For i=0 to 1", "Next i\r\nNext i"), (Names{"0", "1", "after 2"}));
  EXPECT_EQ(Passes("For i=0 to255", "Next i"), (Names{"0", "after 0"}));
}

// In the crossed case NEXT i goes back to the FOR j line, which sets j to 1 again and gives "21".
// Then i is 3 and ends its loop, but NEXT j raises j to 2 and repeats the body once more with
// "32".
TEST(ForLoopTest, LoopsPairByTheirVariable) {
  EXPECT_EQ(Output(Script({"FLOAT i, j", "For i=1 to 2", "For j=1 to 2", "DSPMES(i, j)", "Next j",
                           "Next i"})),
            (Names{"11", "12", "21", "22"}));
  // Crossed loops: each NEXT jumps back to the body of its own FOR.
  EXPECT_EQ(Output(Script({"FLOAT i, j", "For i=1 to 2", "For j=1 to 2", "DSPMES(i, j)", "Next i",
                           "Next j"})),
            (Names{"11", "21", "32"}));
}

// Instructions 0 to 5 set y, the limit and the default step, 6 and 7 are the body, and 8 to 13 add
// the step and test. The sum goes straight into y, so no OpAssign follows OpAdd. The jump holds 5
// and goes on at 6, the first instruction of the body.
TEST(ForLoopTest, CompilesToHoldersAndATestAfterTheBody) {
  const test::Compiled compiled = Compile(Script({"FLOAT y", "For y = 0 to 9", "y = y", "Next y"}));
  ASSERT_EQ(compiled.instructions,
            (Names{"OpPushOperand", "OpAssign", "OpPushOperand", "OpAssign", "OpPushOperand", "OpAssign",
                   "OpPushOperand", "OpAssign", "OpPushOperand", "OpPushOperand", "OpAdd", "OpPushOperand",
                   "OpLessEqual", "OpJumpIfTrue", "OpReturn", "OpReturnJump"}));
  const NamedNode* y = FindNode(VariableList, 0, "y");
  const NamedNode* limit = FindNode(VariableList, 0, "ForNextTo y");
  const NamedNode* step = FindNode(VariableList, 0, "ForNextSteep y");
  ASSERT_TRUE(limit && step);
  EXPECT_EQ(limit->key, 3);
  EXPECT_EQ(step->key, 3);
  EXPECT_EQ(InstructionTable[1].operand.node, y);
  EXPECT_EQ(InstructionTable[3].operand.node, limit);
  EXPECT_EQ(InstructionTable[5].operand.node, step);
  EXPECT_EQ(InstructionTable[8].operand.node, step);
  EXPECT_EQ(InstructionTable[9].operand.node, y);
  EXPECT_EQ(InstructionTable[10].operand.node, y);
  EXPECT_EQ(InstructionTable[11].operand.node, limit);
  EXPECT_EQ(InstructionTable[13].operand.index, 5);
  // NEXT has taken its loop off the list of open ones.
  EXPECT_EQ(ForList, nullptr);
}

// Without "=" all the text before TO is taken as the name, hence 'x 5'. With no name at all the
// line compiles to nothing.
TEST(ForLoopTest, BadLoopVariablesAreReported) {
  EXPECT_EQ(Compile(Script({"FLOAT x", "FOR x 5 to 6"})).error, "[0002] Error: Var not found 'x 5'");
  EXPECT_EQ(Compile(Script({"FLOAT x", "FOR q=1 to 6"})).error, "[0002] Error: Var not found 'q'");
  EXPECT_EQ(Compile(Script({"FLOAT x", "FOR  to 6"})).instructions, (Names{"OpReturn", "OpReturnJump"}));
}

TEST(ForLoopTest, ALoopOverAnImageRefusesToCountOverIt) {
  EXPECT_EQ(test::Run(Script({"DEVCON img", "FOR img=1 to 2", "NEXT img"})).message,
            "Error: Unknown assignment");
}

}  // namespace
}  // namespace ombrix
