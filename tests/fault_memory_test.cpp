// Memory over long work: a batch of many images and many runs in one process
// keep a flat peak. Each measure runs in a child of its own, so that the peak
// is its own; the sanitizer build's leak check covers the rest.
#include <gtest/gtest.h>

#include <string>

#include "fault_support.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::kSanitized;
using test::Script;

// The template's work on every image FILEFIND finds (64 x 64 at 24 bits),
// each copied pixel by pixel and saved in place.
std::string BatchScript() {
  return Script({"string pattern, name", "DevCon Ibmp, Obmp", "RGB pix", "float more, x, y", "pattern = ClArg[0]",
                 "For more = 1 to 1", "name = FileFind(pattern)", "if(name)", "Ibmp = LoadImage(name)",
                 "Obmp = CreateImage(Ibmp.Width, Ibmp.Height, Ibmp.BitCount)", "For y = 0 to Ibmp.Height-1",
                 "For x = 0 to Ibmp.Width-1", "pix = GetPixel(Ibmp, x, y)", "SetPixel(Obmp, x, y, pix)", "Next x",
                 "Next y", "SaveImage(Obmp, name)", "more = 0", "endif", "Next more"});
}

// The peak resident size, in KiB, of a child that runs `work`.
long PeakOf(const std::function<std::string()>& work) {
  long peak = -1;
  const test::ChildReport report = test::RunInChild(
      [&] {
        const std::string failure = work();
        return failure.empty() ? std::to_string(test::PeakResidentKib()) : "failed: " + failure;
      },
      false, 120);
  EXPECT_FALSE(report.skipped) << report.failure;
  if (report.failure.rfind("failed", 0) == 0 || report.failure.empty()) {
    ADD_FAILURE() << report.failure;
    return peak;
  }
  return std::stol(report.failure);
}

TEST(FaultMemoryTest, ABatchOf100ImagesPeaksAsOneOf10) {
  if (kSanitized) GTEST_SKIP() << "peak sizes mean nothing under the address sanitizer";
  test::BmpSpec spec;
  spec.width = spec.height = 64;
  spec.bitCount = 24;
  spec.rows = test::PackRows(64, 64, 24, [](int x, int y) { return test::Rgb(x * 4, y * 4, x ^ y); });
  const test::Bytes image = test::MakeBmp(spec);
  auto batch = [&](int count) {
    return [&, count]() -> std::string {
      test::ScratchFolder folder;
      for (int i = 0; i < count; ++i) test::WriteFileBytes(folder / ("i" + std::to_string(1000 + i) + ".bmp"), image);
      const auto run = test::Run(BatchScript(), {folder / "*.bmp"});
      if (run.message != "End") return run.message;
      return test::ReadFileBytes(folder / ("i" + std::to_string(999 + count) + ".bmp")) == image
                 ? std::string()
                 : std::string("the last image changed");
    };
  };
  const long ten = PeakOf(batch(10));
  const long hundred = PeakOf(batch(100));
  // A leak of one image per image would add 90 x 12 KiB at the least.
  EXPECT_LT(hundred, ten + 1024) << ten << " KiB for 10 images, " << hundred << " KiB for 100";
}

TEST(FaultMemoryTest, AThousandRunsPeakAsTen) {
  const std::string text = Script({"DEVCON a, b", "RGB p", "STRING s", "FLOAT v[100], i", "a = CreateImage(64, 64, 24)",
                                   "b = a", "s = \"text\"", "For i = 0 to 99", "v[i] = i", "Next i",
                                   "p = GetPixel(a, 1, 1)", "a = CreateImage(32, 32, 8)", "DSPMES(s, v[99])"});
  auto runs = [&](int count) {
    return [&, count]() -> std::string {
      for (int i = 0; i < count; ++i) {
        const auto run = test::Run(text);
        if (run.message != "End") return run.message;
      }
      return "";
    };
  };
  // Under the sanitizer the runs stay in this process, for the leak check at its end.
  if (kSanitized) {
    EXPECT_EQ(runs(1000)(), "");
    return;
  }
  const long ten = PeakOf(runs(10));
  const long thousand = PeakOf(runs(1000));
  EXPECT_LT(thousand, ten + 1024) << ten << " KiB for 10 runs, " << thousand << " KiB for 1000";
}

}  // namespace
}  // namespace ombrix
