// Loads that read only what the image needs, loads and saves that stop when
// asked, and saves that leave no stray file and keep the file's identity.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fault_support.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"
#include "image/tiff_codec.h"
#include "image/webp_codec.h"
#include "image/create_image.h"
#include "image/decoded_image.h"
#include "image_test_support.h"
#include "io/atomic_file.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Bytes;
using test::Script;
using Clock = std::chrono::steady_clock;

std::string LoadError(const std::string& name) { return "Error: Loading image '" + name + "'"; }
std::string WriteError(const std::string& name) { return "Error: Writing image '" + name + "'"; }

test::RunResult LoadAndShow(const std::string& name) {
  return test::Run(Script({"DEVCON a", "a = LoadImage(\"" + name + "\")", "DspMes(a.Width, \"x\", a.Height)"}));
}

test::RunResult SaveNew(const std::string& name) {
  return test::Run(Script({"DEVCON a", "a = CreateImage(20, 10, 24)", "SaveImage(a, ClArg[1])"}), {"save.bas", name});
}

// A 96 x 64 24-bit file.
Bytes SmallBmp() {
  test::BmpSpec spec;
  spec.width = 96;
  spec.height = 64;
  spec.bitCount = 24;
  spec.rows = test::PackRows(96, 64, 24, [](int x, int y) { return static_cast<uint32_t>(x * 3 + y); });
  return test::MakeBmp(spec);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ReliabilityTest : public ::testing::Test {
 protected:
  test::ScratchFolder folder;
};

// Only the header and the rows are read: the rest of a 5 GB file is not.
TEST_F(ReliabilityTest, ALoadReadsOnlyWhatTheImageNeeds) {
  const std::string name = folder / "sparse.bmp";
  test::WriteFileBytes(name, SmallBmp());
  ASSERT_EQ(::truncate(name.c_str(), off_t{5} << 30), 0);
  const test::ChildReport report = test::RunInChild([&] {
    const long before = test::PeakResidentKib();
    const auto run = LoadAndShow(name);
    const long grown = test::PeakResidentKib() - before;
    return test::Mismatch("message", run.message, "End") +
           test::Mismatch("shown", run.messages.empty() ? "" : run.messages[0], "96x64") +
           (grown > 64 * 1024 ? "grew by " + std::to_string(grown) + " KiB\n" : "");
  });
  EXPECT_EQ(report.failure, "");
}

// Streams that never end are refused at their header, without reading on.
TEST_F(ReliabilityTest, NeverEndingStreamsAreRefusedAtOnce) {
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    const test::ChildReport report = test::RunInChild(
        [&] {
          const long before = test::PeakResidentKib();
          const auto started = Clock::now();
          const auto run = LoadAndShow(device);
          const long grown = test::PeakResidentKib() - before;
          const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
          return test::Mismatch("message", run.message, LoadError(device)) +
                 (grown > 64 * 1024 ? "grew by " + std::to_string(grown) + " KiB\n" : "") +
                 (took > 2000 ? "took " + std::to_string(took) + " ms\n" : "");
        },
        false, 20);
    EXPECT_EQ(report.failure, "") << device;
  }
}

