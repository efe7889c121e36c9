// Image scripts end to end: the new-document template and the example filters
// through ombrix-run, previews and the clipboard through the platform layer.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/colour_models.h"
#include "engine/named_list.h"
#include "image/clipboard_counter.h"
#include "image/create_image.h"
#include "image/pixel_access.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::BmpSpec;
using test::Bytes;
using test::LoadedImage;
using test::Rgb;
using test::Script;

// Checks image scripting at two levels. The first tests start the built tool as a child process in
// a scratch folder, then compare its exit status, output and written files with values worked out
// again here in C++. The later ones run short scripts inside the test process on ImagePlatform,
// which records preview calls, holds a pretend clipboard and can change it or stop the run after a
// chosen number of waits. The clipboard change counter belongs to the process, not to a test, so
// the clipboard tests set it before they rely on it.
struct ToolRun {
  int status;
  std::string output;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs ombrix-run in `folder` with the script and arguments; its standard
// output is kept.
ToolRun RunTool(const std::string& folder, const std::vector<std::string>& arguments) {
  // The cd makes relative names resolve inside the folder, and && keeps the tool from running
  // elsewhere if the cd fails.
  std::string command = "cd " + Quoted(folder) + " && " + Quoted(OMBRIX_RUN);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  // Error output joins the same pipe, so tests see messages and normal output as one string.
  command += " 2>&1";
  ToolRun run{-1, {}};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // pclose waits for the child, so it comes after the output has been read to its end. It
    // returns a wait status: a normal exit is unpacked to its exit code, and any other end becomes
    // -1.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

std::string Example(const std::string& name) { return std::string(OMBRIX_SOURCE_DIR) + "/examples/" + name; }

// An input as CREATEIMAGE would make it, with a table of distinct colours
// (black and white for 1 bit, as that output's table is not copied).
Bytes TemplateInput(uint16_t bitCount) {
  BmpSpec spec;
  spec.width = 37;
  spec.height = 23;
  spec.bitCount = bitCount;
  if (bitCount == 1) spec.palette = {0, 0xFFFFFF};
  // The red part alone differs for every index, so no two entries share a colour: entry 3 is (3,
  // 252, 21), entry 15 is (15, 240, 105).
  if (bitCount == 4 || bitCount == 8)
    for (uint32_t i = 0; i < (1u << bitCount); ++i) spec.palette.push_back(Rgb(i, 255 - i, i * 7 % 256));
  // The remainder keeps values inside the table: at 8 bits, x = 1, y = 0 gives 7919 % 256 = 239.
  // At 24 bits the largest sum, 36 * 7919 + 22 * 104723 = 2588990, is below the limit and stays
  // whole.
  const uint32_t values = bitCount == 24 ? 0x1000000 : 1u << bitCount;
  spec.rows = test::PackRows(37, 23, bitCount,
                             [&](int x, int y) { return static_cast<uint32_t>(x * 7919 + y * 104723) % values; });
  return test::MakeBmp(spec);
}

// The script gets no arguments, so the file names input.bmp and output.bmp are fixed. Whole files
// are compared, so headers, colour table and row padding must match as well as the pixels.
TEST(TemplateScriptTest, CopiesItsInputUnchanged) {
  for (uint16_t bitCount : {1, 4, 8, 24}) {
    SCOPED_TRACE(bitCount);
    const test::ScratchFolder folder;
    const std::string text = test::TemplateScript();
    test::WriteFileBytes(folder / "template.bas", Bytes(text.begin(), text.end()));
    const Bytes input = TemplateInput(bitCount);
    test::WriteFileBytes(folder / "input.bmp", input);
    const ToolRun run = RunTool(folder.path(), {"template.bas"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "End\n");
    EXPECT_EQ(test::ReadFileBytes(folder / "output.bmp"), input);
  }
}

class ExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps the test body from running, so the bodies can use sample
    // without checking it.
    const ToolRun made = RunTool(folder.path(), {Example("make_sample.bas"), "sample.bmp"});
    ASSERT_EQ(made.status, 0) << made.output;
    sample = std::make_unique<LoadedImage>(test::ReadFileBytes(folder / "sample.bmp"));
    ASSERT_TRUE(sample->Loaded());
  }
  // Runs the example on `input` and loads what it wrote; `options` stand
  // before the script.
  std::unique_ptr<LoadedImage> Filter(const std::string& example, const std::string& input = "sample.bmp",
                                      std::vector<std::string> options = {}) {
    // The output is out.bmp on every call, so a later call overwrites the file, while images
    // returned earlier stay valid in memory.
    options.insert(options.end(), {Example(example), input, "out.bmp"});
    const ToolRun run = RunTool(folder.path(), options);
    // The ASSERT macros need a void function, so a failed run is only recorded here and callers
    // check Loaded() before they read pixels.
    EXPECT_EQ(run.status, 0) << run.output;
    return std::make_unique<LoadedImage>(test::ReadFileBytes(folder / "out.bmp"));
  }
  uint32_t In(int x, int y) const { return ReadPixelColour(sample->image, x, y); }

  test::ScratchFolder folder;
  // Held by pointer because LoadedImage has no default constructor and its bytes exist only once
  // SetUp has run the script.
  std::unique_ptr<LoadedImage> sample;
};

// Counts components from the low byte: 0 is red, 1 green, 2 blue. In words from RgbToHbs,
// component 1 is the brightness.
unsigned Channel(uint32_t rgb, int i) { return rgb >> (8 * i) & 0xFF; }

TEST_F(ExampleTest, TheSampleIsAColourfulTrueColourPicture) {
  EXPECT_EQ(sample->Header().biWidth, 96);
  EXPECT_EQ(sample->Header().biHeight, 64);
  EXPECT_EQ(sample->Header().biBitCount, 24);
  EXPECT_NE(In(0, 32), In(48, 32));
  EXPECT_NE(In(10, 0), In(10, 63));
}

// Ties the stored sample to its script: a change to make_sample.bas that alters even one byte of
// the result needs a new examples/sample.bmp.
TEST_F(ExampleTest, TheSampleInTheExamplesIsTheOneTheScriptMakes) {
  EXPECT_EQ(test::ReadFileBytes(Example("sample.bmp")), test::ReadFileBytes(folder / "sample.bmp"));
}

TEST_F(ExampleTest, NegativeInvertsEveryComponent) {
  const auto out = Filter("negative.bas");
  ASSERT_TRUE(out->Loaded());
  // Steps of 7 and 5 thin out the checks yet still reach the last line and column, 63 = 9 * 7 and
  // 95 = 19 * 5. The XOR turns a component c into 255 - c, so 10 becomes 245.
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 96; x += 5) EXPECT_EQ(ReadPixelColour(out->image, x, y), 0xFFFFFF ^ In(x, y)) << x << "," << y;
}

