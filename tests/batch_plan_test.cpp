// Planning a batch: output names, the plans that must not run, and the
// GNU parallel command that runs one again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "batch/batch_failure.h"
#include "batch/batch_plan.h"
#include "batch/name_pattern.h"
#include "batch/parallel_command.h"
#include "test_support.h"

namespace ombrix {
namespace {

TEST(NamePattern, NamesTheOutputFromTheInputsNameAndExtension) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* output;
  };
  // Only the last dot of the file name counts: photo.tar.gz gives the name photo.tar and the
  // extension gz, and the dot in the folder a.b is ignored. Without an extension the dot before
  // {ext} is dropped as well, so in/photo gives photo_grey. A leading dot starts a name, not an
  // extension.
  const Case cases[] = {
      {"{name}_grey.{ext}", "in/photo.jpg", "photo_grey.jpg"},
      {"{name}_grey.png", "in/photo.jpg", "photo_grey.png"},
      {"{name}.{ext}", "/a.b/photo.tar.gz", "photo.tar.gz"},
      {"{name}_grey.{ext}", "in/photo", "photo_grey"},
      {"{ext}-{name}", "x/.hidden", "-.hidden"},
      {"fixed.bmp", "in/photo.jpg", "fixed.bmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamePatternError(c.pattern), "") << c.pattern;
    EXPECT_EQ(OutputName(c.pattern, c.input), c.output) << c.pattern << " " << c.input;
  }
  // In turn: a brace left open, an unknown field, a folder within the name, an empty name and the
  // name of the parent folder.
  for (const char* wrong : {"{name", "{base}.png", "sub/{name}.png", "", ".."})
    EXPECT_NE(NamePatternError(wrong), "") << wrong;
}

class BatchPlanTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

TEST_F(BatchPlanTest, MarksExistingOutputsAndRefusesToLoseAFile) {
  const std::string a = dir_.Write("a.bmp", "a"), b = dir_.Write("b.bmp", "b");
  std::filesystem::create_directory(dir_.path() + "/out");
  dir_.Write("out/b_x.bmp", "old");
  const BatchPlan plan = PlanBatch({a, b}, dir_.path() + "/out", "{name}_x.{ext}");
  ASSERT_EQ(plan.error, "");
  ASSERT_EQ(plan.jobs.size(), 2u);
  EXPECT_EQ(plan.jobs[0].output, dir_.path() + "/out/a_x.bmp");
  EXPECT_FALSE(plan.jobs[0].outputExists);
  // An output that exists is only marked, with the plan's error left empty, so the caller can ask
  // before it overwrites.
  EXPECT_TRUE(plan.jobs[1].outputExists);
  EXPECT_TRUE(plan.AnyOutputExists());

  // The input through a link in the output folder is still the input.
  std::filesystem::create_symlink(a, dir_.path() + "/out/a.bmp");
  // The two paths differ as text, so the plan has to compare the files they lead to.
  EXPECT_NE(PlanBatch({a}, dir_.path() + "/out", "{name}.{ext}").error.find("would overwrite the input"),
            std::string::npos);
  // Two spellings of one file would both write o/a.bmp. The folder o does not exist, so the clash
  // must be found from the planned names alone.
  EXPECT_NE(PlanBatch({a, dir_.path() + "/./a.bmp"}, dir_.path() + "/o", "{name}.{ext}").error.find("both"),
            std::string::npos);
  EXPECT_NE(PlanBatch({}, dir_.path(), "{name}.{ext}").error, "");
}

TEST(BatchFailure, OneLineWithTheScriptLine) {
  // The line break inside the message becomes ": " and the one at its end is dropped, so each
  // failure fits on one line.
  EXPECT_EQ(BatchFailureLine("in/x.bmp", "g.bas:17: Error: Loading image 'in/x.bmp'\nnot a BMP file\n", 1),
            "in/x.bmp: g.bas:17: Error: Loading image 'in/x.bmp': not a BMP file");
  // Without any message the exit status has to tell the reason. Shells report a death by signal n
  // as 128 + n, so 137 is signal 9.
  EXPECT_EQ(BatchFailureLine("x.bmp", "", 128 + 9), "x.bmp: ended by signal 9");
  EXPECT_EQ(BatchFailureScriptLine("g.bas:17: Error: x", "g.bas"), 17u);
  // Script lines count from 1, which leaves 0 free to mean that no line is named.
  EXPECT_EQ(BatchFailureScriptLine("Warning: Program stopped", "g.bas"), 0u);
}

// A missing file gives a text of its own instead of an empty string, so it cannot pass for an
// empty output.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
}

// The command, run by a shell, does what the plan says, whatever the names
// hold; a name that is shell code stays a name.
TEST_F(BatchPlanTest, TheParallelCommandRunsThePlanWithEveryNameQuoted) {
  if (std::system("command -v parallel > /dev/null") != 0) GTEST_SKIP() << "no GNU parallel";
  const std::string in = dir_.path() + "/in";
  std::filesystem::create_directory(in);
  const std::string sample = std::string(OMBRIX_SOURCE_DIR) + "/examples/sample.bmp";
  // Each name breaks a different kind of careless quoting: a blank splits words, the quote and $()
  // are shell code, a leading dash looks like an option, and ::: is what GNU parallel puts before
  // its arguments.
  const std::vector<std::string> names = {"plain.bmp", "with blank.bmp", "it's $(touch pwned).bmp",
                                          "-dash.bmp", ":::"};
  std::vector<std::string> inputs;
  for (const std::string& name : names) {
    std::filesystem::copy_file(sample, in + "/" + name);
    inputs.push_back(in + "/" + name);
  }
  const BatchPlan plan = PlanBatch(inputs, dir_.path() + "/out dir", "{name}_n.{ext}");
  ASSERT_EQ(plan.error, "");
  const std::string script = dir_.Write("odd 'script'.bas", Bytes(std::string(OMBRIX_SOURCE_DIR) +
                                                                   "/examples/brighten.bas"));
  const std::string command =
      ParallelCommand({OMBRIX_RUN, script, {"step=30"}, 2}, plan);
  const std::string file = dir_.Write("command.sh", command);
  // A home folder of the test's own keeps the user's settings for parallel out of the run. The
  // will-cite file in it silences parallel's citation notice.
  const std::string home = dir_.path() + "/home";
  std::filesystem::create_directories(home + "/.parallel");
  dir_.Write("home/.parallel/will-cite", "");
  // Run from the test folder, so that a touch run by mistake would leave its file pwned where the
  // last check looks for it.
  ASSERT_EQ(std::system(("cd " + ShellQuote(dir_.path()) + " && HOME=" + ShellQuote(home) + " sh " +
                         ShellQuote(file) + " > /dev/null 2>&1")
                            .c_str()),
            0)
      << command;
  // Made by calling the program directly with the same step. All inputs are copies of one sample,
  // so this single file is the right result for every job.
  const std::string expected = dir_.path() + "/expected.bmp";
  ASSERT_EQ(std::system((std::string(OMBRIX_RUN) + " --set step=30 " + ShellQuote(script) + " " +
                         ShellQuote(sample) + " " + ShellQuote(expected))
                            .c_str()),
            0);
  for (const BatchJob& job : plan.jobs) EXPECT_EQ(Bytes(job.output), Bytes(expected)) << job.output;
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/pwned"));
}

}  // namespace
}  // namespace ombrix