// Run-length rows read from a stream whose header claims 40000 x 40000
// pixels: the load takes the memory of the data that is there.
TEST_F(ReliabilityTest, RunLengthRowsOfAStreamTakeOnlyWhatIsThere) {
  test::BmpSpec spec;
  spec.width = spec.height = 40000;
  spec.compression = 1;  // 8-bit run-length rows: one run, then the data ends
  spec.palette.assign(256, 0);
  spec.rows = {4, 1};
  const Bytes bmp = test::MakeBmp(spec);
  const test::ChildReport report = test::RunInChild(
      [&] {
        // The pipe holds the bytes and has no writer left: a stream that ends.
        int ends[2];
        if (::pipe(ends) != 0 || ::write(ends[1], bmp.data(), bmp.size()) != static_cast<ssize_t>(bmp.size()))
          return std::string("no pipe");
        ::close(ends[1]);
        const long before = test::PeakResidentKib();
        const auto run = LoadAndShow("/proc/self/fd/" + std::to_string(ends[0]));
        const long grown = test::PeakResidentKib() - before;
        // The sanitizer's shadow of the 1.6 GB block is an eighth of it.
        const long limit = 64 * 1024 + (test::kSanitized ? 40000L * 40000 / 8 / 1024 : 0);
        return test::Mismatch("shown", run.messages.empty() ? "" : run.messages[0], "40000x40000") +
               (grown > limit ? "grew by " + std::to_string(grown) + " KiB\n" : "");
      },
      false, 20);
  EXPECT_EQ(report.failure, "");
}

// A file of `side` x `side` 24-bit noise, as `write` codes it.
Bytes NoiseFile(bool (*write)(const ImageRecord&, int, EncodedFile&), int side) {
  ImageRecord image{};
  if (MakeNewImage(side, side, 24, image) != NewImageStatus::kMade) return {};
  uint32_t noise = 12345;
  for (size_t i = 0; i < static_cast<size_t>(image.stride) * side; ++i)
    image.bits[i] = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 24);
  EncodedFile file;
  const bool written = write(image, kNoQuality, file);
  ReleaseImage(image);
  return written ? file.Joined() : Bytes{};
}

