// PNG, JPEG, TIFF and WebP files made by Pillow and ImageMagick: loaded, copied
// pixel by pixel through a script and compared with what those programs read;
// round trips through every writer; damaged and oversized files refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "image/failure_reason.h"
#include "image/image_formats.h"
#include "command_output.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Bytes;
using test::CommandOutput;
using test::Quoted;
using test::Succeeds;

// One Python script does all the Pillow work; its first argument selects make, diff, magick or
// mode.
const std::string kFixtureTool = std::string(OMBRIX_SOURCE_DIR) + "/tests/tools/image_fixtures.py";

bool ToolsPresent() {
  return Succeeds("convert -version") && Succeeds("command -v heif-enc") &&
         Succeeds(std::string(OMBRIX_PYTHON) + " -c 'import PIL'");
}

// What ImageMagick's compare counts as differing pixels (fuzz in percent).
std::string ImageMagickDifference(const std::string& a, const std::string& b, double fuzz = 0) {
  // The output null: discards the picture of the differences that compare would otherwise write,
  // which leaves just the count.
  return CommandOutput("compare -metric AE -fuzz " + std::to_string(fuzz) + "% " + Quoted(a) + " " + Quoted(b) +
                       " null:");
}

// Pillow's largest channel difference and count of differing pixels.
std::string PillowDifference(const std::string& a, const std::string& b, const char* channels = "rgba") {
  // The result is two numbers with a space between them, so "0 0" means identical pictures and
  // std::stoi yields the largest difference. Passing "rgb" as channels leaves alpha out of the
  // comparison.
  return CommandOutput(std::string(OMBRIX_PYTHON) + " " + kFixtureTool + " diff " + Quoted(a) + " " + Quoted(b) + " " +
                       channels);
}

// The same against ImageMagick's reading of `source` (its first image), at 16
// bits a channel rounded to 8.
std::string ImageMagickReading(const std::string& source, const std::string& ours) {
  return CommandOutput(std::string(OMBRIX_PYTHON) + " " + kFixtureTool + " magick " + Quoted(source) + " " + Quoted(ours));
}

// The callers rely on the shape of the answer: the first word is the mode, the last is the
// resolution.
std::string PillowMode(const std::string& file) {
  return CommandOutput(std::string(OMBRIX_PYTHON) + " " + kFixtureTool + " mode " + Quoted(file));
}

