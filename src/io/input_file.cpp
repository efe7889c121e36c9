#include "io/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/prefault.h"

namespace ombrix {

namespace {

// Until a decoder knows better, nothing an image block can hold lies beyond.
constexpr uint64_t kDefaultLimit = uint64_t{1} << 32;
constexpr size_t kPiece = size_t{8} << 20;  // between two looks at the stop request
constexpr size_t kStreamChunk = 64 * 1024;
constexpr size_t kStreamPiece = size_t{1} << 20;  // a multiple of kStreamChunk
constexpr int kPollMilliseconds = 50;

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path) {
  limit_ = kDefaultLimit;
  // Without O_NONBLOCK a FIFO that no program writes would block the open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return Failed(), false;
  if (S_ISDIR(info.st_mode)) {
    reason_ = std::strerror(EISDIR);
    return false;
  }
  regular_ = S_ISREG(info.st_mode);
  size_ = regular_ ? static_cast<uint64_t>(info.st_size) : 0;
  return true;
}

std::optional<uint64_t> InputFile::Size() const {
  if (regular_) return size_;
  return std::nullopt;
}

SourceStatus InputFile::Failed() {
  reason_ = std::strerror(errno);
  return SourceStatus::kFailed;
}

bool InputFile::StopRequested() {
  if (!stopRequested_ || !stopRequested_()) return false;
  reason_ = "stopped";
  stopped_ = true;
  return true;
}

SourceStatus InputFile::Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) {
  got = 0;
  if (offset >= limit_) return SourceStatus::kRead;
  count = static_cast<size_t>(std::min<uint64_t>(count, limit_ - offset));
  if (regular_) return ReadFile(offset, to, count, got);
  if (handedOver_) {
    reason_ = "the stream was read already";
    return SourceStatus::kFailed;
  }
  const SourceStatus status = FillStream(offset + count);
  if (status != SourceStatus::kRead) return status;
  if (offset >= streamed_) return SourceStatus::kRead;
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, streamed_ - offset));
  while (got < wanted) {
    const uint64_t at = offset + got;
    const size_t within = static_cast<size_t>(at % kStreamPiece);
    const size_t part = std::min(wanted - got, kStreamPiece - within);
    std::memcpy(to + got, pieces_[static_cast<size_t>(at / kStreamPiece)].get() + within, part);
    got += part;
  }
  return SourceStatus::kRead;
}

SourceStatus InputFile::ReadFile(uint64_t offset, uint8_t* to, size_t count, size_t& got) {
  while (got < count) {
    const size_t piece = std::min(count - got, kPiece);
    // Only what the file still holds: a short file must not make the rest
    // of a large block resident.
    const uint64_t at = offset + got;
    if (at < size_) Prefault(to + got, static_cast<size_t>(std::min<uint64_t>(piece, size_ - at)), PageUse::kToWrite);
    const ssize_t read = ::pread(fd_, to + got, piece, static_cast<off_t>(at));
    if (read < 0 && errno != EINTR) return Failed();
    if (read == 0) break;
    if (read > 0) got += static_cast<size_t>(read);
    if (StopRequested()) return SourceStatus::kStopped;
  }
  return SourceStatus::kRead;
}

// The pieces move into `data` one at a time, each freed once copied; the
// room for the rest is reserved (address space only, until written), so
// that `data` never moves as it grows.
bool InputFile::TakeAppending(std::vector<uint8_t>& data, uint64_t until) {
  if (regular_) return ByteSource::TakeAppending(data, until);
  data.clear();
  until = std::min(until, limit_);
  try {
    data.reserve(static_cast<size_t>(until));
  } catch (const std::bad_alloc&) {
  }
  for (size_t piece = 0; data.size() < until; ++piece) {
    const uint64_t start = uint64_t{piece} * kStreamPiece;
    if (FillStream(std::min(until, start + kStreamPiece)) != SourceStatus::kRead) return false;
    if (streamed_ <= start) break;
    const size_t count = static_cast<size_t>(std::min({uint64_t{kStreamPiece}, streamed_ - start, until - start}));
    try {
      data.insert(data.end(), pieces_[piece].get(), pieces_[piece].get() + count);
    } catch (const std::bad_alloc&) {
      errno = ENOMEM;
      return Failed(), false;
    }
    pieces_[piece].reset();
    handedOver_ = true;
    if (count < kStreamPiece) break;
  }
  return true;
}

// Reads on until the stream holds `end` bytes or ends. The descriptor does
// not block: while a writer is slow or idle the wait is a series of short
// polls, between which a stop is seen.
SourceStatus InputFile::FillStream(uint64_t end) {
  size_t sinceCheck = 0;
  while (!streamEnded_ && streamed_ < end) {
    const size_t within = static_cast<size_t>(streamed_ % kStreamPiece);
    if (within == 0 && pieces_.size() == streamed_ / kStreamPiece) {
      try {
        pieces_.emplace_back(new uint8_t[kStreamPiece]);
      } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return Failed();
      }
    }
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(std::min(kStreamChunk, kStreamPiece - within), end - streamed_));
    const ssize_t read = ::read(fd_, pieces_.back().get() + within, chunk);
    const int error = errno;
    if (read > 0) streamed_ += static_cast<uint64_t>(read);
    if (read == 0) streamEnded_ = true;
    if (read > 0 && (sinceCheck += static_cast<size_t>(read)) < kPiece) continue;
    sinceCheck = 0;
    if (read < 0 && error == EAGAIN) {
      pollfd wanted{fd_, POLLIN, 0};
      ::poll(&wanted, 1, kPollMilliseconds);
    } else if (read < 0 && error != EINTR) {
      errno = error;
      return Failed();
    }
    if (StopRequested()) return SourceStatus::kStopped;
  }
  return SourceStatus::kRead;
}

}  // namespace ombrix