TEST_F(ExampleTest, NegativeOfIndexedImagesInvertsTheTable) {
  for (uint16_t bitCount : {1, 8}) {
    test::WriteFileBytes(folder / "indexed.bmp", TemplateInput(bitCount));
    LoadedImage input(test::ReadFileBytes(folder / "indexed.bmp"));
    const auto out = Filter("negative.bas", "indexed.bmp");
    ASSERT_TRUE(out->Loaded());
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(ReadPixelColour(out->image, x, y), 0xFFFFFF ^ ReadPixelColour(input.image, x, y)) << bitCount;
  }
}

TEST_F(ExampleTest, GreyscaleUsesTheLuminance) {
  const auto out = Filter("greyscale.bas");
  ASSERT_TRUE(out->Loaded());
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 96; x += 5) {
      const uint32_t in = In(x, y);
      // The expected grey is the plain mean of the three components, unweighted and rounded down:
      // (10, 20, 31) gives 61 / 3 = 20.
      const unsigned grey = (Channel(in, 0) + Channel(in, 1) + Channel(in, 2)) / 3;
      EXPECT_EQ(ReadPixelColour(out->image, x, y), Rgb(grey, grey, grey)) << x << "," << y;
    }
}

TEST_F(ExampleTest, BrightenRaisesTheBrightnessByItsStep) {
  for (const unsigned step : {24u, 100u}) {
    // The round with 24 passes no option and so pins the script's default step.
    const auto out = Filter("brighten.bas", "sample.bmp",
                            step == 24 ? std::vector<std::string>{} : std::vector<std::string>{"--set", "step=100"});
    ASSERT_TRUE(out->Loaded());
    for (int y = 0; y < 64; y += 7)
      for (int x = 0; x < 96; x += 5) {
        const uint32_t hbs = RgbToHbs(In(x, y));
        // Only the brightness moves, and it stops at 240: with step 24, 100 becomes 124, while 230
        // would reach 254 and is held at 240.
        const unsigned bri = std::min(Channel(hbs, 1) + step, 240u);
        EXPECT_EQ(ReadPixelColour(out->image, x, y), HbsToRgb(Channel(hbs, 0), bri, Channel(hbs, 2)))
            << x << "," << y << " step " << step;
      }
  }
}