// Every fixture, made once for the whole suite.
class FormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::ScratchFolder;
    if (!ToolsPresent()) return;
    const std::string f = folder_->path() + "/";
    const std::vector<std::string> made = {
        // The HEIF files first: the fixture tool makes huge ones from them.
        "convert -size 37x23 gradient:orange-navy -depth 8 " + f + "heifsource.png",
        "heif-enc -q 80 -o " + f + "rgb.heic " + f + "heifsource.png",
        "heif-enc -A -q 80 -o " + f + "rgb.avif " + f + "heifsource.png",
        "convert " + f + "heifsource.png -quality 80 " + f + "magick.heic",
        "convert " + f + "heifsource.png -quality 80 " + f + "magick.avif",
        std::string(OMBRIX_PYTHON) + " " + kFixtureTool + " make " + Quoted(folder_->path()),
        "convert " + f + "rgb.png -colors 16 " + f + "pal.gif",
        "convert " + f + "rgb.png -colors 2 " + f + "two.gif",
        "convert " + f + "rgba.png -colors 64 " + f + "transparent.gif",
        "convert " + f + "rgb.png -colors 200 -interlace GIF " + f + "interlaced.gif",
        "convert -delay 10 " + f + "rgb.png " + f + "rgba.png -colors 32 " + f + "animated.gif",
        "convert -size 41x27 gradient:orange-navy -depth 16 " + f + "rgb16.png",
        "convert -size 41x27 gradient:orange-navy -interlace PNG " + f + "interlaced.png",
        "convert -size 41x27 gradient:orange-navy -interlace JPEG -quality 90 " + f + "progressive.jpg",
        "convert -size 256x192 -seed 7 plasma:fractal -quality 90 " + f + "plasma.jpg",
        "convert -size 256x192 -seed 7 plasma:fractal -interlace JPEG -quality 90 " + f + "plasma-progressive.jpg",
        "convert -size 41x27 gradient:white-black -depth 16 -colorspace Gray " + f + "grey16.tif",
        "convert -size 41x27 gradient:orange-navy -depth 16 " + f + "rgb16.tif",
        "convert -size 64x40 gradient:orange-navy -define tiff:tile-geometry=16x16 -depth 16 " + f + "tiled.tif",
        "convert -size 40x30 gradient:red-blue -colors 16 -type palette -define tiff:tile-geometry=16x16 " + f +
            "tiledpal.tif",
        "convert -size 41x27 gradient:orange-navy -compress jpeg " + f + "jpeg.tif",
        "convert -size 41x27 gradient:orange-navy -size 41x27 gradient:red-blue " + f + "pages.tif",
        "convert " + f + "rgba.png " + f + "alpha.bmp",
        "convert " + f + "rgba.png -interlace Plane " + f + "planes.tif",
        "convert " + f + "rgba.png -interlace Plane -depth 16 " + f + "planes16.tif",
        "convert " + f + "rgba.png -interlace Plane -define tiff:tile-geometry=16x16 " + f + "tiledplanes.tif",
        "convert " + f + "rgba.png -define tiff:alpha=associated " + f + "associated.tif",
        "convert " + f + "rgb.png -colorspace CMYK -quality 95 " + f + "inked.jpg",
        "convert " + f + "rgb.png -colorspace CMYK " + f + "inked.tif",
        "convert " + f + "rgb.png -colorspace CMYK -depth 16 " + f + "inked16.tif",
        "convert " + f + "rgba.png -colorspace CMYK " + f + "inkedalpha.tif",
        "convert " + f + "rgba.png -depth 4 " + f + "rgba4.tif",
        "convert " + f + "rgba.png -depth 4 -interlace Plane " + f + "planes4.tif",
        "convert " + f + "rgb.png -depth 2 -interlace Plane -define tiff:tile-geometry=16x16 " + f + "tiledplanes2.tif",
        "convert " + f + "rgb.png -colorspace CMYK -depth 4 " + f + "inked4.tif",
    };
    for (const std::string& command : made) ASSERT_TRUE(Succeeds(command)) << command;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!ToolsPresent()) GTEST_SKIP() << "ImageMagick or Pillow is not installed";
  }

  // Valid only between SetUpTestSuite and TearDownTestSuite, while folder_ points to a folder.
  static std::string File(const std::string& name) { return *folder_ / name; }

  static test::ScratchFolder* folder_;
};

test::ScratchFolder* FormatTest::folder_ = nullptr;

// Copies every pixel and its alpha into a new 32-bit image and saves that as
// PNG; shows the loaded image's bit count and Res.
const char* const kCopyScript =
    "DEVCON a, b\n"
    "RGB c\n"
    "FLOAT x, y\n"
    "a = LoadImage(ClArg[1])\n"
    "b = CreateImage(a.Width, a.Height, 32)\n"
    "For y = 0 to a.Height - 1\n"
    "  For x = 0 to a.Width - 1\n"
    "    c = GetPixel(a, x, y)\n"
    "    if (a.BitCount = 1)\n"  // GETPIXEL gives black or white there
    "      c = GetPalette(a, GetPixelVal(a, x, y))\n"
    "    endif\n"
    "    SetPixel(b, x, y, c)\n"
    "    SetAlpha(b, x, y, GetAlpha(a, x, y))\n"
    "  Next x\n"
    "Next y\n"
    "SaveImage(b, ClArg[2])\n"
    "DspMes(a.BitCount, \" \", a.Res)\n";

