/*
 * Runs small scripts against a recording platform and checks what a user would see: message boxes,
 * the progress dialog, the debug listing and the effect of events let through during a run. The
 * helpers of test_support run a script and hand back its end message, line and boxes, while the
 * platform keeps the other calls. The Stop flag belongs to the process and not to a run, so the
 * tests that press it begin with a reset and rely on the order of their runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/named_list.h"
#include "engine/run_state.h"
#include "run/run_script.h"
#include "runtime_ui/debug_listing.h"
#include "runtime_ui/progress.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Output;
using test::Script;
using Names = std::vector<std::string>;

// Numbers show six significant digits, as printf's %g gives them: 1234567 becomes 1.23457e+06
// while 123456 stays whole. Percent signs in a text must come out unchanged, and a division by
// zero shows as inf without ending the run.
TEST(DspMesTest, JoinsTextsAndNumbersFormattedWithG) {
  struct Case {
    const char* arguments;
    const char* text;
  };
  const Case cases[] = {
      {"(\"a\", 1.5, \"b\")", "a1.5b"},  {"(100000000)", "1e+08"},      {"()", ""},
      {"(\"100%\", \" %s %d\")", "100% %s %d"}, {"(0.1)", "0.1"},      {"(1234567)", "1.23457e+06"},
      {"(0-0.5)", "-0.5"},               {"(1/100000)", "1e-05"},       {"(1/0, \" \", 0-1/0)", "inf -inf"},
      {"(0*(-1))", "-0"},                {"(123456)", "123456"},        {"(16777217)", "1.67772e+07"},
      {"(x, \"|\", y)", "2|three"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Output(Script({"FLOAT x", "STRING y", "x = 2", "y = \"three\"", std::string("DspMes") + c.arguments})),
              Names{c.text})
        << c.arguments;
}

// The limit holds for the joined text, not for each argument: 200 p's leave room for 55 of the 100
// q's.
TEST(DspMesTest, TextIsCutTo255Characters) {
  const std::string part(200, 'p');
  const Names shown = test::Run("DSPMES(ClArg[0], ClArg[1])", {part, std::string(100, 'q')}).messages;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], part + std::string(55, 'q'));
}

TEST(DspMesTest, AValueWithoutANumberShowsZeroAndStopsTheRun) {
  const test::RunResult run = test::Run(Script({"HBS h", "DSPMES(\"a\", h)", "DSPMES(\"later\")"}));
  EXPECT_EQ(run.messages, Names{"a0"});
  EXPECT_EQ(run.message, "Error: Argument not numeric");
}

// Nothing leaves no value behind, so DSPMES finds two of its three arguments. The texts fill the
// last places, which puts the zero first and not in the middle.
TEST(DspMesTest, ArgumentsMissingFromTheStackShowAsZeros) {
  const test::RunResult run =
      test::Run(Script({"FLOAT a", "DSPMES(\"x\", Nothing(1), \"y\")", "RETURN", "FUNCTION Nothing(a)"}));
  EXPECT_EQ(run.messages, Names{"0xy"});
  EXPECT_EQ(run.message, "Error: Stack underflow");
}

// What RunScript shows for `script` itself, and the line it returns.
Names ShownByRunScript(std::string script, unsigned& line) {
  test::ResetProcessState();
  test::RecordingPlatform platform;
  Platform* const before = SetPlatform(&platform);
  // Without a second argument to take the end message, as RunOn passes, an error reaches the
  // platform as a message box.
  line = RunScript(script.data());
  SetPlatform(before);
  return platform.messages;
}

// Both ways out are checked, the message handed back and the box shown, because a percent sign
// could be taken for a format in either.
TEST(RunMessageTest, APercentInAQuotedTextIsShownAsReported) {
  EXPECT_EQ(test::Run("y%d%s = 1").message, "[0001] Error: Var not found 'y%d%s '");
  unsigned line;
  EXPECT_EQ(ShownByRunScript("y%d = 1", line), Names{"[0001] Error: Var not found 'y%d '"});
  EXPECT_EQ(line, 1u);
}

TEST(RunMessageTest, EndIsNotShown) {
  unsigned line;
  EXPECT_EQ(ShownByRunScript("DSPMES(\"only\")", line), Names{"only"});
  EXPECT_EQ(line, 0u);
}

// The repeated "Converting" at 10 changes neither text nor percent, so it adds only an elapsed
// time. After that 49.9 is drawn as 49, and the fall to 0 is drawn with filling false. The empty
// text closes the dialog and draws no bar, which leaves three bars, two texts and four elapsed
// times.
TEST(DspWhileTest, OpensUpdatesAndClosesTheDialog) {
  test::ResetProcessState();
  test::RecordingPlatform platform;
  const test::RunResult run =
      test::RunOn(platform, Script({"FLOAT r", "DspWhile(\"Converting\", 10)", "DspWhile(\"Converting\", 10)",
                                    "DspWhile(\"Saving\", 49.9)", "r = DspWhile(\"Saving\", 0)",
                                    "DspWhile(\"\", 50)", "DSPMES(r)"}));
  EXPECT_EQ(run.messages, Names{"0"});
  EXPECT_EQ(platform.progressOpened, 1);
  EXPECT_EQ(platform.progressClosed, 1);
  EXPECT_EQ(platform.progressTexts, (Names{"Converting", "Saving"}));
  ASSERT_EQ(platform.bars.size(), 3u);
  EXPECT_EQ(platform.bars[0].percent, 10u);
  EXPECT_TRUE(platform.bars[0].filling);
  EXPECT_EQ(platform.bars[1].percent, 49u);
  EXPECT_EQ(platform.bars[2].percent, 0u);
  EXPECT_FALSE(platform.bars[2].filling);
  EXPECT_EQ(platform.elapsed.size(), 4u);  // every update, also without a redraw
  EXPECT_GE(platform.drains, 5);
}

TEST(DspWhileTest, AnEmptyTextWithoutADialogShowsNothing) {
  test::ResetProcessState();
  test::RecordingPlatform platform;
  EXPECT_EQ(test::RunOn(platform, Script({"DSPMES(DspWhile(\"\", 5))"})).messages, Names{"0"});
  EXPECT_EQ(platform.progressOpened, 0);
  EXPECT_EQ(platform.progressClosed, 0);
}

TEST(DspWhileTest, TheRunClosesADialogLeftOpen) {
  test::RecordingPlatform platform;
  test::RunOn(platform, "DspWhile(\"left open\", 1)");
  EXPECT_EQ(platform.progressOpened, 1);
  EXPECT_EQ(platform.progressClosed, 1);
}

// The percent wraps and is not limited to 100: -5 becomes 65536 - 5 = 65531, and 70000 becomes
// 70000 - 65536 = 4464.
TEST(DspWhileTest, PercentsKeepTheirLow16Bits) {
  test::RecordingPlatform platform;
  test::RunOn(platform, Script({"DspWhile(\"a\", 0-5)", "DspWhile(\"a\", 70000)", "DspWhile(\"a\", 100)"}));
  ASSERT_EQ(platform.bars.size(), 3u);
  EXPECT_EQ(platform.bars[0].percent, 65531u);
  EXPECT_EQ(platform.bars[1].percent, 4464u);
  EXPECT_EQ(platform.bars[2].percent, 100u);
}

TEST(DspWhileTest, LongTextsAreCutTo255Characters) {
  test::RecordingPlatform platform;
  const std::string text(300, 't');
  test::RunOn(platform, "DspWhile(ClArg[0], 1)", {text});
  ASSERT_EQ(platform.progressTexts.size(), 1u);
  EXPECT_EQ(platform.progressTexts[0], std::string(255, 't'));
}

TEST(DspWhileTest, TheTextMustBeAString) {
  test::RecordingPlatform platform;
  EXPECT_EQ(test::RunOn(platform, "DspWhile(5, 1)").message, "Error: Argument not string");
  EXPECT_EQ(platform.progressOpened, 0);
  EXPECT_EQ(test::Run(Script({"HBS h", "DspWhile(\"a\", h)"})).message, "Error: Argument not numeric");
}

TEST(DspWhileTest, StopStaysPressedUntilADialogIsOpenedAgain) {
  test::ResetProcessState();
  test::RecordingPlatform pressing;
  pressing.pressStopOnDrain = true;
  // Drains inside the calls press Stop. Both calls with an empty text still give 1, so neither
  // closing the dialog nor a call with none open clears the flag.
  EXPECT_EQ(test::RunOn(pressing, Script({"FLOAT r", "r = DspWhile(\"a\", 1)", "r = DspWhile(\"a\", 2)",
                                           "DSPMES(r, DspWhile(\"\", 0), DspWhile(\"\", 0))"}))
                .messages,
            Names{"111"});
  // The flag outlives the run; only a new dialog clears it.
  EXPECT_EQ(Output("DSPMES(DspWhile(\"\", 0))"), Names{"1"});
  // The arguments run from left to right: "again" opens a dialog and clears the flag, then the
  // empty text closes it and still finds 0.
  EXPECT_EQ(Output("DSPMES(DspWhile(\"again\", 0), DspWhile(\"\", 0))"), Names{"00"});
}

// A script that never looks at the flag stops at its next DSPWHILE statement;
// one that has looked decides for itself.
TEST(DspWhileTest, AStatementAfterStopEndsTheRunUntilTheScriptHasSeenTheFlag) {
  test::ResetProcessState();
  test::RecordingPlatform pressing;
  pressing.pressStopOnDrain = true;
  const test::RunResult unseen = test::RunOn(pressing, Script({"DspWhile(\"a\", 1)", "DSPMES(\"after\")"}));
  EXPECT_EQ(unseen.message, kStoppedMessage);
  EXPECT_TRUE(unseen.messages.empty());
  test::RecordingPlatform again;
  again.pressStopOnDrain = true;
  // The assignment hands the 1 to the script, so the DSPWHILE statement after it closes the dialog
  // and lets the run go on to DSPMES.
  EXPECT_EQ(test::RunOn(again, Script({"FLOAT r", "r = DspWhile(\"a\", 1)", "DspWhile(\"\", 0)", "DSPMES(r)"})).messages,
            Names{"1"});
}

// Milliseconds are cut, not rounded, and the hours may pass two digits. The largest 32-bit value
// holds 4294967 whole seconds: 1193 hours and 167 seconds, hence 02:47.
TEST(ProgressTest, ElapsedTimeIsHoursMinutesSeconds) {
  EXPECT_EQ(FormatElapsed(0), "00:00:00");
  EXPECT_EQ(FormatElapsed(999), "00:00:00");
  EXPECT_EQ(FormatElapsed(3723000), "01:02:03");
  EXPECT_EQ(FormatElapsed(360000000), "100:00:00");
  EXPECT_EQ(FormatElapsed(4294967295u), "1193:02:47");
}

// Beginnings decide, not whole names: "Constant" and "ForNextX" are hidden too, while "Numb" is
// shown because "Num" counts only with its space. A dot also hides a name.
TEST(DebugListingTest, HidesTheCompilersOwnNames) {
  const std::pair<const char*, bool> cases[] = {
      {"Const ", true},    {"Const 1.000000", true}, {"Constant", true}, {"ForNextTo y", true},
      {"ForNextX", true},  {"Num param", true},      {"Num ", true},     {"Numb", false},
      {"Temp Var", true},  {"Temp Vax", true},       {"TempVar", false}, {"Temp", false},
      {"Ibmp.Width", true}, {"a.", true},            {"x", false},       {"ClNum", false},
  };
  for (const auto& [name, hidden] : cases) EXPECT_EQ(IsHiddenName(name), hidden) << name;
}

// Gives the last listing, or an empty one when the run ended before it reached a Debug line.
Names ListingOf(const std::vector<std::string>& lines, int answer = 1) {
  test::RecordingPlatform platform;
  platform.debugAnswer = answer;
  test::RunOn(platform, Script(lines));
  return platform.debugListings.empty() ? Names{} : platform.debugListings.back();
}

// Names are padded on the left to ten places and a space sorts before letters, so within a type
// the shorter name comes first: f, PI, ClNum. The For line adds nothing to the listing.
TEST(DebugListingTest, SortsTheLinesByTheirBytes) {
  EXPECT_EQ(ListingOf({"STRING s", "FLOAT f", "RGB red", "HBS h", "DEVCON img", "s = \"it%s\"", "f = 0.1",
                       "red.Red = 255", "h.Hue = 1", "h.Bri = 22", "h.Sat = 240", "For f = 0.1 to 0", "Debug"}),
            (Names{"devcon        img = empty", "float           f = 0.1", "float          PI = 3.14159",
                   "float       ClNum = 0", "hbs             h = h=  1 b= 22 s=240",
                   "rgb           red = r=255 g=  0 b=  0", "string          s = 'it%s'"}));
}

// Elements stay together under their array's place, in index order, which
// sorting the lines as text would not give (0, 1, 10, 11, 2, ...).
TEST(DebugListingTest, NumbersTheElementsOfAnArray) {
  std::vector<std::string> script = {"FLOAT t[12], u", "STRING s[2]", "t[3] = 3", "t[11] = 11", "s[1] = \"one\""};
  script.push_back("Debug");
  Names expected;
  for (int i = 0; i < 12; ++i) {
    char line[64];
    // An element's line has less padding than the line for PI, so sorting by the finished text
    // would put t[0] after PI. The array is placed by its bare name t instead, which brings all
    // twelve elements before u.
    std::snprintf(line, sizeof line, "float  %10s = %d", ("t[" + std::to_string(i) + "]").c_str(),
                  i == 3 || i == 11 ? i : 0);
    expected.push_back(line);
  }
  expected.insert(expected.end(), {"float           u = 0", "float          PI = 3.14159", "float       ClNum = 0",
                                   "string       s[0] = ''", "string       s[1] = 'one'"});
  EXPECT_EQ(ListingOf(script), expected);
}

TEST(DebugListingTest, ShowsAnImage) {
  EXPECT_EQ(ListingOf({"DEVCON img", "img = CreateImage(640, 480, 8)", "img.Res = 300", "Debug"})[0],
            "devcon        img = x=480 y=640 bit=8 res=300");
}

TEST(DebugListingTest, CutsLongLines) {
  test::RecordingPlatform platform;
  test::RunOn(platform, Script({"STRING s", "s = ClArg[0]", "Debug"}), {std::string(300, 'v')});
  const Names& listing = platform.debugListings.at(0);
  // The part before the value takes 21 characters, so a line of 255 has room for 234 v's and loses
  // the closing quote.
  EXPECT_NE(std::find(listing.begin(), listing.end(), "string          s = '" + std::string(234, 'v')), listing.end());
}

TEST(DebugStatementTest, ContinueGoesOnStopEndsTheRun) {
  test::RecordingPlatform platform;
  const test::RunResult goOn = test::RunOn(platform, Script({"", "Debug", "DSPMES(\"after\")", "debug"}));
  EXPECT_EQ(goOn.messages, Names{"after"});
  EXPECT_EQ(goOn.message, "End");
  EXPECT_EQ(platform.debugLines, (std::vector<unsigned>{2, 4}));

  test::RecordingPlatform stopping;
  stopping.debugAnswer = 2;
  const test::RunResult stopped = test::RunOn(stopping, Script({"", "Debug", "DSPMES(\"after\")"}));
  EXPECT_TRUE(stopped.messages.empty());
  EXPECT_EQ(stopped.message, "Debug: Program stopped");
  EXPECT_EQ(stopped.line, 2u);

  test::RecordingPlatform failing;
  failing.debugAnswer = -1;
  EXPECT_EQ(test::RunOn(failing, Script({"Debug", "DSPMES(\"after\")"})).messages, Names{"after"});
}

// A loop of n passes runs 6 + 6n + 1 instructions, so the pairs below lie just before and just
// after a drain. For 169 passes that is 1021, and one pass more gives 1027, past 1025.
TEST(DrainTest, TheFirstDrainComesAfter1025InstructionsThenEvery4097) {
  // The FOR line runs 6 instructions, each NEXT 6, the end 1.
  const auto drainsAfter = [](int passes) {
    test::RecordingPlatform platform;
    test::RunOn(platform, Script({"FLOAT i", "For i=1 to " + std::to_string(passes), "Next i"}));
    return platform.drains - 1;  // the drain at the end of every run
  };
  EXPECT_EQ(drainsAfter(1), 0);
  EXPECT_EQ(drainsAfter(169), 0);  // 1021 instructions
  EXPECT_EQ(drainsAfter(170), 1);  // 1027
  EXPECT_EQ(drainsAfter(852), 1);  // 5119
  EXPECT_EQ(drainsAfter(853), 2);  // 5125, past 1025 + 4097
  EXPECT_EQ(drainsAfter(1535), 2);  // 9217
  EXPECT_EQ(drainsAfter(1536), 3);  // 9223, past 1025 + 2 * 4097
}

// Chooses Run once more from inside the first drain of a run.
class RunAgainPlatform : public test::RecordingPlatform {
 public:
  void DrainEvents() override {
    RecordingPlatform::DrainEvents();
    // The base class has already counted this drain, so 1 means the first. Later drains, such as
    // the one at the end of the run, must not start the script again.
    if (drains != 1) return;
    std::string text = "DSPMES(\"second run\")";
    secondRunLine = RunScript(text.data());
  }
  unsigned secondRunLine = 99;
};

// A step of 0 keeps the loop going forever, so the test ends only if the second request stops the
// first run. That request returns 0 and its own script never runs, which is why no box appears.
TEST(DrainTest, RunningAgainDuringARunStopsIt) {
  RunAgainPlatform platform;
  const test::RunResult run = test::RunOn(platform, test::Script({"FLOAT i", "For i=0 to 0 step 0", "Next i"}));
  EXPECT_EQ(run.message, "Warning: Program stopped");
  EXPECT_EQ(run.line, 0u);
  EXPECT_EQ(platform.secondRunLine, 0u);
  EXPECT_TRUE(run.messages.empty());
}

TEST(DrainTest, AStopRequestDuringADrainEndsTheRunBeforeTheNextInstruction) {
  test::RecordingPlatform platform;
  platform.stopAfterDrains = 3;
  const test::RunResult run = test::RunOn(platform, Script({"FLOAT i", "For i=0 to 0 step 0", "Next i"}));
  EXPECT_EQ(run.message, "Warning: Program stopped");
  EXPECT_EQ(run.line, 0u);
  // The end of the run drains once more even after a stop.
  EXPECT_EQ(platform.drains, 5);  // three passed, the fourth stopped it, then the end of the run
}

}  // namespace
}  // namespace ombrix