TEST_F(ExampleTest, ThresholdGivesAOneBitImageWhiteAboveItsLevel) {
  for (const unsigned level : {127u, 200u}) {
    const auto out = Filter("threshold.bas", "sample.bmp",
                            level == 127 ? std::vector<std::string>{} : std::vector<std::string>{"--set", "level=200"});
    ASSERT_TRUE(out->Loaded());
    EXPECT_EQ(out->Header().biBitCount, 1);
    EXPECT_EQ(out->Header().biXPelsPerMeter, sample->Header().biXPelsPerMeter);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) {
        const uint32_t in = In(x, y);
        // A mean equal to the level stays black: at level 127, 127 gives 0 and 128 gives 1. The
        // 127 round sets no option, so it also pins the default.
        const bool light = (Channel(in, 0) + Channel(in, 1) + Channel(in, 2)) / 3 > level;
        ASSERT_EQ(ReadPixelValue(out->image, x, y), light ? 1u : 0u) << x << "," << y << " level " << level;
      }
  }
  // 256 is one past the range. A refused setting ends with status 2, unlike the status 1 of a
  // script that itself fails, as sepia does below.
  const ToolRun refused = RunTool(folder.path(), {"--set", "level=256", Example("threshold.bas"), "sample.bmp", "o.bmp"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output, "ombrix-run: --set level=256: level must be a number from 0 to 255\n");
}

TEST_F(ExampleTest, SepiaTonesTrueColourAndRefusesOtherBitCounts) {
  const auto out = Filter("sepia.bas");
  ASSERT_TRUE(out->Loaded());
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 96; x += 7) {
      const uint32_t in = In(x, y);
      const double r = Channel(in, 0), g = Channel(in, 1), b = Channel(in, 2);
      // Sums above 255 are held there and fractions are dropped. White gives 255 * 1.351 = 344.5
      // for red, held at 255, and 255 * 0.937 = 238.9 for blue, cut to 238.
      const auto tone = [](double value) { return static_cast<unsigned>(std::min(value, 255.0)); };
      const uint32_t expected = Rgb(tone(r * 0.393 + g * 0.769 + b * 0.189), tone(r * 0.349 + g * 0.686 + b * 0.168),
                                    tone(r * 0.272 + g * 0.534 + b * 0.131));
      for (int i = 0; i < 3; ++i)  // single-precision sums may round a unit the other way
        EXPECT_NEAR(Channel(ReadPixelColour(out->image, x, y), i), Channel(expected, i), 1) << x << "," << y;
    }
  const auto none = Filter("sepia.bas", "sample.bmp", {"--set", "strength=0"});
  ASSERT_TRUE(none->Loaded());
  EXPECT_EQ(ReadPixelColour(none->image, 40, 20), In(40, 20));

  test::WriteFileBytes(folder / "grey.bmp", TemplateInput(8));
  const ToolRun refused = RunTool(folder.path(), {Example("sepia.bas"), "grey.bmp", "o.bmp"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find(": grey.bmp: sepia needs a 24- or 32-bit image, not 8 bits\n"), std::string::npos)
      << refused.output;
  // The refusal has to leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "o.bmp"));
}

TEST_F(ExampleTest, BlurAveragesTheNeighbours) {
  const auto out = Filter("blur.bas");
  ASSERT_TRUE(out->Loaded());
  // Three corners, one inner point and one place on the last line cover the neighbour counts 4, 9
  // and 6.
  const struct { int x, y; } places[] = {{0, 0}, {95, 63}, {40, 20}, {95, 0}, {13, 63}};
  for (const auto& at : places) {
    unsigned sum[3] = {0, 0, 0};
    unsigned n = 0;
    // The limits clip the 3 by 3 square at the border, so places outside the picture enter neither
    // the sum nor the count.
    for (int y = std::max(at.y - 1, 0); y <= std::min(at.y + 1, 63); ++y)
      for (int x = std::max(at.x - 1, 0); x <= std::min(at.x + 1, 95); ++x, ++n)
        for (int i = 0; i < 3; ++i) sum[i] += Channel(In(x, y), i);
    // Rounds the mean to the nearest unit, halves upward: a sum of 10 over n = 4 gives (20 + 4) /
    // 8 = 3, where plain division would give 2.
    const uint32_t expected = Rgb((sum[0] * 2 + n) / (2 * n), (sum[1] * 2 + n) / (2 * n), (sum[2] * 2 + n) / (2 * n));
    EXPECT_EQ(ReadPixelColour(out->image, at.x, at.y), expected) << at.x << "," << at.y;
  }
}