TEST_F(FormatTest, EveryKindLoadsWithThePixelsOtherProgramsRead) {
  enum Reference { kImageMagick, kPillow };
  const struct {
    const char* file;
    const char* shown;  // bit count and Res
    Reference reference;
    int tolerance;      // the largest channel difference allowed
  } cases[] = {
      {"rgb.png", "24 300", kImageMagick, 0},        {"rgba.png", "32 0", kImageMagick, 0},
      {"grey.png", "8 0", kImageMagick, 0},          {"greya.png", "32 0", kImageMagick, 0},
      {"grey16.png", "8 0", kImageMagick, 0},        {"bilevel.png", "8 0", kImageMagick, 0},
      {"pal2.png", "4 0", kImageMagick, 0},          {"pal4.png", "4 0", kImageMagick, 0},
      {"pal8.png", "8 0", kImageMagick, 0},          {"paltrns.png", "32 0", kImageMagick, 0},
      {"rgb16.png", "24 0", kImageMagick, 0},        {"interlaced.png", "24 0", kImageMagick, 0},
      {"rgb.jpg", "24 72", kImageMagick, 2},         {"grey.jpg", "8 0", kImageMagick, 2},
      {"progressive.jpg", "24 0", kImageMagick, 2},  {"cmyk.jpg", "24 0", kPillow, 0},
      {"rgb.tif", "24 150", kImageMagick, 0},        {"rgba.tif", "32 0", kImageMagick, 0},
      {"grey.tif", "8 0", kImageMagick, 0},          {"pal.tif", "8 0", kImageMagick, 0},
      {"bilevel.tif", "8 0", kImageMagick, 0},       {"grey16.tif", "8 0", kImageMagick, 0},
      {"rgb16.tif", "24 0", kImageMagick, 0},        {"tiled.tif", "24 0", kImageMagick, 0},
      {"jpeg.tif", "24 0", kImageMagick, 2},         {"pages.tif", "24 0", kImageMagick, 0},
      {"tiledpal.tif", "4 0", kImageMagick, 0},
      {"planes.tif", "32 0", kImageMagick, 0},       {"planes16.tif", "32 0", kImageMagick, 0},
      {"tiledplanes.tif", "32 0", kImageMagick, 0},
      {"associated.tif", "32 0", kImageMagick, 1},   // halves of a division rounded either way
      {"inked.jpg", "24 300", kImageMagick, 0},      // the same libjpeg-turbo decodes for both
      {"inked.tif", "24 300", kImageMagick, 0},      {"inked16.tif", "24 300", kImageMagick, 0},
      {"inkedalpha.tif", "32 0", kImageMagick, 0},    {"inked4.tif", "24 300", kImageMagick, 0},
      {"rgba4.tif", "32 0", kImageMagick, 0},        {"extra.tif", "32 0", kImageMagick, 0},
      {"planes4.tif", "32 0", kImageMagick, 0},      {"tiledplanes2.tif", "24 300", kImageMagick, 0},
      {"rgb.webp", "24 0", kImageMagick, 0},         {"rgba.webp", "32 0", kImageMagick, 0},
      {"animated.webp", "32 0", kPillow, 0},         {"alpha.bmp", "32 0", kImageMagick, 0},
      {"pal.gif", "8 0", kImageMagick, 0},           {"two.gif", "8 0", kImageMagick, 0},
      {"transparent.gif", "32 0", kImageMagick, 0},  {"interlaced.gif", "8 0", kImageMagick, 0},
      {"animated.gif", "8 0", kImageMagick, 0},
      // Lossy: YCbCr turned into RGB with other rounding.
      {"rgb.heic", "24 0", kImageMagick, 4},         {"rgb.avif", "24 0", kImageMagick, 4},
      {"magick.heic", "24 0", kImageMagick, 4},      {"magick.avif", "24 0", kImageMagick, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string copy = File(std::string(c.file) + ".copy.png");
    const test::RunResult run = test::Run(kCopyScript, {"copy.bas", File(c.file), copy});
    ASSERT_EQ(run.message, "End");
    EXPECT_EQ(run.messages, std::vector<std::string>{c.shown});
    const std::string difference = c.reference == kPillow ? PillowDifference(File(c.file), copy)
                                                          : ImageMagickReading(File(c.file), copy);
    EXPECT_LE(std::stoi(difference), c.tolerance) << difference;
  }
}

// Images of every kind, saved in every format and read back by Pillow.
TEST_F(FormatTest, EveryWriterKeepsWhatItsFormatHolds) {
  // SetPalette puts a colour into the grey ramp of the first three kinds, so they must be written
  // with a palette (P) where the format has one. The kind "grey" keeps its ramp and comes back as
  // L, except from WebP, which has neither and gives RGB. JPEG has no alpha, so "rgba" comes back
  // from it as RGB.
  const struct {
    const char* kind;
    const char* make;
    const char* modes;  // Pillow's mode of the .png, .tif, .webp, .jpg, .bmp
  } kinds[] = {
      {"bilevel", "a = CreateImage(23, 11, 1)\nSetPalette(a, 1, c)", "P P RGB RGB P"},
      {"pal4", "a = CreateImage(23, 11, 4)\nSetPalette(a, 3, c)", "P P RGB RGB P"},
      {"pal8", "a = CreateImage(23, 11, 8)\nSetPalette(a, 200, c)", "P P RGB RGB P"},
      {"grey", "a = CreateImage(23, 11, 8)", "L L RGB L L"},
      {"rgb", "a = CreateImage(23, 11, 24)", "RGB RGB RGB RGB RGB"},
      {"rgba", "a = CreateImage(23, 11, 32)", "RGBA RGBA RGBA RGB RGBA"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::string base = File(std::string("written-") + k.kind);
    // The width of 23 leaves padding at the end of the rows: 23 bytes become 24 at 8 bits, and 69
    // become 72 at 24 bits. The pixel value varies in both directions; at x = 2, y = 3 it is 14 +
    // 39 + 6 * 65536, which is red 53 and blue 6 in a 24-bit image. Alpha reaches 22 * 11 = 242
    // and so fits in a byte.
    const std::string script = std::string("DEVCON a\nRGB c\nFLOAT x, y\nc.Red = 200\nc.Green = 40\nc.Blue = 90\n") +
                               k.make +
                               "\nFor y = 0 to a.Height - 1\n"
                               "  For x = 0 to a.Width - 1\n"
                               "    SetPixelVal(a, x, y, x * 7 + y * 13 + x * y * 65536)\n"
                               "    if (a.BitCount = 32)\n"
                               "      SetAlpha(a, x, y, x * 11)\n"
                               "    endif\n"
                               "  Next x\n"
                               "Next y\n"
                               "a.Res = 96\n"
                               "SaveImage(a, ClArg[1])\nSaveImage(a, ClArg[2])\nSaveImage(a, ClArg[3])\n"
                               "SaveImage(a, ClArg[4], 100)\nSaveImage(a, ClArg[5])\n";
    // The capital ".PNG" checks that the writer is chosen without regard to case. The JPEG is
    // saved with 100 as a third argument to keep its loss small enough for the limit below.
    ASSERT_EQ(test::Run(script, {"write.bas", base + ".PNG", base + ".tif", base + ".webp", base + ".jpg", base + ".bmp"})
                  .message,
              "End");
    std::string modes;
    // The extensions must stay in the order of the words in `modes`, because the results are
    // joined and compared as one string.
    for (const char* extension : {".PNG", ".tif", ".webp", ".jpg", ".bmp"}) {
      const std::string mode = PillowMode(base + extension);
      modes += (modes.empty() ? "" : " ") + mode.substr(0, mode.find(' '));
    }
    EXPECT_EQ(modes, k.modes);
    // The BMP file, whose bytes other tests check, is the reference.
    for (const char* extension : {".PNG", ".tif", ".webp"})
      EXPECT_EQ(PillowDifference(base + ".bmp", base + extension), "0 0") << extension;
    // JPEG is lossy and holds no alpha, so only the colours are compared, and a channel may be off
    // by up to 12.
    const std::string jpeg = PillowDifference(base + ".bmp", base + ".jpg", "rgb");
    EXPECT_LE(std::stoi(jpeg), 12) << jpeg;
    EXPECT_EQ(ImageMagickDifference(base + ".bmp", base + ".PNG"), "0");
    // Takes what follows the last space, the resolution, which must be the 96 assigned to Res.
    EXPECT_EQ(PillowMode(base + ".PNG").substr(PillowMode(base + ".PNG").rfind(' ') + 1), "96");
  }
}

// GIF holds the images of a colour table, as they are; the others it refuses.
TEST_F(FormatTest, GifKeepsImagesOfEightBitsOrFewer) {
  const struct {
    int bits;
    const char* refusal;  // empty when written
  } depths[] = {{1, ""}, {4, ""}, {8, ""}, {24, "GIF holds images of 8 bits or fewer, not of 24"},
                {32, "GIF holds images of 8 bits or fewer, not of 32"}};
  for (const auto& depth : depths) {
    SCOPED_TRACE(depth.bits);
    const std::string base = File("written" + std::to_string(depth.bits));
    const test::RunResult run = test::Run(
        "DEVCON a, b\nRGB c\nFLOAT x, y\na = CreateImage(19, 7, " + std::to_string(depth.bits) +
            ")\nc.Red = 200\nc.Green = 40\nc.Blue = 90\nSetPalette(a, 1, c)\n"
            "For y = 0 to 6\n  For x = 0 to 18\n    SetPixelVal(a, x, y, x * 5 + y)\n  Next x\nNext y\n"
            "SaveImage(a, ClArg[1])\nSaveImage(a, ClArg[2])\nb = LoadImage(ClArg[2])\nDspMes(b.BitCount)\n",
        {"gif.bas", base + ".bmp", base + ".gif"});
    if (*depth.refusal) {
      EXPECT_EQ(FailureReasonFor(run.message), depth.refusal);
      continue;
    }
    ASSERT_EQ(run.message, "End");
    EXPECT_EQ(run.messages, std::vector<std::string>{"8"});
    EXPECT_EQ(PillowDifference(base + ".bmp", base + ".gif"), "0 0");
    EXPECT_EQ(PillowMode(base + ".gif").substr(0, 2), "P ");
  }
}

// SAVEIMAGE's third value as PNG's compression level: every level keeps the
// pixels (rows that favour each filter: flat, stepped, noisy), a higher one
// makes no larger a file, and a value past 12 (a JPEG quality) counts as
// none.
TEST_F(FormatTest, PngLevelsKeepThePixels) {
  const std::string base = File("levels");
  const std::string script =
      "DEVCON a\nRGB c\nFLOAT x, y\na = CreateImage(97, 61, 32)\n"
      "For y = 0 to a.Height - 1\n  For x = 0 to a.Width - 1\n"
      "    c.Red = x * 3\n    c.Green = (x * y) % 251\n    c.Blue = y * 4\n"
      "    if (y > 40)\n      c.Red = RAND(255)\n    endif\n"
      "    SetPixel(a, x, y, c)\n    SetAlpha(a, x, y, (x + y) * 2)\n  Next x\nNext y\n"
      "SaveImage(a, ClArg[1])\nSaveImage(a, ClArg[2], 1)\nSaveImage(a, ClArg[3], 12)\n"
      "SaveImage(a, ClArg[4], 92)\nSaveImage(a, ClArg[5])\n";
  const char* const names[] = {".png", "1.png", "12.png", "92.png", ".bmp"};
  std::vector<std::string> arguments = {"levels.bas"};
  for (const char* name : names) arguments.push_back(base + name);
  ASSERT_EQ(test::Run(script, arguments).message, "End");
  for (const char* name : {".png", "1.png", "12.png"})
    EXPECT_EQ(PillowDifference(base + ".bmp", base + name), "0 0") << name;
  EXPECT_GE(test::ReadFileBytes(base + "1.png").size(), test::ReadFileBytes(base + "12.png").size());
  EXPECT_EQ(test::ReadFileBytes(base + "92.png"), test::ReadFileBytes(base + ".png"));
}

std::string LoadError(const std::string& path) { return "Error: Loading image '" + path + "'"; }

// Loads `path` and returns the message that ends the run and its reason.
std::pair<std::string, std::string> Load(const std::string& path) {
  // The reason is looked up by the exact message that ended the run, so it is fetched here
  // together with that message.
  const test::RunResult run = test::Run("DEVCON a\na = LoadImage(ClArg[1])\n", {"load.bas", path});
  return {run.message, FailureReasonFor(run.message)};
}

// The same for `bytes` from a file and through a pipe: the run's message is
// the load error of each, and the two give the same reason.
void ExpectRefusedBothWays(const std::string& path, const Bytes& bytes, const std::string& reason = "") {
  test::WriteFileBytes(path, bytes);
  const auto [message, fileReason] = Load(path);
  EXPECT_EQ(message, LoadError(path));
  EXPECT_NE(fileReason, "");
  if (!reason.empty()) {
    EXPECT_EQ(fileReason, reason);
  }
  const test::PipedBytes piped(bytes);
  ASSERT_NE(piped.path(), "");
  const auto [pipedMessage, pipedReason] = Load(piped.path());
  EXPECT_EQ(pipedMessage, LoadError(piped.path()));
  EXPECT_EQ(pipedReason, fileReason);
}

TEST_F(FormatTest, DamagedFilesAreRefusedWithTheDecodersReason) {
  const char* const files[] = {"rgb.png", "interlaced.png", "rgba.png", "rgb.jpg", "progressive.jpg", "rgb.tif",
                               "rgba.tif", "tiled.tif", "rgb.webp", "rgba.webp", "animated.webp",
                               "pal.gif", "interlaced.gif", "rgb.heic", "rgb.avif"};
  for (const char* name : files) {
    const Bytes whole = test::ReadFileBytes(File(name));
    std::vector<std::pair<std::string, Bytes>> damaged = {
        {"half", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
        {"header", Bytes(whole.begin(), whole.begin() + 40)},
    };
    // The signature stays, the header after it does not (of a TIFF file the
    // place of its first directory).
    const bool tiff = std::string(name).find(".tif") != std::string::npos;
    // GIF has no checksum nor any length to contradict: its damage shows
    // only where the data ends.
    if (std::string(name).find(".gif") == std::string::npos) {
      Bytes garbled = whole;
      for (size_t i = tiff ? 4 : 12; i < (tiff ? 8 : 40); ++i) garbled[i] = static_cast<uint8_t>(0xA5 ^ i);
      damaged.push_back({"garbled", garbled});
    }
    if (std::string(name).find(".png") != std::string::npos) {
      Bytes flipped = whole;  // inside the image data: its checksum fails
      flipped[whole.size() / 2] ^= 0x10;
      damaged.push_back({"flipped", flipped});
    }
    for (const auto& [how, bytes] : damaged) {
      SCOPED_TRACE(std::string(name) + " " + how);
      ExpectRefusedBothWays(File(std::string("damaged-") + how + "-" + name), bytes);
    }
  }
}

// The declared size is checked before anything is allocated for it.
TEST_F(FormatTest, FilesClaimingHugeImagesAreRefusedAtOnce) {
  for (const char* name : {"huge.png", "huge.tif", "huge.jpg", "huge.bmp", "huge.webp", "huge.gif"}) {
    SCOPED_TRACE(name);
    ExpectRefusedBothWays(File(std::string("copy-") + name), test::ReadFileBytes(File(name)), "image too large");
  }
  // libheif's own limit comes first, with its reason.
  for (const char* name : {"huge.heic", "huge.avif"}) {
    SCOPED_TRACE(name);
    const auto [message, reason] = Load(File(name));
    EXPECT_EQ(message, LoadError(File(name)));
    EXPECT_NE(reason, "");
  }
}

// A JPEG cut short is refused wherever the cut falls, whatever libjpeg says
// after its first complaint; one whose frame claims far more than its data
// can code is refused before the picture is made.
TEST_F(FormatTest, DamagedJpegsAreRefusedWhateverTheLastMessage) {
  for (const char* name : {"rgb.jpg", "progressive.jpg", "plasma.jpg", "plasma-progressive.jpg", "grey.jpg"}) {
    const Bytes whole = test::ReadFileBytes(File(name));
    for (size_t part = 1; part < 32; ++part) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(part) + "/32");
      ExpectRefusedBothWays(File("cut.jpg"), Bytes(whole.begin(), whole.begin() + whole.size() * part / 32));
    }
  }
  Bytes claiming = test::ReadFileBytes(File("rgb.jpg"));
  for (size_t at = 2; at + 9 < claiming.size(); ++at) {
    if (claiming[at] != 0xFF || claiming[at + 1] != 0xC0) continue;
    claiming[at + 5] = 20000 >> 8, claiming[at + 6] = 20000 & 0xFF;  // height, then width
    claiming[at + 7] = 30000 >> 8, claiming[at + 8] = 30000 & 0xFF;
    break;
  }
  ExpectRefusedBothWays(File("claiming.jpg"), claiming, "JPEG file too short for its size");
}

// Records the largest read it is asked for.
class RecordingSource : public MemorySource {
 public:
  using MemorySource::MemorySource;
  SourceStatus Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) override {
    // Notes the count asked for, not the count delivered: a reader that trusted a claimed length
    // would ask for all of it even though little data is there.
    largest = std::max(largest, count);
    return MemorySource::Read(offset, to, count, got);
  }
  size_t largest = 0;
};

