// The BMP suite: good files load with the right pixels, questionable ones load
// or are refused, bad ones never do harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "image/pixel_access.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Bytes;
using test::LoadedImage;

class BmpSuiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = test::BmpSuiteFolder();
    if (folder.empty()) GTEST_SKIP() << "BMP suite not found (set OMBRIX_BMPSUITE or put it in ../shared/bmpsuite)";
  }
  Bytes File(const std::string& name) const { return test::ReadFileBytes(folder + "/" + name); }
  std::vector<std::string> Names(const std::string& kind) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + kind))
      if (entry.path().extension() == ".bmp") names.push_back(kind + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every file of the folders loads, except those in `refused`, which must be
  // refused. A file with a twin shows the twin's picture; with `plainAreTwins`
  // so does every other file its own.
  void CheckFiles(const std::vector<std::string>& kinds, const std::set<std::string>& refused, bool plainAreTwins);

  std::string folder;
};

// Touches every pixel and table entry the built-ins can reach, and saves and
// reads the image again: with the sanitizers on, anything outside the block shows.
void Exercise(const ImageRecord& image) {
  const BitmapInfoHeader& header = *HeaderOf(image);
  uint32_t sum = 0;
  if (HasPixelAccess(image)) {
    for (int32_t y = 0; y < header.biHeight; ++y)
      for (int32_t x = 0; x < header.biWidth; ++x) sum += ReadPixelColour(image, x, y) + ReadPixelValue(image, x, y);
    WritePixelColour(image, 0, 0, ReadPixelColour(image, 0, 0));
  }
  for (int32_t i = -1; i <= 256; ++i) sum += ReadTableEntry(image, i);
  (void)sum;
  const Bytes saved = test::SavedBytes(image);
  ASSERT_FALSE(saved.empty());
  LoadedImage again(saved);
  EXPECT_TRUE(again.Loaded());
}

// Files whose picture is that of a plain file with a 40-byte header (not
// rgb24prof2, whose colours are in another colour space).
const std::map<std::string, std::string> kTwins = {
    {"g/pal4rle.bmp", "g/pal4.bmp"},       {"g/pal8os2.bmp", "g/pal8.bmp"},
    {"g/pal8rle.bmp", "g/pal8.bmp"},       {"g/pal8topdown.bmp", "g/pal8.bmp"},
    {"g/pal8v4.bmp", "g/pal8.bmp"},        {"g/pal8v5.bmp", "g/pal8.bmp"},
    {"q/pal8offs.bmp", "g/pal8.bmp"},      {"q/pal8os2-hs.bmp", "g/pal8.bmp"},
    {"q/pal8os2-sz.bmp", "g/pal8.bmp"},    {"q/pal8os2sp.bmp", "g/pal8.bmp"},
    {"q/pal8os2v2.bmp", "g/pal8.bmp"},     {"q/pal8os2v2-16.bmp", "g/pal8.bmp"},
    {"q/pal8os2v2-40sz.bmp", "g/pal8.bmp"}, {"q/pal8os2v2-sz.bmp", "g/pal8.bmp"},
    {"q/pal8oversizepal.bmp", "g/pal8.bmp"}, {"q/rgb24largepal.bmp", "g/rgb24.bmp"},
    {"q/rgb24lprof.bmp", "g/rgb24.bmp"},   {"q/rgb24prof.bmp", "g/rgb24.bmp"},
    {"q/rgb32fakealpha.bmp", "g/rgb24.bmp"}, {"q/rgb32-xbgr.bmp", "g/rgb24.bmp"},
};

void ExpectPicture(const ImageRecord& image, const test::Decoded& expected) {
  const BitmapInfoHeader& header = *HeaderOf(image);
  ASSERT_EQ(header.biWidth, expected.width);
  ASSERT_EQ(header.biHeight, expected.height);
  const test::Decoded saved = test::ReferenceDecode(test::SavedBytes(image));
  EXPECT_EQ(saved.rgb, expected.rgb) << "decoded from the saved file";
  if (!HasPixelAccess(image)) return;
  int wrong = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const uint32_t colour = header.biBitCount == 1 ? ReadTableEntry(image, ReadPixelValue(image, x, y))
                                                     : ReadPixelColour(image, x, y);
      wrong += colour != expected.At(x, y);
    }
  EXPECT_EQ(wrong, 0) << "pixels read by the built-ins";
}

void BmpSuiteTest::CheckFiles(const std::vector<std::string>& kinds, const std::set<std::string>& refused,
                              bool plainAreTwins) {
  for (const std::string& kind : kinds)
    for (const std::string& name : Names(kind)) {
      SCOPED_TRACE(name);
      LoadedImage loaded(File(name));
      if (refused.count(name)) {
        EXPECT_EQ(loaded.status, ImageReadStatus::kInvalid);
        continue;
      }
      ASSERT_TRUE(loaded.Loaded());
      const auto twin = kTwins.find(name);
      if (twin != kTwins.end() || plainAreTwins)
        ExpectPicture(loaded.image, test::ReferenceDecode(File(twin == kTwins.end() ? name : twin->second)));
      Exercise(loaded.image);
    }
}

TEST_F(BmpSuiteTest, GoodFilesLoadWithTheirPixels) { CheckFiles({"g"}, {}, true); }

TEST_F(BmpSuiteTest, QuestionableFilesLoadOrAreRefused) {
  CheckFiles({"q"}, {"q/pal1huffmsb.bmp", "q/rgb24jpeg.bmp", "q/rgb24png.bmp", "q/rgb24rle24.bmp", "q/rgba64.bmp"},
             false);
}

TEST_F(BmpSuiteTest, BadFilesAreRefusedOrLoadHarmlessly) {
  CheckFiles({"b", "x"},
             {"b/badbitcount.bmp", "b/badheadersize.bmp", "b/badpalettesize.bmp", "b/badwidth.bmp",
              "b/reallybig.bmp", "b/rletopdown.bmp", "x/ba-bm.bmp"},
             false);
}

TEST_F(BmpSuiteTest, ScriptsSeeTheRefusalAsALoadError) {
  const std::string path = folder + "/b/badwidth.bmp";
  const auto run = test::Run(test::Script({"DEVCON a", "a = LoadImage(\"" + path + "\")", "DspMes(\"loaded\")"}));
  EXPECT_EQ(run.message, "Error: Loading image '" + path + "'");
  EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace ombrix