// How much a load of `bytes` grows the peak memory by, from a file or
// through a pipe that a thread fills as it is read; in a child of its own.
long LoadGrowthKib(const Bytes& bytes, const std::string& file, bool piped) {
  long grown = -1;
  int report[2];
  if (::pipe(report) != 0) return -1;
  const test::ChildReport child = test::RunInChild(
      [&] {
        int ends[2];
        if (piped && ::pipe(ends) != 0) return std::string("no pipe");
        std::thread writer;
        if (piped) writer = std::thread([&] {
          for (size_t at = 0; at < bytes.size();) {
            const ssize_t wrote = ::write(ends[1], bytes.data() + at, bytes.size() - at);
            if (wrote <= 0) break;
            at += static_cast<size_t>(wrote);
          }
          ::close(ends[1]);
        });
        const long before = test::PeakResidentKib();
        const auto run = LoadAndShow(piped ? "/proc/self/fd/" + std::to_string(ends[0]) : file);
        const long kib = test::PeakResidentKib() - before;
        if (piped) writer.join();
        if (::write(report[1], &kib, sizeof kib) != sizeof kib) return std::string("no report");
        return run.message == "End" ? std::string() : run.message;
      },
      false, 60);
  if (child.failure.empty() && ::read(report[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  ::close(report[0]);
  ::close(report[1]);
  return child.failure.empty() ? grown : -1;
}

// A TIFF piped in is read by offset from what the pipe gave, held once: the
// load takes the image and the file, not copies of the file.
TEST_F(ReliabilityTest, ATiffFromAPipeIsHeldOnce) {
  const Bytes tiff = NoiseFile(WriteTiff, 3000);
  ASSERT_FALSE(tiff.empty());
  const long grown = LoadGrowthKib(tiff, "", true);
  const long imageKib = 3000L * 9000 / 1024, fileKib = static_cast<long>(tiff.size() / 1024);
  ASSERT_GT(grown, 0);
  EXPECT_LT(grown, (imageKib + fileKib) * (test::kSanitized ? 2 : 1) + 16 * 1024);
}

// A WebP from a pipe hands its bytes over to the decoder as they come: the
// load costs what the same file's costs and a piece of the stream, not a
// second copy of the file.
TEST_F(ReliabilityTest, AWebpFromAPipeCostsWhatItsFileCosts) {
  const Bytes webp = NoiseFile(WriteWebp, 2000);
  ASSERT_FALSE(webp.empty());
  const std::string path = folder / "noise.webp";
  test::WriteFileBytes(path, webp);
  const long fromFile = LoadGrowthKib(webp, path, false), fromPipe = LoadGrowthKib(webp, path, true);
  ASSERT_GT(fromFile, 0);
  ASSERT_GT(fromPipe, 0);
  EXPECT_LT(fromPipe, fromFile + static_cast<long>(webp.size() / 1024 / 4)) << "file " << fromFile << " KiB, pipe " << fromPipe << " KiB";
}

void PutLe24(Bytes& bytes, uint32_t value) {
  for (int i = 0; i < 3; ++i) bytes.push_back(static_cast<uint8_t>(value >> 8 * i));
}

void AppendChunk(Bytes& file, const char* kind, const Bytes& data) {
  file.insert(file.end(), kind, kind + 4);
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(data.size() >> 8 * i));
  file.insert(file.end(), data.begin(), data.end());
  if (data.size() % 2) file.push_back(0);
}

// An animation of a `side` x `side` canvas whose one frame is a 2 x 2
// picture at (4, 6).
Bytes SmallFrameOnALargeCanvas(uint32_t side) {
  ImageRecord image{};
  if (MakeNewImage(2, 2, 24, image) != NewImageStatus::kMade) return {};
  image.bits[0] = 200;  // the blue of the bottom left pixel
  EncodedFile still;
  const bool written = WriteWebp(image, kNoQuality, still);
  ReleaseImage(image);
  if (!written) return {};
  const Bytes stillBytes = still.Joined();
  Bytes header = {0x02, 0, 0, 0};  // animated
  PutLe24(header, side - 1);
  PutLe24(header, side - 1);
  Bytes frame;
  PutLe24(frame, 4 / 2);
  PutLe24(frame, 6 / 2);
  PutLe24(frame, 2 - 1);
  PutLe24(frame, 2 - 1);
  PutLe24(frame, 100);
  frame.push_back(0);
  frame.insert(frame.end(), stillBytes.begin() + 12, stillBytes.end());  // its VP8L chunk
  Bytes chunks = {'W', 'E', 'B', 'P'};
  AppendChunk(chunks, "VP8X", header);
  AppendChunk(chunks, "ANIM", {0, 0, 0, 0, 0, 0});
  AppendChunk(chunks, "ANMF", frame);
  Bytes file;
  AppendChunk(file, "RIFF", chunks);
  return file;
}

// The first frame of an animation is decoded on its own into the canvas:
// the load costs the canvas and the frame, not canvases of libwebp's too.
TEST_F(ReliabilityTest, AnAnimationCostsItsCanvasAndOneFrame) {
  const Bytes webp = SmallFrameOnALargeCanvas(4000);
  ASSERT_FALSE(webp.empty());
  const std::string path = folder / "canvas.webp";
  test::WriteFileBytes(path, webp);
  const test::ChildReport report = test::RunInChild(
      [&] {
        const long before = test::PeakResidentKib();
        const test::RunResult run =
            test::Run(Script({"DEVCON a", "RGB c", "a = LoadImage(ClArg[1])", "c = GetPixel(a, 4, 7)",
                              "DSPMES(a.Width, \"x\", a.Height)", "DSPMES(c.Blue)", "DSPMES(GetAlpha(a, 4, 6))",
                              "DSPMES(GetAlpha(a, 3, 6))"}),
                      {"load.bas", path});
        const long grown = test::PeakResidentKib() - before;
        const long limit = 4000L * 4000 * 4 / 1024 * (test::kSanitized ? 2 : 1) + 16 * 1024;
        std::string shown = run.message;
        for (const std::string& message : run.messages) shown += " " + message;
        return test::Mismatch("shown", shown, "End 4000x4000 200 255 0") +
               (grown > limit ? "grew by " + std::to_string(grown) + " KiB, more than " + std::to_string(limit) + "\n" : "");
      },
      false, 60);
  EXPECT_EQ(report.failure, "");
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(data.size() >> shift);
  const uint32_t crc = Crc32(type + data);
  chunk += type + data;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift);
  return chunk;
}

// A PNG stream that after its header sends chunks for ever is cut off once
// it passes what an image of its size can need.
TEST_F(ReliabilityTest, AStreamOfChunksWithoutEndIsRefused) {
  const std::string fifo = folder / "endless.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const test::ChildReport report = test::RunInChild(
      [&] {
        // Open for reading and writing, a FIFO has its writer at once; it does
        // not block, so that the writer can stop when the load is over.
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        std::atomic<bool> done{false};
        std::thread writer([fd, &done] {
          const std::string head =
              "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", std::string("\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 13));
          const std::string filler = PngChunk("ruSt", std::string(1 << 16, 'x'));
          std::string pending = head;
          while (!done) {
            const ssize_t written = ::write(fd, pending.data(), pending.size());
            if (written > 0) pending.erase(0, static_cast<size_t>(written));
            else std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (pending.empty()) pending = filler;
          }
        });
        const auto run = LoadAndShow(fifo);
        const long peak = test::PeakResidentKib();
        done = true;
        writer.join();
        ::close(fd);
        return test::Mismatch("message", run.message, LoadError(fifo)) +
               (peak > 1024 * 1024 ? "peak " + std::to_string(peak) + " KiB\n" : "");
      },
      false, 20);
  EXPECT_EQ(report.failure, "");
}

// A FIFO whose writer is open but sends nothing: the stop is seen while the
// load waits.
TEST_F(ReliabilityTest, ALoadWaitingForAStreamStops) {
  const std::string fifo = folder / "idle.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const test::ChildReport report = test::RunInChild(
      [&] {
        // Open for reading and writing, a FIFO has its writer at once.
        const int fd = ::open(fifo.c_str(), O_RDWR);
        const Bytes file = SmallBmp();
        const ssize_t ignored = ::write(fd, file.data(), 20);
        (void)ignored;
        test::RecordingPlatform platform;
        platform.stopAfterDrains = 0;
        // The writer stays until the run is over: without the stop the load
        // would wait for ever, and the child is reported as blocked.
        const auto run = test::RunOn(platform, Script({"DEVCON a", "a = LoadImage(\"" + fifo + "\")"}));
        ::close(fd);
        return test::Mismatch("message", run.message, "Warning: Program stopped");
      },
      false, 10);
  EXPECT_EQ(report.failure, "");
}