// The sample with alpha 200 everywhere, as a PNG, faded out toward its border.
TEST_F(ExampleTest, SoftEdgesFadesAPictureWithAlpha) {
  const std::string script = folder / "with_alpha.txt";
  // The sample is 24-bit and has no alpha to fade, so this helper script copies its colours into a
  // 32-bit image first.
  const std::string text =
      "DEVCON a, b\nFLOAT x, y\na = LoadImage(ClArg[1])\nb = CreateImage(a.Width, a.Height, 32)\n"
      "For y = 0 to a.Height - 1\n  For x = 0 to a.Width - 1\n    SetPixel(b, x, y, GetPixel(a, x, y))\n"
      "    SetAlpha(b, x, y, 200)\n  Next x\nNext y\nSaveImage(b, ClArg[2])\n";
  test::WriteFileBytes(script, Bytes(text.begin(), text.end()));
  ASSERT_EQ(RunTool(folder.path(), {script, "sample.bmp", "in.png"}).status, 0);
  // The output is still named out.bmp, so the alpha has to survive in a 32-bit BMP.
  const std::unique_ptr<LoadedImage> out = Filter("soft_edges.bas", "in.png");
  ASSERT_TRUE(out->Loaded());
  const ImageRecord& image = out->image;
  EXPECT_EQ(out->Header().biBitCount, 32);
  EXPECT_EQ(ReadPixelAlpha(image, 48, 32), 200u);  // the middle keeps its alpha
  EXPECT_EQ(ReadPixelColour(image, 48, 32), In(48, 32));
  for (const auto& [x, y] : {std::pair{0, 0}, {95, 0}, {0, 63}, {95, 63}}) EXPECT_EQ(ReadPixelAlpha(image, x, y), 0u);
  // Two lines from the top the alpha must lie strictly between the corners' 0 and the middle's
  // 200, which a hard cut-out would fail.
  const uint32_t side = ReadPixelAlpha(image, 48, 2);  // fading
  EXPECT_GT(side, 0u);
  EXPECT_LT(side, 200u);
  EXPECT_EQ(ReadPixelColour(image, 95, 63), In(95, 63));  // hidden, not lost
}

TEST_F(ExampleTest, BatchWritesAGreyCopyBesideEveryMatchingFile) {
  std::filesystem::create_directory(folder / "set");
  std::filesystem::copy_file(folder / "sample.bmp", folder / "set/a.bmp");
  // The upper-case name has to match the lower-case pattern, and its 8-bit content covers an image
  // with a table beside the true-colour one.
  test::WriteFileBytes(folder / "set/B.BMP", TemplateInput(8));
  test::WriteFileBytes(folder / "set/c.txt", {'x'});
  const Bytes inputB = test::ReadFileBytes(folder / "set/B.BMP");
  const ToolRun run = RunTool(folder.path(), {Example("batch_greyscale.bas"), "set/*.bmp"});
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string converted = "set/a.bmp -> set/a_grey.bmp\nset/B.BMP -> set/B_grey.bmp\n2 files converted\n";
  EXPECT_EQ(run.output, converted);
  EXPECT_EQ(test::ReadFileBytes(folder / "set/a.bmp"), test::ReadFileBytes(folder / "sample.bmp"));
  EXPECT_EQ(test::ReadFileBytes(folder / "set/B.BMP"), inputB);
  // Run again, it leaves its own copies out.
  EXPECT_EQ(RunTool(folder.path(), {Example("batch_greyscale.bas"), "set/*.bmp"}).output, converted);
  for (const char* name : {"set/a_grey.bmp", "set/B_grey.bmp"}) {
    LoadedImage converted(test::ReadFileBytes(folder / name));
    ASSERT_TRUE(converted.Loaded());
    // 30 by 20 lies inside both copies, which are 96 by 64 and 37 by 23.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const uint32_t colour = ReadPixelColour(converted.image, x, y);
        EXPECT_TRUE(Channel(colour, 0) == Channel(colour, 1) && Channel(colour, 1) == Channel(colour, 2)) << name;
      }
  }
  EXPECT_EQ(test::ReadFileBytes(folder / "set/c.txt"), Bytes{'x'});
}

