// Images at the size limit, and files that are no plain readable or writable
// file: every case reports its error, blocks nothing and keeps what was there.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "image/create_image.h"
#include "image_test_support.h"
#include "fault_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Bytes;
using test::Script;

// Header, largest colour table and spare bytes of every new image.
constexpr uint64_t kNewImageExtraBytes = 40 + 1024 + 2048;

TEST(CreateImageLimitTest, TheLargestBlockIsMadeOneMorePixelIsRefused) {
  // One 8-bit row: its stride is the width rounded up to 4 bytes.
  const int32_t widest = static_cast<int32_t>((kMaxImageBlockSize - kNewImageExtraBytes) / 4 * 4);
  ImageRecord largest{};
  ASSERT_EQ(MakeNewImage(widest, 1, 8, largest), NewImageStatus::kMade);
  EXPECT_EQ(largest.stride, widest);
  EXPECT_EQ(largest.palette[255 * 4], 255);
  largest.bits[widest - 1] = 7;
  ReleaseImage(largest);
  EXPECT_EQ(largest.memory, nullptr);

  ImageRecord over{};
  EXPECT_EQ(MakeNewImage(widest + 1, 1, 8, over), NewImageStatus::kNoMemory);
  EXPECT_EQ(over.memory, nullptr);
  EXPECT_EQ(over.header, nullptr);
}

TEST(CreateImageLimitTest, AScriptGetsTheLargestImageAndAnErrorOneRowMore) {
  // 65536 x 32767 bytes and the extra bytes stay below 2^31; one row more does not.
  const auto made = test::Run(Script({"DEVCON a", "a = CreateImage(65536, 32767, 8)",
                                      "SetPixelVal(a, 65535, 32766, 9)",
                                      "DspMes(a.Width, \" \", a.Height, \" \", GetPixelVal(a, 65535, 32766))"}));
  EXPECT_EQ(made.message, "End");
  EXPECT_EQ(made.messages, std::vector<std::string>{"65536 32767 9"});
  const auto refused = test::Run(Script({"DEVCON a", "a = CreateImage(2, 2, 8)", "a = CreateImage(65536, 32768, 8)"}));
  EXPECT_EQ(refused.message, "Error: Not enought memory to create image");
}

// An eight-bit 5 x 3 image of grey levels 0 to 14.
Bytes SmallBmp() {
  test::BmpSpec spec;
  spec.width = 5;
  spec.height = 3;
  for (uint32_t i = 0; i < 256; ++i) spec.palette.push_back(test::Rgb(i, i, i));
  spec.rows = test::PackRows(5, 3, 8, [](int x, int y) { return static_cast<uint32_t>(y * 5 + x); });
  return test::MakeBmp(spec);
}

class FaultFileTest : public ::testing::Test {
 protected:
  // What the run of a script that loads `name` and shows its size ends with.
  static test::RunResult LoadAndShow(const std::string& name) {
    return test::Run(Script({"DEVCON a", "a = LoadImage(\"" + name + "\")", "DspMes(a.Width, \"x\", a.Height)"}));
  }
  static std::string LoadError(const std::string& name) { return "Error: Loading image '" + name + "'"; }
  static std::string WriteError(const std::string& name) { return "Error: Writing image '" + name + "'"; }
  // A run that saves a new 100 x 100 24-bit image (30054 bytes) as `name`.
  static test::RunResult SaveNew(const std::string& name) {
    return test::Run(Script({"DEVCON a", "a = CreateImage(100, 100, 24)", "SaveImage(a, \"" + name + "\")"}));
  }
  std::vector<std::string> Entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchFolder folder;
  const Bytes old = {'o', 'l', 'd'};
};

TEST_F(FaultFileTest, WhatIsNoPlainFileIsNotLoaded) {
  std::filesystem::create_directory(folder / "dir.bmp");
  for (const std::string& name : {folder / "dir.bmp", std::string("/dev/null"), std::string("/proc/self/status")}) {
    const auto run = LoadAndShow(name);
    EXPECT_EQ(run.message, LoadError(name));
    EXPECT_TRUE(run.messages.empty());
  }
}

