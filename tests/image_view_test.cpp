// Large BMP files loaded as views of the file's own pages: the block holds
// byte for byte what reading the file gives, and stays so when another
// program rewrites or shortens the file while the image lives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "image/bmp_reader.h"
#include "image/dib_layout.h"
#include "image_test_support.h"
#include "io/input_file.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::BmpSpec;
using test::Bytes;
using test::MakeBmp;

// Large enough (a block of 2 MB or more) to be viewed rather than read.
BmpSpec LargeSpec(uint16_t bitCount, int width, int height) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitCount = bitCount;
  if (bitCount == 8)
    for (uint32_t i = 0; i < 256; ++i) spec.palette.push_back(test::Rgb(i, 255 - i, i / 2));
  spec.rows = test::PackRows(width, height, bitCount, [](int x, int y) {
    return static_cast<uint32_t>(x * 7 + y * 13) * 0x010305u;
  });
  return spec;
}

// Whether `address` lies in a mapping of the file `path`.
bool MapsFile(const void* address, const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  for (std::string line; std::getline(maps, line);) {
    uintptr_t start, end;
    char dash;
    std::istringstream fields(line);
    fields >> std::hex >> start >> dash >> end;
    if (at >= start && at < end) return line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
  }
  return false;
}

class ViewTest : public ::testing::Test {
 protected:
  std::string Write(const Bytes& bytes) { return dir_.Write("large.bmp", std::string(bytes.begin(), bytes.end())); }

  // The file loaded from disk, as LOADIMAGE does.
  static ImageRecord Load(const std::string& path) {
    InputFile file({});
    EXPECT_TRUE(file.Open(path));
    const ImageReadResult result = ReadBmpFile(file);
    EXPECT_EQ(result.status, ImageReadStatus::kLoaded) << result.reason;
    ImageRecord image{};
    if (result.block) AttachBlock(image, result.block);
    return image;
  }

  // What reading the same bytes gives.
  static Bytes ReadBlock(const Bytes& file) {
    const ImageReadResult result = ReadBmpFile(file.data(), file.size());
    EXPECT_EQ(result.status, ImageReadStatus::kLoaded);
    Bytes block(result.block->bytes, result.block->bytes + result.block->size);
    ImageRecord image{};
    AttachBlock(image, result.block);
    ReleaseImage(image);
    return block;
  }

  static void ExpectBlock(const ImageRecord& image, const Bytes& expected) {
    ASSERT_TRUE(image.memory);
    ASSERT_EQ(image.memory->size, expected.size());
    EXPECT_EQ(std::memcmp(image.memory->bytes, expected.data(), expected.size()), 0);
  }

  test::TempDir dir_;
};

TEST_F(ViewTest, AViewHoldsWhatReadingGives) {
  struct Case {
    const char* what;
    BmpSpec spec;
    size_t extraBytes;  // after the rows
    size_t cutBytes;    // off the end of the file
  };
  BmpSpec gap = LargeSpec(8, 2048, 1100);
  gap.rowsOffset = 14 + 40 + 1024 + 5001;  // rows neither where the table ends nor on a page boundary
  BmpSpec shortTable = LargeSpec(8, 2048, 1100);
  shortTable.palette.resize(16);
  shortTable.clrUsed = 16;
  const Case cases[] = {
      {"24 bits", LargeSpec(24, 1024, 700), 0, 0},
      {"8 bits with a full table", LargeSpec(8, 2048, 1100), 0, 0},
      {"rows after a gap", gap, 0, 0},
      {"a short table", shortTable, 0, 0},
      {"bytes after the rows", LargeSpec(24, 1024, 700), 3000, 0},
      {"rows cut short", LargeSpec(24, 1024, 700), 0, 1024 * 3 * 300 + 17},
  };
  for (const Case& c : cases) {
    Bytes file = MakeBmp(c.spec);
    file.resize(file.size() + c.extraBytes, 0xAB);
    file.resize(file.size() - c.cutBytes);
    const std::string path = Write(file);
    ImageRecord image = Load(path);
    EXPECT_TRUE(MapsFile(image.bits, path)) << c.what;
    ExpectBlock(image, ReadBlock(file));
    ReleaseImage(image);
  }
}

TEST_F(ViewTest, AFileRewrittenOrShortenedElsewhereLeavesTheImageAsLoaded) {
  const Bytes file = MakeBmp(LargeSpec(24, 1024, 700));
  const Bytes expected = ReadBlock(file);
  for (const bool shorten : {false, true}) {
    const std::string path = Write(file);
    ImageRecord image = Load(path);
    ASSERT_TRUE(MapsFile(image.bits, path));
    image.bits[5] ^= 0xFF;  // a page of its own already
    const pid_t writer = fork();
    if (writer == 0) {
      const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
      const std::string other(shorten ? 100 : file.size(), 'x');
      _exit(fd >= 0 && write(fd, other.data(), other.size()) == static_cast<ssize_t>(other.size()) ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(MapsFile(image.bits, path));
    image.bits[5] ^= 0xFF;
    ExpectBlock(image, expected);
    ReleaseImage(image);
  }
}

TEST_F(ViewTest, AFileOpenForWritingIsRead) {
  const Bytes file = MakeBmp(LargeSpec(24, 1024, 700));
  const std::string path = Write(file);
  const int writer = open(path.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ImageRecord image = Load(path);
  EXPECT_FALSE(MapsFile(image.bits, path));
  ExpectBlock(image, ReadBlock(file));
  ReleaseImage(image);
  close(writer);
}

TEST_F(ViewTest, AReleasedViewLetsTheFileGo) {
  const std::string path = Write(MakeBmp(LargeSpec(24, 1024, 700)));
  ImageRecord image = Load(path);
  uint8_t* bits = image.bits;
  ASSERT_TRUE(MapsFile(bits, path));
  ReleaseImage(image);
  EXPECT_FALSE(MapsFile(bits, path));
  // No lease is left to break: opening for writing does not wait.
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_GE(fd, 0);
  close(fd);
}

}  // namespace
}  // namespace ombrix