TEST_F(ReliabilityTest, AStoppedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string name = folder / "kept.bmp";
  test::WriteFileBytes(name, {'o', 'l', 'd'});
  const Bytes big(size_t{200} << 20, 7);
  std::string reason;
  int asked = 0;
  EXPECT_EQ(WriteFileAtomically(name, {{big.data(), big.size()}}, reason, [&] { return ++asked >= 2; }),
            WriteStatus::kStopped);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(test::ReadFileBytes(name), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"kept.bmp"});
}

// A JPEG save converts a few rows at a time, not the whole image to colour
// first, and codes straight into the file's bytes; an image wider than JPEG
// holds is refused before anything is converted.
TEST_F(ReliabilityTest, AJpegSaveConvertsRowByRow) {
  const test::ChildReport report = test::RunInChild(
      [] {
        ImageRecord image{};
        if (MakeNewImage(4000, 4000, 32, image) != NewImageStatus::kMade) return std::string("no image");
        std::memset(image.bits, 0x5A, static_cast<size_t>(image.stride) * 4000);
        ImageRecord wide{};
        if (MakeNewImage(70000, 2000, 32, wide) != NewImageStatus::kMade) return std::string("no wide image");
        const long before = test::PeakResidentKib();
        EncodedFile file, refused;
        const bool saved = WriteJpeg(image, kNoQuality, file);
        const bool wideSaved = WriteJpeg(wide, kNoQuality, refused);
        const long grown = test::PeakResidentKib() - before - static_cast<long>(file.bytes.capacity() / 1024);
        ReleaseImage(image);
        ReleaseImage(wide);
        // A colour copy of either image would be 48 or 420 MB.
        return std::string(saved ? "" : "not saved: " + file.reason + "\n") +
               (wideSaved ? "the wide image saved\n" : "") +
               test::Mismatch("reason", refused.reason, "Maximum supported image dimension is 65500 pixels") +
               (grown > 16 * 1024 ? "grew by " + std::to_string(grown) + " KiB\n" : "");
      },
      false, 60);
  EXPECT_EQ(report.failure, "");
}