// "." and ".." come first from a pattern that matches them; the batch passes
// them by, as it does its own copies.
TEST_F(ExampleTest, BatchPassesByTheFolderEntries) {
  std::filesystem::create_directory(folder / "set");
  std::filesystem::copy_file(folder / "sample.bmp", folder / "set/a.bmp");
  const ToolRun run = RunTool(folder.path(), {Example("batch_greyscale.bas"), "set/*.*"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "set/a.bmp -> set/a_grey.bmp\n1 files converted\n");
  // a_grey.bmp exists by now, so the count of 1 also shows that it was skipped. Either separator
  // works, and the messages repeat the one in the pattern.
  const ToolRun backslash = RunTool(folder.path(), {Example("batch_greyscale.bas"), "set\\*.*"});
  EXPECT_EQ(backslash.output, "set\\a.bmp -> set\\a_grey.bmp\n1 files converted\n");
}

// Without their arguments the filters fail with their usage, so that a batch
// with a wrong command line does not pass for one that worked.
TEST_F(ExampleTest, FiltersFailWithTheirUseWithoutArguments) {
  for (const char* example : {"negative.bas", "greyscale.bas", "brighten.bas", "threshold.bas", "blur.bas",
                              "batch_greyscale.bas", "make_sample.bas", "sepia.bas", "photo_negative.bas",
                              "soft_edges.bas"}) {
    const ToolRun run = RunTool(folder.path(), {Example(example)});
    EXPECT_EQ(run.status, 1) << example;
    // rfind from position 0 can only match at the very start, so this tests that the output begins
    // with the script's path.
    EXPECT_EQ(run.output.rfind(Example(example) + ":", 0), 0u) << example << ": " << run.output;
    EXPECT_NE(run.output.find(": Usage: ombrix-run " + std::string(example)), std::string::npos) << run.output;
  }
}

// A platform with preview windows and a clipboard, recording what it is asked.
class ImagePlatform : public test::RecordingPlatform {
 public:
  struct Shown {
    // The handle passed in, null while the image has no window, not the one ShowPreview returns.
    PreviewWindow* window;
    std::string caption;
    int x, y, width, height;
    bool hasPixels;
  };

  PreviewWindow* ShowPreview(PreviewWindow* window, const ImageRecord& image, const std::string& caption, int x,
                             int y, int width, int height) override {
    shown.push_back({window, caption, x, y, width, height, image.bits != nullptr});
    // Later previews of the same image pass the returned handle back. Handles are addresses of
    // bytes in windows, compared but never read through, so a test can make at most eight.
    return window ? window : reinterpret_cast<PreviewWindow*>(&windows[made++]);
  }
  void DestroyPreview(PreviewWindow* window) override { destroyed.push_back(window); }
  PreviewWindow* Window(int i) { return reinterpret_cast<PreviewWindow*>(&windows[i]); }

  bool HasClipboard() const override { return true; }
  bool TakeClipboardImage(std::vector<uint8_t>& block) override {
    // Counted before the check, so a take that finds nothing shows as well. A successful take
    // empties the clipboard.
    ++takes;
    if (clipboard.empty()) return false;
    block = clipboard;
    clipboard.clear();
    return true;
  }
  bool PutClipboardImage(const uint8_t* block, size_t size) override {
    if (refusePut) return false;
    clipboard.assign(block, block + size);
    // A second copy, because a later take clears clipboard while the test still wants to see what
    // was saved.
    put = clipboard;
    return true;
  }
  void WaitForEvents() override {
    // Raised before the comparisons, so the first wait is number 1 and the -1 defaults never
    // match.
    ++waits;
    if (waits == changeAfterWaits) {
      // Acting like another program takes both steps: new data, and the counter moved, since a
      // load after a save holds off until it does.
      clipboard = external;
      ClipboardChanged();
    }
    if (waits == stopAfterWaits) ReportError("Warning: Program stopped");
  }

  std::vector<Shown> shown;
  std::vector<PreviewWindow*> destroyed;
  char windows[8] = {};
  int made = 0;
  std::vector<uint8_t> clipboard;
  std::vector<uint8_t> external;
  std::vector<uint8_t> put;
  bool refusePut = false;
  int takes = 0;
  int waits = 0;
  int changeAfterWaits = -1;
  int stopAfterWaits = -1;
};

TEST(PreviewScriptTest, TheFirstPreviewMakesTheWindowLaterOnesRefreshIt) {
  ImagePlatform platform;
  const auto run = test::RunOn(platform, Script({"DEVCON a, b", "a = CreateImage(300, 200, 8)", "b = a",
                                                 "Preview(a, \"First\", 10, 20, 2000, 1500)",
                                                 "Preview(b, \"Second\", -1, 70000, 30, -1)", "Preview(a, \"Four\", 1, 2)",
                                                 "a = CreateImage(2, 2, 16)", "Preview(a, \"Empty\", 0, 0, 5, 5)"}));
  EXPECT_EQ(run.message, "End");
  ASSERT_EQ(platform.shown.size(), 4u);
  const ImagePlatform::Shown& first = platform.shown[0];
  EXPECT_EQ(first.window, nullptr);
  EXPECT_EQ(first.caption, "First");
  // Sizes are capped at 1280 by 1024.
  EXPECT_EQ(std::vector<int>({first.x, first.y, first.width, first.height}), std::vector<int>({10, 20, 1280, 1024}));
  const ImagePlatform::Shown& second = platform.shown[1];
  EXPECT_EQ(second.window, platform.Window(0));  // b names the same image, so the same window
  // Positions keep their low 16 bits: -1 becomes 65535 and 70000 becomes 4464. A height of -1
  // counts as large and is held at 1024.
  EXPECT_EQ(std::vector<int>({second.x, second.y, second.width, second.height}),
            std::vector<int>({65535, 70000 & 0xFFFF, 30, 1024}));
  const ImagePlatform::Shown& four = platform.shown[2];
  // With no size given, the window is 8 wider and 26 taller than the 300 by 200 image.
  EXPECT_EQ(std::vector<int>({four.width, four.height}), std::vector<int>({308, 226}));
  const ImagePlatform::Shown& empty = platform.shown[3];
  // a names a new image here, so it starts without a window although b still keeps the first one.
  // At 16 bits CreateImage gives an image without pixels, and previewing it is no error.
  EXPECT_EQ(empty.window, nullptr);
  EXPECT_FALSE(empty.hasPixels);
  EXPECT_TRUE(platform.shown[0].hasPixels);
  // The shared window goes with the image's last name, the other at the end.
  EXPECT_EQ(platform.destroyed, std::vector<PreviewWindow*>({platform.Window(0), platform.Window(1)}));
}

TEST(PreviewScriptTest, ReassigningTheLastNameDestroysTheWindow) {
  ImagePlatform platform;
  test::RunOn(platform, Script({"DEVCON a", "DspMes(\"x\")", "a = CreateImage(3, 3, 24)", "Preview(a, \"P\", 0, 0, 9, 9)",
                                "a = CreateImage(3, 3, 24)", "DspMes(\"after\")"}));
  // The second image is never previewed and has no window, so the one destroyed belonged to the
  // first.
  EXPECT_EQ(platform.destroyed, std::vector<PreviewWindow*>{platform.Window(0)});
}

// A successful save leaves the change counter at 0, and a load waits while it is 0. Moving it in
// SetUp keeps one test's save from making the next test's load wait.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ClipboardChanged(); }  // as if something changed the clipboard since any earlier save
  ImagePlatform platform;
};