// A length that a header claims is read, and paid for, only as far as the
// data goes.
TEST(ForeignHeaderTest, AClaimedLengthCostsOnlyTheDataThere) {
  // The four bytes after RIFF are a little-endian length of 0x7FFFFFF0, about 2 GB, while the data
  // ends after 100 bytes. The reader may ask for at most 1 MiB at a time, so it cannot have
  // requested the claimed length in one piece.
  Bytes webp = {'R', 'I', 'F', 'F', 0xF0, 0xFF, 0xFF, 0x7F, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
  webp.resize(100);
  RecordingSource source(webp.data(), webp.size());
  EXPECT_EQ(ReadImage(source).status, ImageReadStatus::kInvalid);
  EXPECT_LE(source.largest, size_t{1} << 20);
}

// Runs the real program on a PNG cut in half and checks its printed output: first the script's
// path, the line number 2 where LoadImage stands, and the error, then the reason.
TEST_F(FormatTest, TheRunnerGivesTheReasonOnTheNextLine) {
  const std::string path = File("cut.png");
  const Bytes png = test::ReadFileBytes(File("rgb.png"));
  test::WriteFileBytes(path, Bytes(png.begin(), png.begin() + png.size() / 2));
  const std::string script = File("load.txt");
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the runner opens it.
  std::ofstream(script) << "DEVCON a\na = LoadImage(ClArg[1])\n";
  const std::string output = CommandOutput(std::string(OMBRIX_RUN) + " " + Quoted(script) + " " + Quoted(path));
  const std::string first = script + ":2: " + LoadError(path) + "\n";
  ASSERT_EQ(output.substr(0, first.size()), first) << output;
  // Something must follow the first line, and it must be a single line: CommandOutput has already
  // cut the final newline, so another newline would mean extra output.
  EXPECT_GT(output.size(), first.size());
  EXPECT_EQ(output.find('\n', first.size()), std::string::npos) << output;
}

}  // namespace
}  // namespace ombrix
