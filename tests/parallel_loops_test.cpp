// Loops whose passes run on several threads end as on one: the same
// messages, progress, final message and line, variables after the loop and
// files, also when a pass stops on an error, when the images turn out to be
// one, or to be too small for the passes' coordinates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/thread_count.h"
#include "test_support.h"

namespace ombrix {
namespace {

struct Outcome {
  test::RunResult run;
  std::vector<std::string> progressTexts;
  std::vector<unsigned> bars;
  std::string file;
};

Outcome RunOnThreads(unsigned threads, const std::string& text, const std::string& output, long stopAfterDrains) {
  SetThreadCount(threads);
  test::RecordingPlatform platform;
  platform.stopAfterDrains = stopAfterDrains;
  Outcome outcome;
  outcome.run = test::RunOn(platform, text);
  SetThreadCount(0);
  outcome.progressTexts = platform.progressTexts;
  for (const auto& bar : platform.bars) outcome.bars.push_back(bar.percent);
  std::ifstream file(output, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  outcome.file = bytes.str();
  return outcome;
}

// A 64 x 40 picture in `src`, `dst` made at `bits`; `filter` runs, then the
// variables are shown and `dst` saved.
std::string Filter(const std::string& filter, const std::string& output, const char* bits = "24") {
  return "FLOAT x, y, a, b, t[4]\nRGB p\nDEVCON src, dst\nsrc = CreateImage(64, 40, 24)\n"
         "FOR y = 0 TO 39\n FOR x = 0 TO 63\n  p.Red = x * 4\n  p.Green = y * 6\n  p.Blue = (x + y) % 256\n"
         "  SetPixel(src, x, y, p)\n NEXT x\nNEXT y\n"
         "t[0] = 9\nt[1] = 90\nt[2] = 190\nt[3] = 250\ndst = CreateImage(64, 40, " +
         std::string(bits) + ")\n" + filter +
         "\nDSPMES(a, \" \", b, \" \", x, \" \", y, \" \", p.Red, \" \", p.Green, \" \", p.Blue)\n"
         "SaveImage(dst, \"" + output + "\")\nRETURN\nFUNCTION Half(a)\nRETURN INT(a / 2)\n";
}

const std::string kRows = "FOR y = 0 TO 39\n FOR x = 0 TO 63\n";
const std::string kRowsEnd = " NEXT x\nNEXT y";

TEST(ParallelLoopsTest, EndAsOnOneThread) {
  struct Case {
    const char* what;
    std::string filter;
    const char* bits;
    const char* message;
  };
  const std::string copy = "  p = GetPixel(src, x, y)\n  a = 255 - p.Red\n  p.Red = a\n  SetPixel(dst, x, y, p)\n";
  const Case cases[] = {
      {"a negative", kRows + copy + kRowsEnd, "24", "End"},
      {"an error in a later line",
       kRows + "  a = 100 % ((x - 37) + (y - 23) * 100)\n" + copy + kRowsEnd, "24", "Error: Division by zero"},
      {"FAIL in a later line", kRows + "  IF (y = 30) & (x = 5)\n   FAIL(\"line \", y)\n  ENDIF\n" + copy + kRowsEnd,
       "24", "line 30"},
      {"progress outside the inner loop",
       "FOR y = 0 TO 39\n FOR x = 0 TO 63\n" + copy + " NEXT x\n DSPWHILE(\"Filter\", y * 100 / 40)\nNEXT y\n"
       "DSPWHILE(\"\", 0)",
       "24", "End"},
      {"a FUNCTION and a table", kRows + "  p = GetPixel(src, x, y)\n  p.Red = Half(p.Red)\n"
                                         "  p.Green = t[p.Blue % 4]\n  SetPixel(dst, x, y, p)\n" + kRowsEnd,
       "24", "End"},
      {"an 8-bit image written", kRows + copy + kRowsEnd, "8", "End"},
      {"columns past the edge", "y = 3\nFOR x = 0 TO 70\n" + copy + "NEXT x", "24", "End"},
      {"the same image read and written, by two names",
       "dst = src\n" + kRows + "  p = GetPixel(src, x - 1, y)\n  SetPixel(dst, x, y, p)\n" + kRowsEnd, "24", "End"},
  };
  test::TempDir dir;
  const std::string output = dir.path() + "/out.bmp";
  for (const Case& c : cases) {
    const std::string text = Filter(c.filter, output, c.bits);
    const Outcome one = RunOnThreads(1, text, output, -1);
    const Outcome several = RunOnThreads(4, text, output, -1);
    EXPECT_EQ(one.run.message, c.message) << c.what;
    EXPECT_EQ(several.run.message, one.run.message) << c.what;
    EXPECT_EQ(several.run.line, one.run.line) << c.what;
    EXPECT_EQ(several.run.messages, one.run.messages) << c.what;
    EXPECT_EQ(several.progressTexts, one.progressTexts) << c.what;
    EXPECT_EQ(several.bars, one.bars) << c.what;
    EXPECT_TRUE(several.file == one.file) << c.what;
  }
}

// A stop requested at a drain ends the run as on one thread, with nothing
// saved.
TEST(ParallelLoopsTest, AStopAtADrainEndsTheRun) {
  test::TempDir dir;
  const std::string output = dir.path() + "/out.bmp";
  const std::string text =
      Filter(kRows + "  p = GetPixel(src, x, y)\n  SetPixel(dst, x, y, p)\n" + kRowsEnd, output);
  const Outcome several = RunOnThreads(4, text, output, 0);
  EXPECT_EQ(several.run.message, "Warning: Program stopped");
  EXPECT_EQ(several.run.line, 0u);
  EXPECT_TRUE(several.file.empty());
}

}  // namespace
}  // namespace ombrix
