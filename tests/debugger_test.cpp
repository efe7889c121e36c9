// The debugger: breakpoints and their conditions, each way of going on from a
// stop, the pixel probe, and runs that give the same results with and without
// it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/executor.h"
#include "runtime_ui/debugger.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;

// Answers every stop with the next of `answers` (Continue when they run out)
// and keeps the line and the FLOAT variables of each stop.
struct SteppingPlatform : test::RecordingPlatform {
  struct Answer {
    ResumeMode mode;
    unsigned line = 0;
    int code = 1;
    std::function<void()> first = nullptr;  // done at the stop before going on
  };
  explicit SteppingPlatform(Debugger& debugger) : debugger(debugger) {}
  int ShowDebugDialog(unsigned line, const std::vector<std::string>& lines) override {
    RecordingPlatform::ShowDebugDialog(line, lines);
    stops.push_back(floats);
    notes.push_back(debugger.StopNote());
    if (answers.empty()) return 1;
    const Answer answer = answers.front();
    answers.pop_front();
    if (answer.first) answer.first();
    debugger.Resume(answer.mode, answer.line);
    return answer.code;
  }
  Debugger& debugger;
  std::deque<Answer> answers;
  std::vector<std::map<std::string, float>> stops;
  std::vector<std::string> notes;
};

struct Debugged {
  test::RunResult run;
  std::vector<unsigned> lines;
  std::vector<std::map<std::string, float>> stops;
  std::vector<std::string> notes;
};

Debugged RunDebugged(Debugger& debugger, const std::string& script,
                     std::deque<SteppingPlatform::Answer> answers = {}, ResumeMode start = ResumeMode::kContinue,
                     unsigned startLine = 0) {
  SteppingPlatform platform(debugger);
  platform.answers = std::move(answers);
  debugger.BeginRun(start, startLine);
  Debugged result;
  result.run = test::RunOn(platform, script);
  debugger.EndRun();
  result.lines = platform.debugLines;
  result.stops = platform.stops;
  result.notes = platform.notes;
  return result;
}

using Lines = std::vector<unsigned>;

const std::string kLoop = Script({
    "float i, s",          // 1
    "s = 0",               // 2
    "FOR i = 1 TO 4",      // 3
    "  s = s + i",         // 4
    "NEXT i",              // 5
    "DSPMES(s)",           // 6
});

TEST(BreakpointTest, StopsBeforeTheLineEachTimeItIsReached) {
  Debugger debugger;
  debugger.SetBreakpoints({{4, ""}, {6, ""}});
  const Debugged debugged = RunDebugged(debugger, kLoop);
  EXPECT_EQ(debugged.lines, (Lines{4, 4, 4, 4, 6}));
  // Before the line runs: s holds the sum of the passes before.
  std::vector<float> sums;
  for (const auto& stop : debugged.stops) sums.push_back(stop.at("s"));
  EXPECT_EQ(sums, (std::vector<float>{0, 1, 3, 6, 10}));
  EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"10"});
  EXPECT_EQ(debugged.run.message, "End");
}

TEST(BreakpointTest, StopEndsTheRunOnTheLine) {
  Debugger debugger;
  debugger.SetBreakpoints({{4, ""}});
  const Debugged debugged = RunDebugged(debugger, kLoop, {{ResumeMode::kContinue, 0, 2}});
  EXPECT_EQ(debugged.run.message, "Debug: Program stopped");
  EXPECT_EQ(debugged.run.line, 4u);
  EXPECT_TRUE(debugged.run.messages.empty());
}

// A FUNCTION returning into the middle of the calling line does not reach it
// again.
TEST(BreakpointTest, ALineWithACallIsReachedOnce) {
  Debugger debugger;
  debugger.SetBreakpoints({{3, ""}});
  const Debugged debugged =
      RunDebugged(debugger, Script({"float x, a", "x = 1", "x = f(x) + f(x)", "RETURN", "FUNCTION f(a)", "RETURN a*2"}));
  EXPECT_EQ(debugged.lines, Lines{3});
}

