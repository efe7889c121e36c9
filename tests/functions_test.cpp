/*
 * Compiles and runs small scripts to pin down how calls, returns, EXIT, linking and the stack
 * limits behave. A case joins its lines into one script, then compares the displayed messages, and
 * often the message that ended the run, with exact text. One stack carries arguments, results and
 * return indices, so many expected values follow from what is left on it and in which order it is
 * popped. Variables are global, parameters included, which explains the results that differ from
 * those of a language with locals.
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

TEST(CallTest, AStatementCallPassesItsArgumentsToTheParameters) {
  const std::string script =
      Script({"FLOAT r, g", "Blur(1,2)", "RETURN", "FUNCTION Blur(r,g)", "DSPMES(r, \"-\", g)", "RETURN"});
  const test::Compiled compiled = Compile(script);
  // ASSERT rather than EXPECT, because the checks below index InstructionTable at fixed positions
  // that mean nothing if this list differs. The last OpReturn and OpReturnJump come from no line
  // of the script: they follow its final RETURN and close a body that runs off the end.
  ASSERT_EQ(compiled.instructions,
            (Names{"OpPushReturnIndex", "OpPushOperand", "OpPushOperand", "OpCall", "OpDropResults",
                   "OpReturn", "OpReturnJump", "OpAssign", "OpAssign", "OpPushOperand", "OpPushOperand",
                   "OpPushOperand", "OpPushOperand", "OpDspMes", "OpReturn", "OpReturnJump", "OpReturn",
                   "OpReturnJump"}));
  EXPECT_EQ(InstructionTable[0].operand.index, 4);  // the return index: right after the OpCall
  EXPECT_EQ(InstructionTable[3].operand.index, 7);  // the FUNCTION's first instruction
  // Arguments are pushed left to right, so the last one is on top and the parameters are assigned
  // in reverse: g takes 2 first, then r takes 1.
  EXPECT_EQ(InstructionTable[7].operand.node, FindNode(VariableList, 0, "g"));
  EXPECT_EQ(InstructionTable[8].operand.node, FindNode(VariableList, 0, "r"));
  const test::RunResult run = test::Run(script);
  EXPECT_EQ(run.messages, Names{"1-2"});
  EXPECT_EQ(run.message, "End");
}

// Operators apply from left to right without precedence: 1+Twice(3)*2 is (1+6)*2 = 14, and
// Twice(1) adds the "2" that makes "142". The case with no output has no call at all: the main
// part runs into the first One, whose RETURN ends the run.
TEST(CallTest, ACallInAnExpressionGivesItsReturnValue) {
  struct Case {
    std::vector<std::string> lines;
    Names output;
  };
  const Case cases[] = {
      {{"FLOAT x, a", "x = Twice(3)+1", "DSPMES(x)", "RETURN", "FUNCTION Twice(a)", "RETURN a*2"}, {"7"}},
      {{"FLOAT a", "DSPMES(1+Twice(3)*2, Twice(1))", "RETURN", "FUNCTION Twice(a)", "RETURN a*2"}, {"142"}},
      // Without brackets the call's name is the rest of the expression.
      {{"FLOAT x", "x = Seven()+Seven", "DSPMES(x)", "RETURN", "FUNCTION Seven", "RETURN 7"}, {"14"}},
      {{"FLOAT a", "DSPMES(f(a)+1)", "RETURN", "FUNCTION f(a)", "RETURN 41"}, {"42"}},
      // Defined before the call, and defined twice: the later definition takes every call.
      {{"FLOAT a", "FUNCTION One", "RETURN 1", "FUNCTION One", "RETURN 2"}, {}},
      {{"FLOAT a", "DSPMES(One())", "RETURN", "FUNCTION One", "RETURN 1", "FUNCTION One", "RETURN 2"}, {"2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Output(Script(c.lines)), c.output) << c.lines[1];
}

TEST(CallTest, AReturnWhoseValueCallsAFunctionReturnsToItsOwnCaller) {
  const std::string functions = Script({"RETURN", "FUNCTION Outer(a)", "RETURN Inner(a)+1", "FUNCTION Inner(b)",
                                        "RETURN b*2"});
  // Outer(3) gives 3*2+1 = 7, but Outer(1) then writes 1*2+1 = 3 into the same temporary before
  // DSPMES reads either, so the first value shows as 3. The second is already added to 100, giving
  // 103.
  EXPECT_EQ(Output(Script({"FLOAT a, b", "DSPMES(Outer(3), \"|\", Outer(1)+100)", functions})),
            Names{"3|103"})
      << "both calls of Outer store their result in the temporary of its \"+\"";
  // Assigning to x copies the 7 out of the temporary before the second call overwrites it.
  EXPECT_EQ(Output(Script({"FLOAT a, b, x", "x = Outer(3)", "DSPMES(x, \"|\", Outer(1)+100)", functions})),
            Names{"7|103"});
  // Recursion works here because n is used only before the inner call: Down(0) returns 100 and
  // each of the five levels above adds 1.
  EXPECT_EQ(Output(Script({"FLOAT n", "DSPMES(Down(5))", "RETURN", "FUNCTION Down(n)", "IF n < 1", "RETURN 100",
                           "ENDIF", "RETURN Down(n-1)+1"})),
            Names{"105"});
}

// Each multiplication happens after the innermost call has set n to 0, so F(5) is 0 and not 120.
TEST(CallTest, ParametersAreGlobalSoRecursionOverwritesThem) {
  // n*F(n-1) pushes the variable n, which the inner calls leave at 0.
  EXPECT_EQ(Output(Script({"FLOAT n", "DSPMES(F(5))", "RETURN", "FUNCTION F(n)", "IF n<1", "RETURN 1", "ENDIF",
                           "RETURN n*F(n-1)"})),
            Names{"0"});
}

TEST(CallTest, AStatementCallDropsWhatTheFunctionReturns) {
  // Three values a pass would make 9000 words over the loop, far beyond what the stack holds, so
  // reaching the end shows that each call's results are dropped. The loop variable stops one past
  // its limit, at 3001.
  EXPECT_EQ(test::Run(Script({"FLOAT i, a", "For i=1 to 3000", "F(i)", "Next i", "DSPMES(i)", "RETURN",
                              "FUNCTION F(a)", "RETURN a, a, a"}))
                .messages,
            Names{"3001"});
  // Results dropped inside a function leave the function's own return index.
  EXPECT_EQ(Output(Script({"FLOAT a", "DSPMES(Outer(2))", "RETURN", "FUNCTION Outer(a)", "Inner(a)",
                           "RETURN a+1", "FUNCTION Inner(a)", "RETURN 50"})),
            Names{"3"});
}

TEST(CallTest, ExtraArgumentsAreDroppedMissingOnesUnderflow) {
  // The parameters pop from the top: b takes 3, a takes 2, and the 1 left over is dropped.
  EXPECT_EQ(Output(Script({"FLOAT a, b", "F(1,2,3)", "DSPMES(a, b)", "RETURN", "FUNCTION F(a,b)", "RETURN"})),
            Names{"23"});
  // b takes the only argument, and a then meets the return index, which can't be taken as a value.
  const test::RunResult run =
      test::Run(Script({"FLOAT a, b", "F(1)", "DSPMES(a, b)", "RETURN", "FUNCTION F(a,b)", "RETURN"}));
  EXPECT_EQ(run.message, "Error: Stack underflow");
  EXPECT_TRUE(run.messages.empty());
}

TEST(CallTest, AFunctionRunningOffTheLastLineReturnsToItsCaller) {
  EXPECT_EQ(test::Run(Script({"FLOAT a", "F(1)", "DSPMES(\"back\")", "RETURN", "FUNCTION F(a)",
                              "DSPMES(\"in \", a)"}))
                .messages,
            (Names{"in 1", "back"}));
  // It returns no value, so an expression that wanted one underflows.
  const test::RunResult run =
      test::Run(Script({"FLOAT a, x", "x = F(1)", "DSPMES(\"back\")", "RETURN", "FUNCTION F(a)"}));
  EXPECT_EQ(run.message, "Error: Stack underflow");
  EXPECT_TRUE(run.messages.empty());
}

TEST(CallTest, ABodyWithoutReturnRunsIntoWhatFollows) {
  // Into the next FUNCTION's parameters, which meet the return index.
  EXPECT_EQ(test::Run(Script({"FLOAT a, b", "A(1)", "RETURN", "FUNCTION A(a)", "DSPMES(\"A\")",
                              "FUNCTION B(b)", "RETURN"}))
                .message,
            "Error: Stack underflow");
  // The main part running into a FUNCTION without parameters runs its body.
  const test::RunResult run = test::Run(Script({"DSPMES(\"main\")", "FUNCTION F", "DSPMES(\"f\")"}));
  EXPECT_EQ(run.messages, (Names{"main", "f"}));
  EXPECT_EQ(run.message, "End");
}

// Show would display "shown" if the value were evaluated, so its absence proves that the run ends
// first.
TEST(ReturnTest, AReturnInTheMainPartEndsTheRunWithoutRunningItsValue) {
  const test::RunResult run =
      test::Run(Script({"DSPMES(\"before\")", "RETURN Show()", "DSPMES(\"after\")", "FUNCTION Show",
                        "DSPMES(\"shown\")", "RETURN 1"}));
  EXPECT_EQ(run.messages, Names{"before"});
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.line, 0u);
}

TEST(ReturnTest, ValuesLeftByTheMainPartDoNotStopTheEnd) {
  // IF takes one value and leaves the other, so the stack isn't empty when the script ends.
  const test::RunResult run = test::Run(Script({"IF 1, 2", "ENDIF", "SRAND 1, 2, 3"}));
  EXPECT_EQ(run.message, "End");
}

TEST(ExitTest, TheScriptGoesOnAndTheWindowIsAskedToCloseAfterTheRun) {
  // Declared here rather than left to test::Run so that its count of close requests can be read
  // after the run.
  test::RecordingPlatform platform;
  const test::RunResult run = test::RunOn(platform, Script({"EXIT now", "DSPMES(\"after\")"}));
  EXPECT_EQ(run.messages, Names{"after"});
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(platform.closeRequests, 1);
}

// Where both f and g are missing, the later call is the one reported. A FUNCTION without
// parameters must be written without brackets, and a bare name standing as a statement isn't taken
// as a call.
TEST(LinkTest, CallsAreLinkedByTheirExactName) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {
      {{"FLOAT a", "blur(1)", "RETURN", "FUNCTION Blur(a)", "RETURN"}, "[0002] Error: Function not found 'blur'"},
      {{"f(1)", "g(2)"}, "[0002] Error: Function not found 'g'"},
      {{"FLOAT x", "x = h(1) + k(2)", "FUNCTION h"}, "[0002] Error: Function not found 'k'"},
      {{"Init"}, "Error valuating Init"},
      {{"FUNCTION Init()"}, "[0001] Error: Var not found '()'"},
      {{"FLOAT r", "FUNCTION Blur(r,q)"}, "[0002] Error: Var not found ',q)'"},
      {{"FLOAT r", "FUNCTION Blur(p,q)"}, "[0002] Error: Var not found '(p,q)'"},
  };
  for (const Case& c : cases) {
    const test::RunResult run = test::Run(Script(c.lines));
    // The modulo picks the first line for one-line scripts, where index 1 would be past the end.
    EXPECT_EQ(run.message, c.message) << c.lines[1 % c.lines.size()];
    EXPECT_TRUE(run.messages.empty());
  }
  // A missing function doesn't fail compilation; the error appears only when the script is run.
  EXPECT_EQ(Compile("f(1)").ok, 1);
}

TEST(LinkTest, ABracketedCallWithoutParametersReachesAPlainFunction) {
  EXPECT_EQ(Output(Script({"Init()", "Init( )", "RETURN", "FUNCTION Init", "DSPMES(\"init\")", "RETURN"})),
            (Names{"init", "init"}));
}

// Every unfinished call keeps its return index on the stack, so endless recursion fills it whether
// the call is a statement or a returned value. Depth shows that 901 nested calls still fit.
TEST(StackLimitTest, DeepRecursionOverflowsTheStack) {
  EXPECT_EQ(test::Run(Script({"FLOAT n", "F(1)", "RETURN", "FUNCTION F(n)", "F(n+1)", "RETURN"})).message,
            "Error: Stack overflow");
  EXPECT_EQ(test::Run(Script({"FLOAT n", "n = F(1)", "RETURN", "FUNCTION F(n)", "RETURN F(n+1)"})).message,
            "Error: Stack overflow");
  EXPECT_EQ(Output(Script({"FLOAT n", "DSPMES(Depth(1))", "RETURN", "FUNCTION Depth(n)", "IF n > 900",
                           "RETURN n", "ENDIF", "RETURN Depth(n+1)"})),
            Names{"901"});
}

// The two limits fix the capacity at 1000 words: 998 values left over plus 2 for the test just
// fit, while 999 plus 2 make 1001.
TEST(StackLimitTest, ValuesPilingUpInALoopOverflowTheStack) {
  // Each pass leaves one value; the loop's own test needs two more words.
  EXPECT_EQ(Output(Script({"FLOAT n", "For n=1 to 998", "IF 1, 2", "ENDIF", "Next n", "DSPMES(n)"})),
            Names{"999"});
  const test::RunResult run =
      test::Run(Script({"FLOAT n", "For n=1 to 999", "IF 1, 2", "ENDIF", "Next n", "DSPMES(n)"}));
  EXPECT_EQ(run.message, "Error: Stack overflow");
  EXPECT_TRUE(run.messages.empty());
}

TEST(StackLimitTest, PoppingAnEmptyStackUnderflows) {
  EXPECT_EQ(test::Run("SRAND").message, "Error: Stack underflow");
  // The main part runs into F without a call, so its parameter finds nothing to pop.
  EXPECT_EQ(test::Run(Script({"FLOAT a", "DSPMES(\"main\")", "FUNCTION F(a)"})).message,
            "Error: Stack underflow");
}

}  // namespace
}  // namespace ombrix
