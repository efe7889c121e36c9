// The executor: which line a run's final message belongs to, the line of each
// instruction, and the debugger's hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/executor.h"
#include "engine/instruction_reference.h"
#include "engine/instructions.h"
#include "engine/run_state.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;

TEST(RunLineTest, TheFinalMessageNamesTheLineOfItsInstruction) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
    unsigned line;
  };
  const Case cases[] = {
      {{"float a[2]", "", "a[5] = 1", "a[0] = 2"}, "Error: Out of array space", 3},
      {{"float x", "x = 1", "x = x % 0"}, "Error: Division by zero", 3},
      // A function's body reports on its own line, not on the line of the call.
      {{"float x, a", "x = f(0)", "RETURN", "FUNCTION f(a)", "RETURN a % 0"}, "Error: Division by zero", 5},
      {{"float x", "IF", "ENDIF"}, "Error: Stack underflow", 2},
      {{"string s", "float x", "x = s"}, "Error: Unknown assignment", 3},
      {{"float x", "x = 1", "RETURN"}, "End", 0},
      {{"float x"}, "End", 0},
      {{"float x", "y = 1"}, "[0002] Error: Var not found ' y '", 2},
  };
  for (const Case& c : cases) {
    const test::RunResult run = test::Run(Script(c.lines));
    EXPECT_EQ(run.message, c.message) << c.lines.back();
    EXPECT_EQ(run.line, c.line) << c.lines.back();
  }
}

TEST(RunLineTest, AStopRequestHasNoLine) {
  test::RecordingPlatform platform;
  platform.stopAfterDrains = 0;
  const test::RunResult run = test::RunOn(platform, Script({"float i", "FOR i = 1 TO 100000", "NEXT i"}));
  EXPECT_EQ(run.message, kStoppedMessage);
  EXPECT_EQ(run.line, 0u);
}

// A message reported by the drain that follows the reporting instruction is
// the one shown, and it is no instruction's.
TEST(RunLineTest, AMessageOfTheDrainIsNotTheInstructions) {
  struct ClosingPlatform : test::RecordingPlatform {
    void DrainEvents() override {
      if (++drains == 1) ReportError("Error : Running program stopped");
    }
  } platform;
  std::vector<std::string> lines = {"float i"};
  for (int i = 0; i < 511; ++i) lines.push_back("i = 1");
  lines.push_back("i = 1 % 0");  // the 1025th instruction, followed by the first drain
  const test::RunResult run = test::RunOn(platform, Script(lines));
  EXPECT_EQ(run.message, "Error : Running program stopped");
  EXPECT_EQ(run.line, 0u);
}

TEST(InstructionLinesTest, EachInstructionKeepsTheLineItWasCompiledOn) {
  const test::Compiled compiled = test::Compile("float x\n\nx = 1\n' note\nx = x + 2\n");
  ASSERT_EQ(compiled.ok, 1);
  ASSERT_EQ(compiled.instructions.size(), 8u);
  const std::vector<uint32_t> expected = {3, 3, 5, 5, 5, 5, 6, 6};
  EXPECT_EQ(std::vector<uint32_t>(InstructionLines, InstructionLines + CompilePosition), expected);
  test::ClearCompiled();
}

class HookTest : public ::testing::Test {
 protected:
  void TearDown() override { SetInstructionHook(nullptr); }
};

TEST_F(HookTest, SeesEveryInstructionBeforeItRuns) {
  std::vector<int32_t> seen;
  SetInstructionHook([&](int32_t position) { seen.push_back(position); });
  const test::RunResult run = test::Run(Script({"float i", "FOR i = 1 TO 2", "NEXT i"}));
  EXPECT_EQ(run.message, "End");
  // The FOR line (0..5), the NEXT (6..11) twice, its jump back landing on 6.
  const std::vector<int32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(seen, expected);
}

TEST_F(HookTest, AMessageFromTheHookStopsTheRunBeforeTheInstruction) {
  SetInstructionHook([](int32_t position) {
    if (InstructionTable[position].handler == HandlerOf(Opcode::kDspMes)) ReportError("Debug: Program stopped");
  });
  const test::RunResult run = test::Run(Script({"float x", "x = 1", "DSPMES(x)"}));
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(run.message, "Debug: Program stopped");
  EXPECT_EQ(run.line, 3u);
}

TEST_F(HookTest, TheHookMayRemoveItselfWhileItRuns) {
  int calls = 0;
  SetInstructionHook([&](int32_t) {
    ++calls;
    SetInstructionHook(nullptr);
  });
  EXPECT_EQ(test::Output(Script({"DSPMES(1)"})), std::vector<std::string>{"1"});
  EXPECT_GE(calls, 1);
}

// A Debug statement reached without a hook hands the rest of the run to one
// installed there, from the instruction after it; a message reported during
// the stop still ends the run.
TEST_F(HookTest, AStopWithoutAHookMayAttachOne) {
  struct AttachingPlatform : test::RecordingPlatform {
    int ShowDebugDialog(unsigned line, const std::vector<std::string>& lines) override {
      if (reportFirst) ReportError("Warning: Program stopped");
      SetInstructionHook([this](int32_t position) { seen.push_back(position); });
      AttachHookToRun();
      return RecordingPlatform::ShowDebugDialog(line, lines);
    }
    bool reportFirst = false;
    std::vector<int32_t> seen;
  };
  const std::string script = Script({"float x", "x = 1", "Debug", "x = x + 1", "DSPMES(x)"});
  AttachingPlatform going;
  const test::RunResult run = test::RunOn(going, script);
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.line, 0u);
  EXPECT_EQ(run.messages, std::vector<std::string>{"2"});
  ASSERT_FALSE(going.seen.empty());
  EXPECT_EQ(going.seen.front(), 3);  // x = 1 is 0 and 1, Debug 2

  AttachingPlatform stopped;
  stopped.reportFirst = true;
  const test::RunResult stop = test::RunOn(stopped, script);
  EXPECT_EQ(stop.message, "Warning: Program stopped");
  EXPECT_TRUE(stop.messages.empty());
  EXPECT_TRUE(stopped.seen.empty());
}

// The reference has one row per instruction, with the list's columns; a bar in
// a summary does not split its row.
TEST(InstructionListTest, TheReferenceShowsEveryInstructionOnce) {
  const std::string reference = InstructionReference();
  size_t rows = 0;
  for (size_t at = reference.find("\n| `Op"); at != std::string::npos; at = reference.find("\n| `Op", at + 1)) ++rows;
  EXPECT_EQ(rows, kOpcodeCount);
  EXPECT_NE(reference.find("| `OpAbs` | node | `x -> t` | \\|x\\| |\n"), std::string::npos);
  EXPECT_NE(reference.find("| `OpJump` | jump target | `-` | jumps |\n"), std::string::npos);
}

TEST(InstructionListTest, EveryHandlerBelongsToOneInstruction) {
  for (size_t i = 0; i < kOpcodeCount; ++i) {
    Opcode found;
    ASSERT_TRUE(FindOpcode(HandlerOf(static_cast<Opcode>(i)), found)) << kInstructionInfo[i].name;
    EXPECT_EQ(static_cast<size_t>(found), i) << kInstructionInfo[i].name;
  }
  EXPECT_STREQ(InstructionName(nullptr), "?");
}

}  // namespace
}  // namespace ombrix