// A FIFO that no program writes is empty at once; one that a program writes
// is read to its end.
TEST_F(FaultFileTest, AFifoDoesNotBlockTheLoad) {
  const std::string fifo = folder / "fifo.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const test::ChildReport unwritten =
      test::RunInChild([&] { return test::Mismatch("message", LoadAndShow(fifo).message, LoadError(fifo)); }, false, 10);
  EXPECT_EQ(unwritten.failure, "");

  const test::ChildReport written = test::RunInChild(
      [&] {
        // Open for writing before the load, so that it finds a writer; the
        // rest of the file comes while it reads.
        const int fd = ::open(fifo.c_str(), O_RDWR);
        const Bytes file = SmallBmp();
        const ssize_t first = ::write(fd, file.data(), 30);
        std::thread writer([&] {
          ::usleep(20000);
          const ssize_t rest = ::write(fd, file.data() + 30, file.size() - 30);
          (void)rest;
          ::close(fd);
        });
        const auto run = LoadAndShow(fifo);
        writer.join();
        (void)first;
        return test::Mismatch("message", run.message, "End") +
               test::Mismatch("shown", run.messages.empty() ? "" : run.messages[0], "5x3");
      },
      false, 10);
  EXPECT_EQ(written.failure, "");
}

TEST_F(FaultFileTest, AFileThatChangesSizeWhileReadLoadsWholeOrNotAtAll) {
  const std::string name = folder / "moving.bmp";
  const Bytes file = SmallBmp();
  test::WriteFileBytes(name, file);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (size_t cut = 0; !done; cut = (cut + 7) % file.size()) {
      ::truncate(name.c_str(), static_cast<off_t>(cut));
      const int fd = ::open(name.c_str(), O_WRONLY);
      const ssize_t ignored = ::pwrite(fd, file.data(), file.size(), 0);
      (void)ignored;
      ::close(fd);
    }
  });
  for (int i = 0; i < 300; ++i) {
    const auto run = LoadAndShow(name);
    if (run.message == "End") {
      EXPECT_EQ(run.messages, std::vector<std::string>{"5x3"});
    } else {
      EXPECT_EQ(run.message, LoadError(name));
    }
  }
  done = true;
  changer.join();
}

TEST_F(FaultFileTest, AFileWithoutReadPermissionIsNotLoaded) {
  test::LendToNormalUser(folder.path());
  const std::string name = folder / "secret.bmp";
  const test::ChildReport report = test::RunInChild(
      [&] {
        test::WriteFileBytes(name, SmallBmp());
        ::chmod(name.c_str(), 0200);
        const auto run = LoadAndShow(name);
        return test::Mismatch("message", run.message, LoadError(name));
      },
      true);
  if (report.skipped) GTEST_SKIP() << report.failure;
  EXPECT_EQ(report.failure, "");
}

TEST_F(FaultFileTest, SavingIntoAMissingFolderCreatesNothing) {
  const std::string name = folder / "missing/deeper/x.bmp";
  EXPECT_EQ(SaveNew(name).message, WriteError(name));
  EXPECT_TRUE(Entries(folder.path()).empty());
}

TEST_F(FaultFileTest, AReadOnlyFileIsKeptByteForByte) {
  test::LendToNormalUser(folder.path());
  const std::string name = folder / "ro.bmp";
  const test::ChildReport report = test::RunInChild(
      [&] {
        test::WriteFileBytes(name, old);
        ::chmod(name.c_str(), 0444);
        const std::string message = SaveNew(name).message;
        const Bytes kept = test::ReadFileBytes(name);
        return test::Mismatch("message", message, WriteError(name)) +
               test::Mismatch("file", std::string(kept.begin(), kept.end()), "old");
      },
      true);
  if (report.skipped) GTEST_SKIP() << report.failure;
  EXPECT_EQ(report.failure, "");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"ro.bmp"});
}

// A small tmpfs, mounted where only the child sees it, filled up to leave
// less room than the image needs.
TEST_F(FaultFileTest, AFullDiskKeepsTheOldFile) {
  const std::string disk = folder / "disk";
  std::filesystem::create_directory(disk);
  const std::string name = disk + "/x.bmp";
  const test::ChildReport report = test::RunInChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("ombrix-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
      return "skip";
    test::WriteFileBytes(name, old);
    const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::vector<char> block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::ftruncate(filler, ::lseek(filler, 0, SEEK_CUR) - 8192);  // two pages free, the image needs eight
    ::close(filler);
    const std::vector<std::string> entries = Entries(disk);
    const std::string message = SaveNew(name).message;
    const Bytes kept = test::ReadFileBytes(name);
    std::string failure = test::Mismatch("message", message, WriteError(name)) +
                          test::Mismatch("file", std::string(kept.begin(), kept.end()), "old");
    if (Entries(disk) != entries) failure += "a file was left behind\n";
    return failure;
  });
  if (report.failure == "skip") GTEST_SKIP() << "no private tmpfs can be mounted here; a file-size limit stands in for a full disk in SaveFileTest";
  EXPECT_EQ(report.failure, "");
}

}  // namespace
}  // namespace ombrix
