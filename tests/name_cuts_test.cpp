// File names that a text could only hold cut are refused where they are used,
// with the line, instead of opening or saving a shortened name; names that
// fit are taken as they are, however long.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/arguments.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;

class NameCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  // `length` characters of a relative name: "a...a.bmp".
  static std::string Name(size_t length) { return std::string(length - 4, 'a') + ".bmp"; }

  test::TempDir dir_;
  std::filesystem::path previous_;
};

// The script's lines are at most 255 characters: long names come from
// ClArg or are joined by STR from shorter pieces.
TEST_F(NameCutTest, ANameCutToFitIsRefusedAtItsLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> arguments;
    unsigned line;
  };
  const std::string half = std::string(130, 'a');
  const Case cases[] = {
      {"SAVEIMAGE of a joined name",
       {"string a, n", "a = \"" + half + "\"", "n = STR(a, a, \".bmp\")", "SaveImage(CreateImage(1, 1, 24), n)"},
       {},
       4},
      {"LOADIMAGE of a cut name assigned on",
       {"string a, n, m", "devcon i", "a = \"" + half + "\"", "n = STR(a, a)", "m = n", "i = LoadImage(m)"},
       {},
       6},
      {"a joined name passed straight on",
       {"string a", "a = \"" + half + "\"", "SaveImage(CreateImage(1, 1, 24), STR(a, a))"},
       {},
       3},
      {"an argument cut where it is stored", {"string n", "n = ClArg[1]", "DspMes(FileFind(n))"}, {"s", Name(300)}, 3},
      {"FILEFIND of a cut pattern",
       {"string a, p", "a = \"" + half + "\"", "p = STR(a, a, \"/*.bmp\")", "DspMes(FileFind(p))"},
       {},
       4},
  };
  for (const Case& c : cases) {
    const test::RunResult run = test::Run(Script(c.lines), c.arguments);
    EXPECT_EQ(run.message, kNameTooLongMessage) << c.what;
    EXPECT_EQ(run.line, c.line) << c.what;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(NameCutTest, NamesThatFitAreTakenWhole) {
  // 254 characters from STR, and an argument longer than a text used as it is.
  const std::string piece = std::string(125, 'b');
  const test::RunResult joined = test::Run(Script({"string a, n", "a = \"" + piece + "\"",
                                                   "n = STR(a, a, \".bmp\")", "DspMes(LEN(n))",
                                                   "SaveImage(CreateImage(1, 1, 24), n)"}));
  EXPECT_EQ(joined.messages, std::vector<std::string>{"254"});
  EXPECT_EQ(joined.message, "End");
  EXPECT_TRUE(std::filesystem::exists(piece + piece + ".bmp"));

  const test::RunResult argument = test::Run("devcon i\r\ni = LoadImage(ClArg[1])", {"s", Name(300)});
  EXPECT_EQ(argument.message.rfind("Error: Loading image 'aaaa", 0), 0u) << argument.message;  // the message is cut
}

TEST_F(NameCutTest, FileFindAndGetFileNameRefuseANameTooLongForAText) {
  const std::string folder = std::string(200, 'f');
  std::filesystem::create_directory(folder);
  dir_.Write(folder + "/" + Name(60), "x");
  dir_.Write(folder + "/s.bmp", "x");
  const std::string find = Script({"string p", "p = ClArg[1]", "DspMes(LEN(FileFind(p)))", "DspMes(FileFind(\"\"))"});
  const test::RunResult found = test::Run(find, {"s", folder + "/s*.bmp"});
  EXPECT_EQ(found.messages, (std::vector<std::string>{"206", ""}));
  const test::RunResult tooLong = test::Run(find, {"s", folder + "/*.bmp"});
  EXPECT_EQ(tooLong.message, kNameTooLongMessage);
  EXPECT_EQ(tooLong.line, 3u);

  test::RecordingPlatform platform;
  platform.fileDialogAnswer = Name(255);
  EXPECT_EQ(test::RunOn(platform, "DspMes(GetFileName(\"Open\"))").message, kNameTooLongMessage);
  platform.fileDialogAnswer = Name(254);
  EXPECT_EQ(test::RunOn(platform, "DspMes(GetFileName(\"Open\"))").message, "End");
  EXPECT_EQ(platform.messages, std::vector<std::string>{Name(254)});
}

}  // namespace
}  // namespace ombrix
