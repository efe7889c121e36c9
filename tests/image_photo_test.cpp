// Photos as phones and cameras write them, made by ImageMagick, exiftool and
// Pillow: turned upright by their EXIF Orientation as other programs show
// them, and their profile, EXIF and XMP carried through a filter into every
// format that holds them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "command_output.h"
#include "image_test_support.h"

namespace ombrix {
namespace {

using test::CommandOutput;
using test::Quoted;
using test::Succeeds;

bool ToolsPresent() {
  return Succeeds("convert -version") && Succeeds("exiftool -ver") &&
         Succeeds(std::string(OMBRIX_PYTHON) + " -c 'import PIL'");
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads ClArg[1] and writes every pixel into a new image of its size, which
// has no metadata of its own, saved as ClArg[2]; shows the loaded size.
const char* const kFilterScript =
    "DEVCON a, b\n"
    "RGB c\n"
    "FLOAT x, y\n"
    "a = LoadImage(ClArg[1])\n"
    "b = CreateImage(a.Width, a.Height, 24)\n"
    "For y = 0 to a.Height - 1\n"
    "  For x = 0 to a.Width - 1\n"
    "    c = GetPixel(a, x, y)\n"
    "    SetPixel(b, x, y, c)\n"
    "  Next x\n"
    "Next y\n"
    "SaveImage(b, ClArg[2])\n"
    "DspMes(a.Width, \"x\", a.Height)\n";

class PhotoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::ScratchFolder;
    if (!ToolsPresent()) return;
    std::ofstream(File("filter.bas")) << kFilterScript;
    const std::string f = folder_->path() + "/";
    const std::vector<std::string> made = {
        // An asymmetric picture, so that every turn and mirror shows.
        "convert -size 40x24 gradient:red-blue -fill white -draw 'rectangle 2,2 10,6' -depth 8 " + f + "base.png",
        std::string(OMBRIX_PYTHON) + " -c \"from PIL import ImageCms; open('" + f +
            "profile.icc','wb').write(ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes())\"",
        "convert " + f + "base.png -resize 8x8 " + f + "thumb.jpg",
        "convert " + f + "base.png -profile " + f + "profile.icc -quality 95 " + f + "photo.jpg",
        "exiftool -q -overwrite_original -n -Orientation=6 -Make=Ombrix -Model='Test Cam' "
        "-DateTimeOriginal='2026:12:31 10:11:12' -GPSLatitude=45.5 -GPSLatitudeRef=N -XMP-dc:Title='A title' "
        "'-ThumbnailImage<=" + f + "thumb.jpg' " + f + "photo.jpg",
    };
    for (const std::string& command : made) ASSERT_TRUE(Succeeds(command)) << command;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!ToolsPresent()) GTEST_SKIP() << "ImageMagick, exiftool or Pillow is not installed";
  }

  static std::string File(const std::string& name) { return *folder_ / name; }

  // ombrix-run with `options` on the filter; its standard output and error.
  static std::string Filter(const std::string& options, const std::string& in, const std::string& out) {
    return CommandOutput(std::string(OMBRIX_RUN) + " " + options + " " + File("filter.bas") + " " + Quoted(in) + " " +
                         Quoted(out));
  }

  // The tags of the EXIF and XMP as exiftool reads them, but Orientation.
  static std::string Tags(const std::string& file) {
    return CommandOutput("exiftool -a -G1 -s -n -IFD0:all -ExifIFD:all -GPS:all -XMP:all -IFD1:all " + Quoted(file) +
                         " | grep -v Orientation");
  }

  // What a file carries of the photo's EXIF (its thumbnail's directory
  // too, unless `thumbnail` is false) and XMP, as exiftool reads it.
  static std::string Carried(const std::string& file, bool thumbnail = true) {
    return CommandOutput(std::string("exiftool -a -G1 -s -Make -Model -ExifIFD:all -GPS:all -XMP:all ") +
                         (thumbnail ? "-IFD1:all " : "") + Quoted(file));
  }