TEST_F(ClipboardTest, SavingPutsTheWholeBlockAndTheNextLoadWaitsForAChange) {
  ImageRecord made{};
  ASSERT_EQ(MakeNewImage(4, 2, 24, made), NewImageStatus::kMade);
  WritePixelValue(made, 1, 1, Rgb(1, 2, 3));
  // Copied out whole before ReleaseImage, since the platform needs the bytes later, when it plays
  // the other program.
  platform.external.assign(made.memory->bytes, made.memory->bytes + made.memory->size);
  ReleaseImage(made);
  platform.changeAfterWaits = 3;
  const auto run = test::RunOn(platform, Script({"DEVCON a, b", "a = CreateImage(5, 3, 8)", "SaveImage(a, \"Clipboard\")",
                                                 "b = LoadImage(\"CLIPBOARD\")",
                                                 "DspMes(b.Width, \" \", b.BitCount, \" \", GetPixelVal(b, 1, 1))"}));
  EXPECT_EQ(run.message, "End");
  // 197121 is Rgb(1, 2, 3) as a number, 1 + 2 * 256 + 3 * 65536, so b is the outside image and not
  // the one just saved.
  EXPECT_EQ(run.messages, std::vector<std::string>{"4 24 197121"});
  ASSERT_EQ(platform.put.size(), 8u * 3 + 3112);  // the whole block, spare bytes included
  // The block begins with the info header, with no file header before it, so the width is at byte
  // 4.
  EXPECT_EQ(test::GetLe(platform.put, 4, 4), 5u);
  EXPECT_EQ(platform.waits, 3);
  EXPECT_EQ(platform.takes, 1);  // only once the counter had moved
  EXPECT_TRUE(platform.clipboard.empty());
  // The save set the counter to 0 and the one outside change made it 1; loading does not reset it.
  EXPECT_EQ(ClipboardChangeCount(), 1);
}

