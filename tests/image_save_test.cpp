// SAVEIMAGE: the bytes of the file, round trips, and saves that fail without
// touching what was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image/create_image.h"
#include "image/failure_reason.h"
#include "image/image_formats.h"
#include "io/atomic_file.h"
#include "image/pixel_access.h"
#include "fault_support.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Bytes;
using test::Rgb;
using test::Script;

// Owns an ImageRecord for one test: MakeNewImage fills it and ReleaseImage frees it. Copying is
// deleted because two copies would release the same image twice. File() gives the bytes a save
// would write, and none when the image cannot be saved.
class SavedImage {
 public:
  SavedImage(int32_t width, int32_t height, int32_t bitCount) { MakeNewImage(width, height, bitCount, image); }
  ~SavedImage() { ReleaseImage(image); }
  SavedImage(const SavedImage&) = delete;
  SavedImage& operator=(const SavedImage&) = delete;
  Bytes File() const { return test::SavedBytes(image); }

  ImageRecord image{};
};

// The low `size` bytes of `value`, lowest byte first, as BMP stores its numbers: Le(70, 4) is 70,
// 0, 0, 0.
Bytes Le(uint32_t value, int size) {
  Bytes bytes;
  test::PutLe(bytes, 0, value, size);
  return bytes;
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The 40 bytes of a BMP info header, field by field. One resolution serves both axes; compression,
// image size and the number of colours used are 0.
Bytes InfoHeader(int32_t width, int32_t height, uint16_t bitCount, int32_t pelsPerMeter = 0,
                 uint32_t clrImportant = 0) {
  return Join({Le(40, 4), Le(width, 4), Le(height, 4), Le(1, 2), Le(bitCount, 2), Le(0, 4), Le(0, 4),
               Le(pelsPerMeter, 4), Le(pelsPerMeter, 4), Le(0, 4), Le(clrImportant, 4)});
}

// The rows start at 14 + 40 + 2 * 4 = 62, and two rows padded to 4 bytes make 70. The bottom row
// comes first: pixel (2, 1) is bit 0x80 >> 2 = 0x20, then (0, 0) is 0x80.
TEST(SaveLayoutTest, OneBitFileIsExact) {
  SavedImage saved(3, 2, 1);
  WritePixelValue(saved.image, 0, 0, 1);
  WritePixelValue(saved.image, 2, 1, 1);
  const Bytes expected = Join({{'B', 'M'}, Le(70, 4), Le(0, 4), Le(62, 4), InfoHeader(3, 2, 1),
                               {0, 0, 0, 0, 255, 255, 255, 0}, {0x20, 0, 0, 0}, {0x80, 0, 0, 0}});
  EXPECT_EQ(saved.File(), expected);
}

// Pixels are stored blue, green, red, bottom row first, and each 6-byte row is padded to 8, so the
// file has 54 + 16 = 70 bytes. Pixel (1, 1) is never written and stays black. The resolution and
// biClrImportant set in the record must reach the file unchanged.
TEST(SaveLayoutTest, TrueColourFileIsExact) {
  SavedImage saved(2, 2, 24);
  WritePixelValue(saved.image, 0, 0, Rgb(1, 2, 3));
  WritePixelValue(saved.image, 1, 0, Rgb(4, 5, 6));
  WritePixelValue(saved.image, 0, 1, Rgb(7, 8, 9));
  HeaderOf(saved.image)->biXPelsPerMeter = HeaderOf(saved.image)->biYPelsPerMeter = 2834;
  HeaderOf(saved.image)->biClrImportant = 3;
  const Bytes expected = Join({{'B', 'M'}, Le(70, 4), Le(0, 4), Le(54, 4), InfoHeader(2, 2, 24, 2834, 3),
                               {9, 8, 7, 0, 0, 0, 0, 0}, {3, 2, 1, 6, 5, 4, 0, 0}});
  EXPECT_EQ(saved.File(), expected);
}

// Up to 8 bits a full table of 4-byte entries follows the headers, however few pixels there are: 1
// x 1 at 4 bits is 54 + 16 * 4 + 4 = 122. At 24 bits there is none: 9 pixels take 27 bytes, padded
// to 28, and two rows make 56.
TEST(SaveLayoutTest, SizesFollowTheBitCountAlone) {
  const struct { int32_t width, height, bitCount; uint32_t fileSize, rowsOffset; } cases[] = {
      {3, 2, 1, 70, 62}, {3, 2, 8, 1086, 1078}, {10, 10, 24, 374, 54}, {1, 1, 4, 122, 118}, {5, 3, 4, 130, 118}, {9, 2, 24, 54 + 56, 54},
  };
  for (const auto& c : cases) {
    SavedImage saved(c.width, c.height, c.bitCount);
    const Bytes file = saved.File();
    EXPECT_EQ(file.size(), c.fileSize) << c.width << "x" << c.height << "x" << c.bitCount;
    EXPECT_EQ(test::GetLe(file, 2, 4), c.fileSize);
    EXPECT_EQ(test::GetLe(file, 10, 4), c.rowsOffset);
  }
}

// A 16-bit image can be created, so the script fails only at SaveImage, and no empty file may be
// left behind.
TEST(SaveLayoutTest, AnImageWithoutPixelDataIsNotSaved) {
  SavedImage saved(2, 2, 16);
  EXPECT_TRUE(saved.File().empty());
  const test::ScratchFolder folder;
  const auto run = test::Run(Script({"DEVCON a", "a = CreateImage(2, 2, 16)", "SaveImage(a, \"" + folder / "x.bmp" + "\")"}));
  EXPECT_EQ(run.message, "Error: Writing image '" + folder / "x.bmp" + "'");
  EXPECT_FALSE(std::filesystem::exists(folder / "x.bmp"));
}

TEST(SaveRoundTripTest, LoadingASavedImageGivesItBackAtEveryBitCount) {
  for (int bitCount : {1, 4, 8, 24}) {
    SCOPED_TRACE(bitCount);
    // A width of 13 needs row padding at each of the four bit counts: 2, 7, 13 and 39 bytes become
    // 4, 8, 16 and 40.
    SavedImage saved(13, 7, bitCount);
    for (uint32_t y = 0; y < 7; ++y)
      for (uint32_t x = 0; x < 13; ++x) WritePixelValue(saved.image, x, y, x * 7919 + y * 104729);
    // Entry 1 exists in each table, even the two-entry one, and a changed colour shows that the
    // table is read from the file and not made anew.
    if (bitCount <= 8) WriteTableEntry(saved.image, 1, Rgb(10, 20, 30));
    HeaderOf(saved.image)->biXPelsPerMeter = HeaderOf(saved.image)->biYPelsPerMeter = 3937;
    HeaderOf(saved.image)->biClrImportant = 2;
    const Bytes file = saved.File();
    test::LoadedImage loaded(file);
    ASSERT_TRUE(loaded.Loaded());
    BitmapInfoHeader expected = *HeaderOf(saved.image);
    expected.biClrImportant = 0;
    EXPECT_EQ(std::memcmp(&loaded.Header(), &expected, sizeof expected), 0);
    EXPECT_EQ(loaded.image.paletteCount, saved.image.paletteCount);
    EXPECT_EQ(loaded.image.stride, saved.image.stride);
    // The table ends where the pixel rows begin, so `bits` serves as its end here.
    EXPECT_EQ(Bytes(loaded.image.palette, loaded.image.bits), Bytes(saved.image.palette, saved.image.bits));
    const size_t rowBytes = static_cast<size_t>(saved.image.stride) * 7;
    EXPECT_EQ(Bytes(loaded.image.bits, loaded.image.bits + rowBytes), Bytes(saved.image.bits, saved.image.bits + rowBytes));
    Bytes again = test::SavedBytes(loaded.image);
    // The file header takes 14 bytes and the field lies 36 bytes into the info header, so the 2
    // goes back in at byte 50.
    test::PutLe(again, 14 + 36, 2, 4);  // biClrImportant, the one field a load clears
    EXPECT_EQ(again, file);
  }
}

// Each test gets a fixture, and so a scratch folder, of its own. Comparing Entries() with the
// exact names expected also catches temporary files that a save leaves behind.
class SaveFileTest : public ::testing::Test {
 protected:
  // Runs a script that saves a new 10 x 10 24-bit image (374 bytes) as `name`.
  test::RunResult SaveNew(const std::string& name) {
    // The name is pasted between double quotes as it is, so it must not contain one.
    return test::Run(Script({"DEVCON a", "a = CreateImage(10, 10, 24)", "SaveImage(a, \"" + name + "\")"}));
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchFolder folder;
  const Bytes old = {'o', 'l', 'd'};
};

TEST_F(SaveFileTest, ANewFileGetsTheUsualPermissions) {
  EXPECT_EQ(SaveNew(folder / "new.bmp").message, "End");
  EXPECT_EQ(test::ReadFileBytes(folder / "new.bmp").size(), 374u);
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the new
  // file must have 0644.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat((folder / "new.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(Entries(), std::vector<std::string>{"new.bmp"});
}

TEST_F(SaveFileTest, AnExistingFileIsReplacedAndKeepsItsPermissions) {
  test::WriteFileBytes(folder / "x.bmp", old);
  // 0640 differs from the 0644 a new file gets under the common mask of 022, so it shows that the
  // old mode was carried over.
  chmod((folder / "x.bmp").c_str(), 0640);
  EXPECT_EQ(SaveNew(folder / "x.bmp").message, "End");
  EXPECT_EQ(test::ReadFileBytes(folder / "x.bmp").size(), 374u);
  struct stat info;
  ASSERT_EQ(stat((folder / "x.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"x.bmp"});
}

// Renaming a finished file onto the link's own name would replace the link and leave real.bmp old,
// hence both checks.
TEST_F(SaveFileTest, ALinkStaysALinkToTheNewContents) {
  test::WriteFileBytes(folder / "real.bmp", old);
  std::filesystem::create_symlink(folder / "real.bmp", folder / "link.bmp");
  EXPECT_EQ(SaveNew(folder / "link.bmp").message, "End");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bmp"));
  EXPECT_EQ(test::ReadFileBytes(folder / "real.bmp").size(), 374u);
}

// On POSIX systems a backslash is an ordinary character in a file name, so the save has to turn it
// into a separator itself.
TEST_F(SaveFileTest, BackslashesSeparateFolders) {
  std::filesystem::create_directory(folder / "sub");
  EXPECT_EQ(SaveNew(folder.path() + "\\sub\\out.bmp").message, "End");
  EXPECT_EQ(test::ReadFileBytes(folder / "sub/out.bmp").size(), 374u);
}

TEST_F(SaveFileTest, UnwritablePlacesReportTheError) {
  std::filesystem::create_directory(folder / "dir");
  // A name that is a folder, one whose parent does not exist, and an empty one. The missing parent
  // must not be created either.
  for (const std::string& name : {folder / "dir", folder / "missing/x.bmp", std::string()}) {
    EXPECT_EQ(SaveNew(name).message, "Error: Writing image '" + name + "'");
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "dir"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"dir"});
}

// A name whose extension says an image format no writer takes is refused
// with the reason; no extension, or any other, still writes BMP.
TEST_F(SaveFileTest, NamesOfImageFormatsNotWrittenAreRefused) {
  for (const char* name : {"o.avif", "o.HEIC", "o.heif", "o.jxl", "o.ico", "o.tga"}) {
    const std::string message = SaveNew(folder / name).message;
    EXPECT_EQ(message, "Error: Writing image '" + (folder / name) + "'");
    // rfind with position 0 matches only at the start, so this is a prefix test. The reason is
    // looked up by the text of the error message.
    EXPECT_EQ(FailureReasonFor(message).rfind("Ombrix does not write ", 0), 0u) << FailureReasonFor(message);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{});
  std::filesystem::create_directory(folder / "v1.2");
  // In "v1.2/o" the dot belongs to the folder, so ".2/o" must not be taken for an extension.
  for (const char* name : {"o.xyz", "noext", "v1.2/o", "o.bmp"}) {
    EXPECT_EQ(SaveNew(folder / name).message, "End") << name;
    EXPECT_EQ(test::ReadFileBytes(folder / name).size(), 374u) << name;
  }
  // The formats written are never in the way, whatever the list of others says.
  for (const char* name : {"a.gif", "a.PNG", "a.jpeg", "a.tif", "a.webp"}) EXPECT_EQ(UnwrittenFormatReason(name), "");
}

// Root may write read-only files: the save runs as an ordinary user.
TEST_F(SaveFileTest, AReadOnlyFileIsNotReplaced) {
  // The folder must be writable for that user. Replacing a file by renaming needs write permission
  // on the folder only, so the save has to respect the file's own mode.
  test::LendToNormalUser(folder.path());
  const std::string name = folder / "ro.bmp";
  const test::ChildReport report = test::RunInChild(
      [&] {
        test::WriteFileBytes(name, old);
        chmod(name.c_str(), 0444);
        const std::string message = SaveNew(name).message;
        const Bytes kept = test::ReadFileBytes(name);
        // Expectations that fail in a child process would not reach the parent, so the differences
        // go back as text, empty when both match.
        return test::Mismatch("message", message, "Error: Writing image '" + name + "'") +
               test::Mismatch("file", std::string(kept.begin(), kept.end()), "old");
      },
      true);
  // When the child could not run as asked, `failure` holds the reason for skipping, so this comes
  // before the check below.
  if (report.skipped) GTEST_SKIP() << report.failure;
  EXPECT_EQ(report.failure, "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"ro.bmp"});
}

TEST_F(SaveFileTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
  test::WriteFileBytes(folder / "x.bmp", old);
  // A file-size limit makes the write fail after 100 bytes, as a full disk would.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, since an ordinary user could not raise the hard one again.
  limited.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto run = SaveNew(folder / "x.bmp");
  // Limit and handler are restored before the checks, so that a failed check cannot leave them in
  // force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(run.message, "Error: Writing image '" + folder / "x.bmp" + "'");
  EXPECT_EQ(test::ReadFileBytes(folder / "x.bmp"), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"x.bmp"});
}

TEST_F(SaveFileTest, TheAtomicWriterWritesEveryPartInOrder) {
  Bytes big(20000);
  // The bytes repeat only every 256, so data shifted by a few bytes would not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
  const uint8_t head[] = {1, 2, 3};
  std::string reason;
  // The null part of length 0 in the middle must add nothing and not end the writing early.
  ASSERT_EQ(WriteFileAtomically(folder / "parts", {{head, sizeof head}, {nullptr, 0}, {big.data(), big.size()}}, reason),
            WriteStatus::kWritten);
  Bytes expected(head, head + sizeof head);
  expected.insert(expected.end(), big.begin(), big.end());
  EXPECT_EQ(test::ReadFileBytes(folder / "parts"), expected);
}

// The odd capitals show that the name is recognised in any case; as a plain name without extension
// it would be written as a BMP file.
TEST(SaveClipboardTest, TheConsoleHasNoClipboard) {
  const auto run = test::Run(Script({"DEVCON a", "a = CreateImage(2, 2, 8)", "SaveImage(a, \"clipBoard\")"}));
  EXPECT_EQ(run.message, "Error: Writing image 'clipBoard'");
}

}  // namespace
}  // namespace ombrix