TEST(BreakpointConditionTest, StopsOnlyWhenTheConditionHolds) {
  struct Case {
    std::string condition;
    Lines lines;
    std::string note;
  };
  const Case cases[] = {
      {"i = 3", {4}, ""},
      {"(i > 1) & (s < 5)", {4, 4}, ""},
      {"i = 9", {}, ""},
      {"s", {4, 4, 4}, ""},  // nonzero is true
      // What cannot be computed stops, saying why.
      {"nothing + 1", {4, 4, 4, 4}, "Condition nothing + 1: [0004] Error: Function not found 'nothing+1'"},
      {"i, s", {4, 4, 4, 4}, "Condition i, s: [0004] Error: Parameter number error 'i, s'"},
      {"i % 0", {4, 4, 4, 4}, "Condition i % 0: Error: Division by zero"},
  };
  for (const Case& c : cases) {
    Debugger debugger;
    debugger.SetBreakpoints({{4, c.condition}});
    const Debugged debugged = RunDebugged(debugger, kLoop);
    EXPECT_EQ(debugged.lines, c.lines) << c.condition;
    if (!c.lines.empty()) {
      EXPECT_EQ(debugged.notes.front(), c.note) << c.condition;
    }
    EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"10"}) << c.condition;
    EXPECT_EQ(debugged.run.message, "End") << c.condition;
  }
}

const std::string kCalls = Script({
    "float x, a, b",     // 1
    "x = 1",             // 2
    "x = f(x)",          // 3
    "DSPMES(x)",         // 4
    "RETURN",            // 5
    "FUNCTION f(a)",     // 6
    "b = a + 1",         // 7
    "b = b * 2",         // 8
    "RETURN b",          // 9
});

TEST(SteppingTest, EachWayOfGoingOn) {
  using M = ResumeMode;
  struct Case {
    const char* name;
    std::map<unsigned, std::string> breakpoints;
    std::deque<SteppingPlatform::Answer> answers;
    Lines lines;
  };
  const Case cases[] = {
      // Into the FUNCTION, and back to the rest of the calling line.
      {"step", {{2, ""}}, {{M::kStep}, {M::kStep}, {M::kStep}, {M::kStep}, {M::kStep}, {M::kStep}, {M::kStep}},
       {2, 3, 6, 7, 8, 9, 3, 4}},
      {"step out", {{7, ""}}, {{M::kStepOut}, {M::kStep}}, {7, 3, 4}},
      {"step out of the main part goes on", {{2, ""}}, {{M::kStepOut}}, {2}},
      {"run to line", {{2, ""}}, {{M::kRunToLine, 8}, {M::kRunToLine, 4}}, {2, 8, 4}},
      {"a breakpoint before the line wins", {{2, ""}, {7, ""}}, {{M::kRunToLine, 4}}, {2, 7}},
      {"continue", {{2, ""}, {8, ""}}, {{M::kContinue}}, {2, 8}},
  };
  for (const Case& c : cases) {
    Debugger debugger;
    debugger.SetBreakpoints(c.breakpoints);
    const Debugged debugged = RunDebugged(debugger, kCalls, c.answers);
    EXPECT_EQ(debugged.lines, c.lines) << c.name;
    EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"4"}) << c.name;
  }
}

// A recursive FUNCTION returns to the same place from every depth; stepping
// out stops only once the call that was under way has returned.
TEST(SteppingTest, StepOutOfARecursiveCall) {
  Debugger debugger;
  debugger.SetBreakpoints({{9, "n = 1"}});
  const Debugged debugged = RunDebugged(
      debugger,
      Script({"float n, r", "r = f(3)", "DSPMES(r)", "RETURN", "FUNCTION f(n)", "IF n > 1", "RETURN n + f(n - 1)",
              "ENDIF", "RETURN 1"}),
      {{ResumeMode::kStepOut}, {ResumeMode::kStepOut}});
  EXPECT_EQ(debugged.lines, (Lines{9, 7, 7}));
  EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"3"});  // parameters are global
}

// Stepping on from a Debug statement of a run that had nothing to watch.
TEST(SteppingTest, FromADebugStatement) {
  Debugger debugger;
  const Debugged debugged =
      RunDebugged(debugger, Script({"float x", "Debug", "x = 1", "x = 2", "DSPMES(x)"}), {{ResumeMode::kStep}, {ResumeMode::kStep}});
  EXPECT_EQ(debugged.lines, (Lines{2, 3, 4}));
  EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"2"});
}