  // The ICC profile as ImageMagick extracts it, empty when there is none.
  static std::string Profile(const std::string& file) {
    const std::string extracted = file + ".icc";
    std::remove(extracted.c_str());
    Succeeds("convert " + Quoted(file) + " " + Quoted(extracted));
    return FileBytes(extracted);
  }

  static test::ScratchFolder* folder_;
};

test::ScratchFolder* PhotoTest::folder_ = nullptr;

const char* const kOrientationNames[] = {"", "TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                         "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

TEST_F(PhotoTest, EveryOrientationLoadsAsOtherProgramsShowIt) {
  const struct {
    const char* extension;
    const char* make;  // from base.png
    bool magickReadsOrientation;  // else the reference is told it
  } formats[] = {
      {"jpg", "-quality 95", true},
      {"png", "", false},
      {"tif", "", true},
      {"webp", "-define webp:lossless=true", false},
  };
  for (const auto& format : formats) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const std::string name = "turned" + std::to_string(orientation) + "." + format.extension;
      SCOPED_TRACE(name);
      const std::string file = File(name);
      ASSERT_TRUE(Succeeds("convert " + File("base.png") + " " + format.make + " " + Quoted(file)));
      ASSERT_TRUE(Succeeds("exiftool -q -q -overwrite_original -n -IFD0:Orientation=" + std::to_string(orientation) +
                           " " + Quoted(file)));
      const std::string reference = file + ".upright.png";
      ASSERT_TRUE(Succeeds("convert " + Quoted(file) +
                           (format.magickReadsOrientation ? "" : std::string(" -orient ") + kOrientationNames[orientation]) +
                           " -auto-orient " + Quoted(reference)));
      const std::string ours = file + ".ours.png";
      const bool across = orientation >= 5;
      EXPECT_EQ(Filter("", file, ours), across ? "24x40" : "40x24");
      EXPECT_EQ(CommandOutput("compare -metric AE " + Quoted(ours) + " " + Quoted(reference) + " null:"), "0");

      const std::string stored = file + ".stored.png";
      EXPECT_EQ(Filter("--keep-orientation", file, stored), "40x24");
      ASSERT_TRUE(Succeeds("convert " + Quoted(file) + " " + Quoted(reference)));  // pixels as stored
      EXPECT_EQ(CommandOutput("compare -metric AE " + Quoted(stored) + " " + Quoted(reference) + " null:"), "0");
    }
  }
}

TEST_F(PhotoTest, ProfileExifAndXmpSurviveAFilterIntoEveryFormatThatHoldsThem) {
  const std::string original = Tags(File("photo.jpg"));
  ASSERT_NE(original.find("[IFD1]"), std::string::npos) << "the photo has a thumbnail";
  ASSERT_NE(original.find("Test Cam"), std::string::npos);
  const std::string profile = FileBytes(File("profile.icc"));
  ASSERT_EQ(Profile(File("photo.jpg")), profile);
  // What the original says, less its thumbnail.
  std::string expected;
  std::istringstream lines(original);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[IFD1]", 0) != 0) expected += (expected.empty() ? "" : "\n") + line;

  const std::string carried = Carried(File("photo.jpg"), false);
  ASSERT_NE(carried.find("GPSLatitude"), std::string::npos);

  for (const char* extension : {"jpg", "png", "webp", "tif"}) {
    SCOPED_TRACE(extension);
    const std::string out = File(std::string("filtered.") + extension);
    ASSERT_EQ(Filter("", File("photo.jpg"), out), "24x40");
    EXPECT_EQ(Profile(out), profile);
    EXPECT_EQ(CommandOutput("exiftool -s3 -n -IFD0:Orientation " + Quoted(out)), "1");
    EXPECT_EQ(Carried(out), carried);
    // A TIFF's first directory describes its own pixels, the others' hold
    // the photo's tags as they were.
    if (std::string(extension) != "tif") {
      EXPECT_EQ(Tags(out), expected);
    }
    // Read again (the written Orientation 1 leaves it as it is), it passes
    // it all on.
    const std::string again = File(std::string("again-") + extension + ".jpg");
    EXPECT_EQ(Filter("", out, again), "24x40");
    EXPECT_EQ(Carried(again), carried);
    EXPECT_EQ(Profile(again), profile);

    const std::string stripped = File(std::string("stripped.") + extension);
    ASSERT_EQ(Filter("--strip", File("photo.jpg"), stripped), "24x40");
    EXPECT_EQ(Carried(stripped), "");
    EXPECT_EQ(Profile(stripped), "");
  }
  // BMP holds none of it, and an image of another size takes none.
  EXPECT_EQ(Filter("", File("photo.jpg"), File("filtered.bmp")), "24x40");
  EXPECT_EQ(Carried(File("filtered.bmp")), "");
  const std::string other = File("other.jpg");
  EXPECT_EQ(CommandOutput(std::string(OMBRIX_RUN) + " -e 'DEVCON a, b' -e 'a = LoadImage(ClArg[1])' "
                          "-e 'b = CreateImage(a.Width + 1, a.Height, 24)' -e 'SaveImage(b, ClArg[2])' " +
                          Quoted(File("photo.jpg")) + " " + Quoted(other)),
            "");
  EXPECT_EQ(Carried(other), "");
  EXPECT_EQ(Profile(other), "");
}