TEST_F(ClipboardTest, AnImageAlreadyThereIsTakenAtOnce) {
  BmpSpec spec;
  spec.width = 3;
  spec.bitCount = 8;
  spec.clrUsed = 1;
  spec.palette = {Rgb(9, 8, 7)};
  spec.rows = {0, 0, 0, 0};
  const Bytes file = test::MakeBmp(spec);
  // Drops the 14-byte file header, as a clipboard block starts at the info header.
  platform.clipboard.assign(file.begin() + 14, file.end());
  const auto run = test::RunOn(platform, Script({"DEVCON a", "RGB c", "a = LoadImage(\"clipboard\")", "c = GetPixel(a, 2, 0)",
                                                 "DspMes(a.Width, \" \", c.Red)"}));
  EXPECT_EQ(run.messages, std::vector<std::string>{"3 9"});
  EXPECT_EQ(platform.waits, 0);
}

TEST_F(ClipboardTest, TheWaitEndsWhenTheRunIsStopped) {
  // The clipboard stays empty, so only the stop can end this wait.
  platform.stopAfterWaits = 5;
  const auto run = test::RunOn(platform, Script({"DEVCON a", "a = LoadImage(\"CLIPBOARD\")", "DspMes(\"loaded\")"}));
  EXPECT_EQ(run.message, "Warning: Program stopped");
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(platform.waits, 5);
}

TEST_F(ClipboardTest, WhatTheClipboardCannotTakeOrGiveIsAnError) {
  // The first four bytes announce a 40-byte header, but only seven bytes follow in all. The load
  // fails at once and does not go on waiting.
  platform.clipboard = {40, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(test::RunOn(platform, Script({"DEVCON a", "a = LoadImage(\"CLIPBOARD\")"})).message,
            "Error: Loading image 'CLIPBOARD'");
  platform.refusePut = true;
  EXPECT_EQ(test::RunOn(platform, Script({"DEVCON a", "a = CreateImage(1, 1, 1)", "SaveImage(a, \"CLIPBOARD\")"})).message,
            "Error: Writing image 'CLIPBOARD'");
  EXPECT_NE(ClipboardChangeCount(), 0);  // a refused save is no save
  platform.refusePut = false;
  // The platform would accept this save; it fails because a 16-bit image has no pixels to write.
  EXPECT_EQ(test::RunOn(platform, Script({"DEVCON a", "a = CreateImage(1, 1, 16)", "SaveImage(a, \"CLIPBOARD\")"})).message,
            "Error: Writing image 'CLIPBOARD'");
}

TEST(ClipboardCounterTest, CountsChangesInSixteenBits) {
  // Earlier tests may have moved the counter, so it is cleared first.
  ClearClipboardChanges();
  EXPECT_EQ(ClipboardChangeCount(), 0);
  // 65536 changes wrap round to 0, the same reading as no change, and one more gives 1.
  for (int i = 0; i < 65536; ++i) ClipboardChanged();
  EXPECT_EQ(ClipboardChangeCount(), 0);
  ClipboardChanged();
  EXPECT_EQ(ClipboardChangeCount(), 1);
}

}  // namespace
}  // namespace ombrix