// Every encoder asks the stop check and gives up when it says so, whether
// it codes the image's own rows (24 bits) or rows it made of them.
TEST_F(ReliabilityTest, EncodersGiveUpWhenAskedToStop) {
  for (const uint16_t bitCount : {24, 32}) {
    SCOPED_TRACE(bitCount);
    ImageRecord image{};
    ASSERT_EQ(MakeNewImage(300, 300, bitCount, image), NewImageStatus::kMade);
    for (const auto& write : {WritePng, WriteJpeg, WriteTiff, WriteWebp}) {
      EncodedFile file;
      file.stopRequested = [] { return true; };
      EXPECT_FALSE(write(image, kNoQuality, file));
      EXPECT_TRUE(file.stopped);
    }
    ReleaseImage(image);
  }
}

// Bytes in memory whose reader is asked to stop as soon as it asks.
class StoppingSource : public MemorySource {
 public:
  using MemorySource::MemorySource;
  bool StopRequested() override { return stopped_ = true; }
};

// Bytes whose reads stop, as a file's do when a stop comes while it is read,
// where they cover byte `at`.
class StoppedReadSource : public MemorySource {
 public:
  StoppedReadSource(const uint8_t* data, size_t size, uint64_t at) : MemorySource(data, size), at_(at) {}
  SourceStatus Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) override {
    if (offset > at_ || offset + count <= at_) return MemorySource::Read(offset, to, count, got);
    got = 0;
    reason_ = "stopped";
    stopped_ = true;
    return SourceStatus::kStopped;
  }

 private:
  uint64_t at_;
};

// Every decoder asks the stop check as it goes and gives up when it says so:
// a picture that takes seconds to decode does not hold up a stop. A stop
// that ends a read at the start or half-way through the file, in strips,
// tiles or rows, is a stop too, not a read error of the decoder's.
TEST_F(ReliabilityTest, DecodersGiveUpWhenAskedToStop) {
  ImageRecord image{};
  ASSERT_EQ(MakeNewImage(300, 300, 24, image), NewImageStatus::kMade);
  const struct {
    bool (*write)(const ImageRecord&, int, EncodedFile&);
    ImageReadResult (*read)(ByteSource&);
  } formats[] = {{WritePng, ReadPng}, {WriteJpeg, ReadJpeg}, {WriteTiff, ReadTiff}, {WriteWebp, ReadWebp}};
  for (const auto& format : formats) {
    EncodedFile file;
    ASSERT_TRUE(format.write(image, kNoQuality, file));
    const std::vector<uint8_t> bytes = file.Joined();
    StoppingSource asking(bytes.data(), bytes.size());
    StoppedReadSource atStart(bytes.data(), bytes.size(), 0);
    StoppedReadSource halfWay(bytes.data(), bytes.size(), bytes.size() / 2);
    for (ByteSource* source : {static_cast<ByteSource*>(&asking), static_cast<ByteSource*>(&atStart),
                               static_cast<ByteSource*>(&halfWay)}) {
      const ImageReadResult read = format.read(*source);
      EXPECT_EQ(read.status, ImageReadStatus::kStopped) << &format - formats << ": " << read.reason;
      if (read.block) Discard(read.block, {});
    }
  }
  ReleaseImage(image);
}

