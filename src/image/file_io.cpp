#include "image/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace ombrix {

namespace {

constexpr uint64_t kLargestRead = uint64_t{1} << 32;
constexpr size_t kFirstReadBuffer = 64 * 1024;
constexpr size_t kWritePiece = size_t{1} << 30;  // within what one write() takes

// Grows `bytes` to at least `wanted` bytes, doubling.
bool Reserve(FileBytes& bytes, size_t& capacity, size_t wanted) {
  if (wanted <= capacity) return true;
  size_t grown = std::max(wanted, capacity * 2);
  auto* more = static_cast<uint8_t*>(std::realloc(bytes.get(), grown));
  if (!more) return false;
  bytes.release();
  bytes.reset(more);
  capacity = grown;
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close is seen.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size) {
    const ssize_t written = ::write(fd, data, std::min(size, kWritePiece));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Where the new file goes: a link's target, so the link stays a link.
std::string ResolvedTarget(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Permissions for the new file: those of the file it replaces, else what
// creating it would give. False when an existing target must not be replaced.
bool ModeFor(const std::string& target, mode_t& mode) {
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return true;
  }
  if (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0) return false;
  mode = info.st_mode & 07777;
  return true;
}

std::string TemporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

// A FIFO that no program writes would block a plain open for ever; opened
// without blocking it reads as empty, and once open its reads block again
// while a writer has more to give.
int OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fd;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, FileBytes& bytes, size_t& size) {
  FileDescriptor file(OpenForReading(path));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) return ReadStatus::kFailed;
  const uint64_t expected = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
  size_t capacity = 0;
  size = 0;
  bytes.reset();
  if (!Reserve(bytes, capacity, static_cast<size_t>(std::min(expected + 1, kLargestRead)) + kFirstReadBuffer))
    return ReadStatus::kNoMemory;
  while (size < kLargestRead) {
    if (size == capacity && !Reserve(bytes, capacity, size + 1)) return ReadStatus::kNoMemory;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(capacity - size, kLargestRead - size));
    const ssize_t got = ::read(file.get(), bytes.get() + size, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadStatus::kFailed;
    if (got == 0) break;
    size += static_cast<size_t>(got);
  }
  return ReadStatus::kRead;
}

bool ReplaceFile(const std::string& path, std::initializer_list<ByteRange> parts) {
  if (path.empty()) return false;
  const std::string target = ResolvedTarget(path);
  mode_t mode;
  if (!ModeFor(target, mode)) return false;
  std::string temporary = TemporaryPattern(target);
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  FileDescriptor file(::mkstemp(name.data()));
  if (file.get() < 0) return false;
  temporary = name.data();
  bool written = ::fchmod(file.get(), mode) == 0;
  for (const ByteRange& part : parts) written = written && WriteAll(file.get(), part.data, part.size);
  written = written && ::fsync(file.get()) == 0;
  written = file.Close() && written;
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace ombrix