// A batch hands the options on to every run of it.
TEST_F(PhotoTest, BatchRunsTakeThePhotoOptions) {
  const std::string folder = File("batch");
  for (const auto& [options, size, profile] :
       {std::tuple<const char*, const char*, bool>{"", "24x40", true}, {"--keep-orientation --strip", "40x24", false}}) {
    SCOPED_TRACE(options);
    ASSERT_TRUE(Succeeds(std::string(OMBRIX_RUN) + " --batch " + options + " -o " + Quoted(folder) + " " +
                         File("filter.bas") + " " + Quoted(File("photo.jpg"))));
    EXPECT_EQ(CommandOutput("identify -format %wx%h " + Quoted(folder + "/photo.jpg")), size);
    EXPECT_EQ(Profile(folder + "/photo.jpg").empty(), !profile);
  }
}

// HEIF holds its orientation in the container, which libheif applies: the
// EXIF Orientation that heif-enc copies from a JPEG is not looked at, as
// ImageMagick does not either. Profile, EXIF and XMP come along.
TEST_F(PhotoTest, HeifAndAvifPhotosCarryTheirMetadataAndKeepTheirContainersOrientation) {
  if (!Succeeds("command -v heif-enc")) GTEST_SKIP() << "heif-enc is not installed";
  const std::string carried = Carried(File("photo.jpg"), false);
  for (const char* made : {"heif-enc -q 90 -o", "heif-enc -A -q 90 -o"}) {
    SCOPED_TRACE(made);
    const bool avif = std::string(made).find(" -A ") != std::string::npos;
    const std::string photo = File(avif ? "photo.avif" : "photo.heic");
    ASSERT_TRUE(Succeeds(std::string(made) + " " + Quoted(photo) + " " + Quoted(File("photo.jpg"))));
    const std::string out = photo + ".jpg";
    EXPECT_EQ(Filter("", photo, out), "40x24");
    EXPECT_EQ(Filter("--keep-orientation", photo, File("stored.png")), "40x24");
    const std::string reference = photo + ".magick.png";
    ASSERT_TRUE(Succeeds("convert " + Quoted(photo) + " -auto-orient " + Quoted(reference)));
    EXPECT_EQ(CommandOutput("identify -format %wx%h " + Quoted(reference)), "40x24");
    EXPECT_EQ(Profile(out), FileBytes(File("profile.icc")));
    EXPECT_EQ(Carried(out), carried);
    EXPECT_EQ(CommandOutput("exiftool -s3 -n -IFD0:Orientation " + Quoted(out)), "1");
  }
}

}  // namespace
}  // namespace ombrix