// A save stopped while it encodes a large image writes nothing: the stop is
// seen long before the encoding could end.
TEST_F(ReliabilityTest, AStoppedEncodingWritesNothing) {
  for (const char* name : {"big.png", "big.tif", "big.webp"}) {
    SCOPED_TRACE(name);
    test::RecordingPlatform platform;
    platform.stopAfterDrains = 0;
    const auto run = test::RunOn(platform, Script({"DEVCON a", "a = CreateImage(6000, 6000, 32)", "SaveImage(a, ClArg[1])"}),
                                 {"save.bas", folder / name});
    EXPECT_EQ(run.message, "Warning: Program stopped");
    EXPECT_TRUE(Entries(folder.path()).empty());
  }
}

// Names up to the 255-byte limit save: the temporary name beside them is short.
TEST_F(ReliabilityTest, TheLongestNamesSave) {
  for (size_t length : {248, 255}) {
    const std::string name = folder / (std::string(length - 4, 'n') + ".bmp");
    EXPECT_EQ(SaveNew(name).message, "End") << length;
    EXPECT_TRUE(std::filesystem::is_regular_file(name)) << length;
  }
}

// A link is followed whether or not the file it names exists: the link stays.
TEST_F(ReliabilityTest, LinksAreFollowedAliveOrDangling) {
  const std::string real = folder / "real";
  std::filesystem::create_directory(real);
  std::filesystem::create_symlink("real/dangling.bmp", folder / "dangling.bmp");
  std::filesystem::create_symlink(real + "/live.bmp", folder / "live.bmp");
  test::WriteFileBytes(real + "/live.bmp", {'o', 'l', 'd'});
  for (const char* link : {"dangling.bmp", "live.bmp"}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(SaveNew(folder / link).message, "End");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link));
    EXPECT_EQ(test::ReadFileBytes(real + "/" + link).size(), 54u + 60 * 10);
  }
  EXPECT_EQ(Entries(real), (std::vector<std::string>{"dangling.bmp", "live.bmp"}));
}

// Saving over another user's file as root keeps its owner and group.
TEST_F(ReliabilityTest, TheOwnerOfAReplacedFileIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  const std::string name = folder / "theirs.bmp";
  test::WriteFileBytes(name, {'o', 'l', 'd'});
  ASSERT_EQ(::chown(name.c_str(), test::kNormalUser, test::kNormalGroup), 0);
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  EXPECT_EQ(SaveNew(name).message, "End");
  struct stat info;
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, test::kNormalUser);
  EXPECT_EQ(info.st_gid, test::kNormalGroup);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_GT(info.st_size, 3);
}

