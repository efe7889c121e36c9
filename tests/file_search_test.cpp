/*
 * Runs short scripts that call FILEFIND and GETFILENAME and compares the messages they show; the
 * wildcard matcher and the stop check are tested directly in C++. A pattern with text starts a
 * search, and an empty one asks the same search for its next name. That search outlives a script
 * run, so a test begins with a pattern of its own. The fixture makes its folder the current one,
 * which lets relative patterns such as "*.bmp" find the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/arguments.h"
#include "image/script_path.h"
#include "runtime_ui/file_search.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;
using Names = std::vector<std::string>;

// A folder with a few images and other entries; the tests run in it.
class FileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed case matters for the order as well as for matching: sorted by bytes, B.BMP and
    // D.Bmp would come before a.bmp.
    for (const char* name : {"B.BMP", "a.bmp", "c.txt", "D.Bmp", "noext"}) dir_.Write(name, "x");
    std::filesystem::create_directory(dir_.path() + "/sub");
    dir_.Write("sub/inner.txt", "x");
    // Read before the change below, since TearDown has to restore it. The current folder belongs
    // to the whole process, not to one test.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  // Runs before dir_ is destroyed, so the process has already left that folder by then.
  void TearDown() override { std::filesystem::current_path(previous_); }

  // The results of six calls of FILEFIND on a variable that starts as `pattern`.
  static Names Enumerate(const std::string& pattern) {
    // The first call empties p, so the later rounds of the loop continue the search instead of
    // starting it again. With three matches, six calls give three names and three empty texts.
    return test::Output(Script({"STRING p", "p = \"" + pattern + "\"", "FLOAT i", "For i=1 to 6",
                                "DSPMES(FILEFIND(p))", "Next i"}));
  }

  // The results of a literal pattern up to the first empty one.
  static Names Found(const std::string& pattern) {
    Names found;
    // Twelve calls must outnumber the matches: the longest list expected here has ten names and
    // the closing empty text, so eleven.
    for (const std::string& line : test::Output(
             Script({"FLOAT i", "For i=1 to 12", "DSPMES(FILEFIND(\"" + pattern + "\"))", "Next i"}))) {
      found.push_back(line);
      // The empty text is kept, so an expected list ending in "" also proves that the search came
      // to its end.
      if (line.empty()) break;
    }
    return found;
  }

  test::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(FileFindTest, ListsTheMatchesSortedWithThePatternsPrefix) {
  const std::string d = dir_.path();
  EXPECT_EQ(Enumerate(d + "/*.BMP"), (Names{d + "/a.bmp", d + "/B.BMP", d + "/D.Bmp", "", "", ""}));
  // The pattern's own separator comes back in the results, although both patterns read the same
  // folder.
  EXPECT_EQ(Enumerate(d + "\\*.BMP"), (Names{d + "\\a.bmp", d + "\\B.BMP", d + "\\D.Bmp", "", "", ""}));
}

TEST_F(FileFindTest, TheEmptyResultIsAFalseCondition) {
  // A loop may test the result itself: once the names run out it must read as 0.
  EXPECT_EQ(test::Output(Script({"FLOAT i, n", "For i=1 to 6", "if(FILEFIND(\"*.txt\"))", "n = n + 1", "endif",
                                 "Next i", "DSPMES(n)"})),
            Names{"1"});
}

TEST_F(FileFindTest, TheFirstCallEmptiesThePattern) {
  EXPECT_EQ(test::Output(Script({"STRING p, f", "p = \"*.txt\"", "f = FILEFIND(p)", "DSPMES(\"[\", p, \"]\", f)"})),
            Names{"[]c.txt"});
}

TEST_F(FileFindTest, TheSameLiteralInALoopEnumeratesTheFolder) {
  EXPECT_EQ(test::Output(Script({"FLOAT i", "For i=1 to 5", "DSPMES(\"<\", FILEFIND(\"*.bmp\"), \">\")",
                                 "Next i"})),
            (Names{"<a.bmp>", "<B.BMP>", "<D.Bmp>", "<>", "<>"}));
}

TEST_F(FileFindTest, PatternsMatchLettersWithoutCase) {
  struct Case {
    const char* pattern;
    Names found;
  };
  const Case cases[] = {
      {"*.*", {".", "..", "a.bmp", "B.BMP", "c.txt", "D.Bmp", "noext", "sub", ""}},
      {"*", {".", "..", "a.bmp", "B.BMP", "c.txt", "D.Bmp", "noext", "sub", ""}},
      {"?.TXT", {"c.txt", ""}},
      {"??.txt", {""}},
      {"*e*", {"noext", ""}},
      {"s*", {"sub", ""}},
      {"sub/*.*", {"sub/.", "sub/..", "sub/inner.txt", ""}},
      {"sub\\*.txt", {"sub\\inner.txt", ""}},
      {"nothing*", {""}},
      {"missing/*.*", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.pattern), c.found) << c.pattern;
}

TEST_F(FileFindTest, AColonEndsThePrefixToo) {
  // Here "D:" is an ordinary folder name. The result keeps the prefix as written, "D:" with no
  // slash added.
  std::filesystem::create_directory(dir_.path() + "/D:");
  dir_.Write("D:/x.BMP", "x");
  EXPECT_EQ(test::Output(Script({"DSPMES(FILEFIND(\"D:*.BMP\"), \"|\", FILEFIND(\"\"))"})), Names{"D:x.BMP|"});
}

TEST_F(FileFindTest, NamesSortWithoutCaseThenByTheirBytes) {
  std::filesystem::create_directory(dir_.path() + "/case");
  // Needs a file system that tells case apart; otherwise "b" and "B" would be one file.
  for (const char* name : {"b", "B", "a", "A", "Z", "ab", "aB", "Ab"}) dir_.Write(std::string("case/") + name, "x");
  // Ab, aB and ab are equal without case, so bytes decide: "A" (65) comes before "a" (97), then
  // "B" (66) before "b" (98).
  EXPECT_EQ(Found("case/*"), (Names{"case/.", "case/..", "case/A", "case/a", "case/Ab", "case/aB", "case/ab",
                                    "case/B", "case/b", "case/Z", ""}));
}

TEST_F(FileFindTest, TheSearchOutlivesTheRun) {
  EXPECT_EQ(test::Output("DSPMES(FILEFIND(\"*.bmp\"))"), Names{"a.bmp"});
  // A separate run, yet the empty pattern goes on after a.bmp. The new pattern below then replaces
  // the search, so the remaining D.Bmp does not appear.
  EXPECT_EQ(test::Output("DSPMES(FILEFIND(\"\"))"), Names{"B.BMP"});
  EXPECT_EQ(test::Output("DSPMES(FILEFIND(\"c*\"), FILEFIND(\"\"))"), Names{"c.txt"});
}

// A name found that a text cannot hold is refused, not cut.
TEST_F(FileFindTest, LongResultsAreRefused) {
  // 250 letters are a valid file name, but the folder's path in front takes the result past the
  // 254 characters a string holds.
  const std::string name(250, 'n');
  dir_.Write(name, "x");
  const std::string pattern = dir_.path() + "/n*";
  EXPECT_EQ(test::Run("DSPMES(FILEFIND(ClArg[0]))", {pattern}).message, kNameTooLongMessage);

  std::string deep = dir_.path();
  // Three folders of 100 letters with their slashes make 303 characters, so the prefix alone is
  // too long, however short the name found.
  for (int i = 0; i < 3; ++i) {
    deep += "/" + std::string(100, static_cast<char>('a' + i));
    std::filesystem::create_directory(deep);
  }
  dir_.Write(deep.substr(dir_.path().size() + 1) + "/file", "x");
  EXPECT_EQ(test::Run("DSPMES(FILEFIND(ClArg[0]))", {deep + "/f*"}).message, kNameTooLongMessage);
}

// A large folder is read with the stop check asked as it goes: a stop seen
// part-way ends the search with nothing found, and a later search starts
// afresh.
TEST_F(FileFindTest, AStopEndsTheFolderReadAsItGoes) {
  for (int i = 0; i < 2000; ++i) dir_.Write("many" + std::to_string(i) + ".bmp", "");
  FileSearch search;
  int asked = 0;
  // The third question is answered with a stop. The count staying at 3 shows that the check is not
  // asked again afterwards.
  EXPECT_EQ(search.Start("*.bmp", [&] { return ++asked == 3; }), "");
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(search.Next(), "");
  asked = 0;
  // Only a.bmp matches, but over 2000 entries are read. The check must be asked more than once,
  // yet at most 100 times, or its answer would turn into a stop.
  EXPECT_EQ(search.Start("a.*", [&] { return ++asked > 100; }), "a.bmp");
  EXPECT_GT(asked, 1);
  EXPECT_LE(asked, 100);
}

TEST_F(FileFindTest, ThePatternMustBeAString) {
  EXPECT_EQ(test::Run("DSPMES(FILEFIND(5))").message, "Error: Argument not string");
}

TEST(WildcardTest, StarsAndQuestionMarksMatchAnyRun) {
  // "*" may take nothing while "?" may not, so "*?" fails on an empty name.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.*", "noext", true},  {"*.*", ".", true},      {"*.bmp", "A.BMP", true}, {"*.bmp", "a.bmpx", false},
      {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false}, {"?", "", false},        {"", "", true},
      {"**", "x", true},       {"*?", "", false},       {"?*", "xy", true},       {"x", "X", true},
  };
  for (const auto& [pattern, name, matches] : cases)
    EXPECT_EQ(MatchesPattern(pattern, name), matches) << pattern << " " << name;
  EXPECT_EQ(ToNativePath("C:\\IMG\\a.bmp"), "C:/IMG/a.bmp");
}

TEST(GetFileNameTest, AsksWithTheTitleAndGivesThePath) {
  test::RecordingPlatform platform;
  platform.fileDialogAnswer = "/images/in.bmp";
  EXPECT_EQ(test::RunOn(platform, Script({"STRING t, f", "t = \"Open image\"", "f = GETFILENAME(t)",
                                          "DSPMES(f, \"|\", t)"}))
                .messages,
            Names{"/images/in.bmp|Open image"});
  EXPECT_EQ(platform.fileDialogTitles, Names{"Open image"});

  // With no answer set, the dialog gives an empty path, which the script sees as an empty text.
  test::RecordingPlatform cancelling;
  EXPECT_EQ(test::RunOn(cancelling, "DSPMES(\"[\", GetFileName(\"t\"), \"]\")").messages, Names{"[]"});

  test::RecordingPlatform longAnswer;
  longAnswer.fileDialogAnswer = std::string(300, 'l');
  EXPECT_EQ(test::RunOn(longAnswer, "DSPMES(GetFileName(\"t\"))").message, kNameTooLongMessage);
}

TEST(GetFileNameTest, TheTitleMustBeAString) {
  test::RecordingPlatform platform;
  EXPECT_EQ(test::RunOn(platform, "DSPMES(GetFileName(1))").message, "Error: Argument not string");
  // The argument's type is checked before the dialog is opened, so no title is recorded.
  EXPECT_TRUE(platform.fileDialogTitles.empty());
}

}  // namespace
}  // namespace ombrix