// Step and Run to cursor chosen before a run has started.
TEST(SteppingTest, FromTheStartOfTheRun) {
  Debugger debugger;
  EXPECT_EQ(RunDebugged(debugger, kCalls, {{ResumeMode::kStep}}, ResumeMode::kStep).lines, (Lines{2, 3}));
  EXPECT_EQ(RunDebugged(debugger, kCalls, {}, ResumeMode::kRunToLine, 8).lines, Lines{8});
  EXPECT_EQ(RunDebugged(debugger, kCalls, {}, ResumeMode::kStepOut).lines, Lines{});
}

// What is set at a stop counts for the rest of that run, also when the run
// had nothing to watch before its Debug statement.
TEST(SteppingTest, BreakpointsAndTheProbeSetAtAStop) {
  const std::string script = Script({
      "float i, s",                    // 1
      "devcon img",                    // 2
      "img = CreateImage(4, 4, 8)",    // 3
      "Debug",                         // 4
      "FOR i = 0 TO 3",                // 5
      "  s = s + GetPixelVal(img, i, 1)",  // 6
      "NEXT i",                        // 7
      "DSPMES(s + 1)",                 // 8
  });
  Debugger debugger;
  Debugged debugged = RunDebugged(debugger, script, {{ResumeMode::kContinue, 0, 1, [&] {
                                                      debugger.SetBreakpoints({{8, ""}});
                                                    }}});
  EXPECT_EQ(debugged.lines, (Lines{4, 8}));
  EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"1"});

  debugger.SetBreakpoints({});
  debugged = RunDebugged(debugger, script, {{ResumeMode::kContinue, 0, 1, [&] {
                                              debugger.SetProbe(PixelProbe{"img", 2, 1});
                                            }}});
  EXPECT_EQ(debugged.lines, (Lines{4, 6}));
  EXPECT_EQ(debugged.stops.at(1).at("i"), 2);
  debugger.SetProbe(std::nullopt);

  // Set again at a stop, conditions go on as before, new ones with them.
  debugger.SetBreakpoints({{6, "i > 1"}});
  debugged = RunDebugged(debugger, script, {{ResumeMode::kContinue, 0, 1, [&] {
                                              debugger.SetBreakpoints({{6, "i > 1"}});
                                            }},
                                            {ResumeMode::kContinue, 0, 1, [&] {
                                              debugger.SetBreakpoints({{6, "i > 1"}, {7, "i = 3"}});
                                            }}});
  EXPECT_EQ(debugged.lines, (Lines{4, 6, 6, 7}));
  EXPECT_EQ(debugged.run.messages, std::vector<std::string>{"1"});
}

// The run with a hook drains at the same instructions as the one without, so
// a stop request (Stop!, Ctrl+C, Run again) ends both alike.
TEST(SteppingTest, DrainsAndStopRequestsKeepTheirPace) {
  const std::string loop = Script({"float i, s", "FOR i = 1 TO 20000", "  s = s + i", "NEXT i", "IF s < 0",
                                   "  s = 0", "ENDIF", "DSPMES(s)"});
  struct Outcome {
    long drains;
    test::RunResult run;
  };
  const auto run = [&loop](bool hooked, long stopAfterDrains) {
    Debugger debugger;
    if (hooked) debugger.SetBreakpoints({{6, ""}});  // never reached
    SteppingPlatform platform(debugger);
    platform.stopAfterDrains = stopAfterDrains;
    debugger.BeginRun();
    Outcome outcome{0, test::RunOn(platform, loop)};
    debugger.EndRun();
    outcome.drains = platform.drains;
    EXPECT_TRUE(platform.debugLines.empty());
    return outcome;
  };
  for (const long stopAfter : {-1L, 3L}) {
    const Outcome plain = run(false, stopAfter);
    const Outcome hooked = run(true, stopAfter);
    EXPECT_GT(plain.drains, 3);
    EXPECT_EQ(hooked.drains, plain.drains) << stopAfter;
    EXPECT_EQ(hooked.run.message, plain.run.message) << stopAfter;
    EXPECT_EQ(hooked.run.messages, plain.run.messages) << stopAfter;
  }
  EXPECT_EQ(run(true, 3).run.message, "Warning: Program stopped");
}