// Temporary files of ours that a killed save left, older than a day and ours,
// go at the next save into their folder; anything else stays, among it a
// user's own file of a like name and a temporary's name linked elsewhere.
TEST_F(ReliabilityTest, StaleTemporariesOfOursAreRemoved) {
  test::LendToNormalUser(folder.path());
  const auto make = [&](const std::string& name, long ageSeconds) {
    test::WriteFileBytes(folder / name, {'x'});
    const struct utimbuf times{::time(nullptr) - ageSeconds, ::time(nullptr) - ageSeconds};
    return ::utime((folder / name).c_str(), &times) == 0;
  };
  const bool root = ::geteuid() == 0;
  if (root) make(".ombrix-unfinished-dddddd.tmp", 2 * 86400);  // root's, not the saving user's
  const test::ChildReport report = test::RunInChild(
      [&] {
        const bool made = make(".ombrix-unfinished-aaaaaa.tmp", 2 * 86400) &&  // ours, stale
                          make(".ombrix-unfinished-bbbbbb.tmp", 3600) &&       // ours, recent: a save may be at work
                          make(".ombrix-unfinished-cccccc.tmp.keep", 2 * 86400) &&
                          make(".ombrix-unfinished-a.b-c_.tmp", 2 * 86400) &&  // not what mkstemps makes
                          make(".ombrix-photos.tmp", 2 * 86400) && make("other.tmp", 2 * 86400) &&
                          make(".ombrix-unfinished-linked.tmp", 2 * 86400) &&
                          ::link((folder / ".ombrix-unfinished-linked.tmp").c_str(), (folder / "kept").c_str()) == 0;
        if (!made) return std::string("cannot make the files");
        return test::Mismatch("message", SaveNew(folder / "new.bmp").message, "End");
      },
      true);
  if (report.skipped) GTEST_SKIP() << report.failure;
  EXPECT_EQ(report.failure, "");
  std::vector<std::string> expected = {".ombrix-photos.tmp",
                                       ".ombrix-unfinished-a.b-c_.tmp",
                                       ".ombrix-unfinished-bbbbbb.tmp",
                                       ".ombrix-unfinished-cccccc.tmp.keep",
                                       ".ombrix-unfinished-linked.tmp",
                                       "kept",
                                       "new.bmp",
                                       "other.tmp"};
  if (root) expected.insert(expected.begin() + 4, ".ombrix-unfinished-dddddd.tmp");
  EXPECT_EQ(Entries(folder.path()), expected);
}

// Saving over a file with set-ID or sticky bits (as root, whose saves keep
// the owner) gives the new file its permissions without them.
TEST_F(ReliabilityTest, ASaveNeverCopiesSetIdOrStickyBits) {
  const std::string target = folder / "program.bmp";
  test::WriteFileBytes(target, {'x'});
  ASSERT_EQ(::chmod(target.c_str(), 07755), 0);
  EXPECT_EQ(SaveNew(target).message, "End");
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// ombrix-run in a child: the signal arrives while a large image is being
// saved; the run ends at once as for Ctrl+C and leaves no temporary file.
class RunnerSignalTest : public ReliabilityTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunnerSignalTest, ASignalDuringASaveStopsAtOnceAndLeavesNoTemporary) {
  const std::string script = folder / "save.txt";
  const std::string target = folder / "big.bmp";
  std::ofstream(script) << "DEVCON a\nFLOAT i\na = CreateImage(8000, 8000, 24)\nFor i = 1 to 50\n"
                        << "  SaveImage(a, \"" << target << "\")\nNext i\n";
  const std::string errors = folder / "stderr.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::execl(OMBRIX_RUN, OMBRIX_RUN, script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait until a save is under way: its temporary file is there.
  bool saving = false;
  for (int i = 0; i < 2000 && !saving; ++i) {
    for (const std::string& name : Entries(folder.path())) saving = saving || name.rfind(".ombrix-", 0) == 0;
    if (!saving) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, GetParam());
  const auto signalled = Clock::now();
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0 && Clock::now() - signalled < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled).count();
  if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_TRUE(saving);
  EXPECT_LT(took, 3000);  // without the stop the saves would go on for many seconds
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const Bytes said = test::ReadFileBytes(errors);
  EXPECT_EQ(std::string(said.begin(), said.end()), "Warning: Program stopped\n");
  for (const std::string& name : Entries(folder.path())) EXPECT_NE(name.rfind(".ombrix-", 0), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// Past a file-size limit the write fails and says why; the process lives.
TEST_F(ReliabilityTest, AFileSizeLimitFailsTheSaveWithItsReason) {
  const std::string script = folder / "save.txt";
  const std::string target = folder / "x.bmp";
  std::ofstream(script) << "DEVCON a\na = CreateImage(200, 200, 24)\nSaveImage(a, \"" << target << "\")\n";
  const std::string command = "ulimit -f 10; exec " + std::string(OMBRIX_RUN) + " " + script + " 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(output, script + ":3: " + WriteError(target) + "\nFile too large\n");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"save.txt"});
}

}  // namespace
}  // namespace ombrix
