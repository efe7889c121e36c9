// Scripts at the language's limits: large arrays, large folders, long names,
// the longest argument lists and texts of 254 and 255 characters wherever a
// text goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/arguments.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;
using Names = std::vector<std::string>;

TEST(FaultScriptTest, AnArrayOf10000ElementsKeepsEveryElement) {
  const auto run = test::Run(Script({"FLOAT v[10000], i, wrong", "For i=0 to 9999", "v[i] = i * 3", "Next i",
                                     "For i=0 to 9999", "IF v[i] <> (i * 3)", "wrong = wrong + 1", "ENDIF", "Next i",
                                     "DSPMES(wrong, \" \", v[0], \" \", v[9999])", "v[10000] = 1"}));
  EXPECT_EQ(run.messages, Names{"0 0 29997"});
  EXPECT_EQ(run.message, "Error: Out of array space");
}

// As many arguments as a line holds, their text cut to what a message box takes.
TEST(FaultScriptTest, TheLongestArgumentListIsShownCut) {
  std::string arguments = "1";
  while (arguments.size() + 2 <= 255 - std::string("DSPMES()").size()) arguments += ",9";
  const auto run = test::Run("DSPMES(" + arguments + ")");
  EXPECT_EQ(run.message, "End");
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0], "1" + std::string((arguments.size() - 1) / 2, '9'));
  std::string numberList = "x";
  while (numberList.size() + 2 <= 255 - std::string("DSPMES()").size() - 2) numberList += ",x";
  const auto numbers = test::Run(Script({"FLOAT x", "x = 123456", "DSPMES(" + numberList + ")"}));
  EXPECT_EQ(numbers.message, "End");
  ASSERT_EQ(numbers.messages.size(), 1u);
  EXPECT_EQ(numbers.messages[0].size(), 255u);
}

class FaultFolderTest : public ::testing::Test {
 protected:
  // How many names FILEFIND gives for `pattern`, and the last one.
  static std::pair<std::string, std::string> Count(const std::string& pattern) {
    const auto run = test::Run(Script({"STRING p, name, last", "FLOAT more, n", "p = ClArg[0]", "For more = 1 to 1",
                                       "name = FileFind(p)", "if(name)", "n = n + 1", "last = name", "more = 0",
                                       "endif", "Next more", "DSPMES(n)", "DSPMES(last)"}),
                               {pattern});
    EXPECT_EQ(run.message, "End");
    if (run.messages.size() != 2) return {};
    return {run.messages[0], run.messages[1]};
  }
  test::TempDir dir_;
};

TEST_F(FaultFolderTest, FileFindListsAFolderOf10000Entries) {
  for (int i = 0; i < 10000; ++i) std::ofstream(dir_.path() + "/f" + std::to_string(10000 + i) + ".bmp");
  const auto [count, last] = Count(dir_.path() + "/*.bmp");
  EXPECT_EQ(count, "10000");
  EXPECT_EQ(last, dir_.path() + "/f19999.bmp");
}

// Names of 255 bytes, the most a folder holds: "." and ".." come first, and
// the first name a text cannot hold stops the run instead of being cut.
TEST_F(FaultFolderTest, NamesLongerThanATextAreRefused) {
  for (char c : {'a', 'b', 'c'}) std::ofstream(dir_.path() + "/" + std::string(255, c));
  const auto run = test::Run(Script({"STRING p", "p = ClArg[0]", "DSPMES(FileFind(p))", "DSPMES(FileFind(\"\"))",
                                     "DSPMES(FileFind(\"\"))"}),
                             {dir_.path() + "/*"});
  EXPECT_EQ(run.messages, (std::vector<std::string>{dir_.path() + "/.", dir_.path() + "/.."}));
  EXPECT_EQ(run.message, kNameTooLongMessage);
  EXPECT_EQ(run.line, 5u);
}

// Texts of 254 and 255 characters (and more) reach every place a text goes:
// nothing is written past a buffer, and what is shown is at most 255 bytes.
// (A dialog title has no buffer to fit: it stays whole.)
TEST(FaultTextTest, LongTextsGoEverywhereATextGoes) {
  const std::vector<std::string> uses = {
      "s = ClArg[0]\r\nDSPMES(s)",
      "DSPMES(ClArg[0], ClArg[0])",
      "DspWhile(ClArg[0], 50)\r\nDspWhile(\"\", 0)",
      "a = CreateImage(2, 2, 8)\r\nPreview(a, ClArg[0], 0, 0)",
      "DSPMES(FileFind(ClArg[0]))",
      "DSPMES(GetFileName(ClArg[0]))",
      "a = LoadImage(ClArg[0])",
      "a = CreateImage(2, 2, 8)\r\nSaveImage(a, ClArg[0])",
      "s = ClArg[0]\r\nDebug",
  };
  for (size_t length : {253u, 254u, 255u, 256u, 1000u}) {
    const std::string text = "/nonexistent/" + std::string(length - 13, 't');
    for (const std::string& use : uses) {
      SCOPED_TRACE(use + " with " + std::to_string(length));
      test::RecordingPlatform platform;
      const auto run = test::RunOn(platform, "STRING s\r\nDEVCON a\r\n" + use, {text});
      EXPECT_LE(run.message.size(), 255u);
      for (const std::string& shown : run.messages) EXPECT_LE(shown.size(), 255u);
      for (const std::string& shown : platform.progressTexts) EXPECT_LE(shown.size(), 255u);
      for (const auto& listing : platform.debugListings)
        for (const std::string& line : listing) EXPECT_LE(line.size(), 255u);
    }
  }
}

TEST(FaultTextTest, AStringHolds254Characters) {
  for (size_t length : {254u, 255u, 300u}) {
    const auto shown = test::Run("STRING s\r\ns = ClArg[0]\r\nDSPMES(s)", {std::string(length, 'q')}).messages;
    EXPECT_EQ(shown, Names{std::string(254, 'q')}) << length;
  }
}

}  // namespace
}  // namespace ombrix