TEST(PixelProbeTest, StopsAtEachAccessOfThePixel) {
  const std::string script = Script({
      "devcon img, other",                           // 1
      "rgb c",                                       // 2
      "float x, y",                                  // 3
      "img = CreateImage(4, 3, 24)",                 // 4
      "other = CreateImage(4, 3, 24)",               // 5
      "FOR y = 0 TO 2",                              // 6
      "FOR x = 0 TO 3",                              // 7
      "c = GetPixel(img, x, y)",                     // 8
      "SetPixel(other, x, y, c)",                    // 9
      "NEXT x",                                      // 10
      "NEXT y",                                      // 11
      "SetPixelVal(img, 6, 1 + 3, 0)",               // 12 wraps to 2, 1
      "c = GetPixel(img, 1, 1)",                     // 13
  });
  Debugger debugger;
  debugger.SetProbe(PixelProbe{"img", 2, 1});
  const Debugged debugged = RunDebugged(debugger, script);
  EXPECT_EQ(debugged.lines, (Lines{8, 12}));
  ASSERT_EQ(debugged.stops.size(), 2u);
  EXPECT_EQ(debugged.stops[0].at("x"), 2);
  EXPECT_EQ(debugged.stops[0].at("y"), 1);
  EXPECT_EQ(debugged.notes[0], "GetPixel at the probe's pixel 2, 1 of img");
  EXPECT_EQ(debugged.notes[1], "SetPixelVal at the probe's pixel 2, 1 of img");

  debugger.SetProbe(PixelProbe{"other", 0, 2});
  EXPECT_EQ(RunDebugged(debugger, script).lines, Lines{9});

  // The alpha built-ins read and write the pixel too.
  debugger.SetProbe(PixelProbe{"img", 1, 2});
  EXPECT_EQ(RunDebugged(debugger, Script({"devcon img", "float a", "img = CreateImage(3, 3, 32)",
                                          "SetAlpha(img, 1, 1, 7)", "SetAlpha(img, 1, 2, 7)", "a = GetAlpha(img, 0, 2)",
                                          "a = GetAlpha(img, 4, 5)"}))
                .lines,
            (Lines{5, 7}));
}

// Every stop and every way of going on leaves the script's results as they
// are without the debugger.
TEST(SteppingTest, NeverChangesAScriptsResults) {
  const std::string filter = Script({
      "float x, y, s, a",
      "rgb c",
      "devcon img",
      "img = CreateImage(8, 8, 24)",
      "FOR y = 0 TO 7",
      "FOR x = 0 TO 7",
      "c.Red = x * 30",
      "c.Green = f(y)",
      "SetPixel(img, x, y, c)",
      "s = s + GetPixelVal(img, x, y)",
      "NEXT x",
      "NEXT y",
      "DSPMES(s)",
      "RETURN",
      "FUNCTION f(a)",
      "RETURN a * 20 + 1",
  });
  const test::RunResult plain = test::Run(filter);
  using M = ResumeMode;
  const std::deque<SteppingPlatform::Answer> ways[] = {
      {},
      std::deque<SteppingPlatform::Answer>(40, {M::kStep}),
      {{M::kStep}, {M::kStepOut}, {M::kStep}, {M::kStepOut}, {M::kRunToLine, 10}, {M::kStep}},
  };
  for (const auto& answers : ways) {
    Debugger debugger;
    debugger.SetBreakpoints({{7, "x = 3"}, {16, ""}, {9, "(x=1) & (y=2)"}});
    debugger.SetProbe(PixelProbe{"img", 4, 4});
    const Debugged debugged = RunDebugged(debugger, filter, answers);
    EXPECT_FALSE(debugged.lines.empty());
    EXPECT_EQ(debugged.run.messages, plain.messages);
    EXPECT_EQ(debugged.run.message, plain.message);
  }
}

}  // namespace
}  // namespace ombrix
