/*
 * Serves memory by offset and builds measuring and appending on any source's Read, where fewer
 * bytes than asked for mark the end of the data, not a failure.
 */
#include "io/byte_source.h"

#include <algorithm>
#include <cstring>

namespace ombrix {

SourceStatus MemorySource::Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) {
  // Comparing first keeps the subtraction from wrapping: of 10 bytes, offset 8 with count 5 gives
  // 2, offset 12 gives 0.
  got = offset < size_ ? static_cast<size_t>(std::min<uint64_t>(count, size_ - offset)) : 0;
  if (got) std::memcpy(to, data_ + offset, got);
  return SourceStatus::kRead;
}

SourceStatus ByteSource::Holds(uint64_t end, uint64_t& held) {
  if (const std::optional<uint64_t> size = Size()) {
    held = std::min(*size, end);
    return SourceStatus::kRead;
  }
  // A stream keeps what it has given: reading it through here costs the
  // later reads nothing.
  constexpr size_t kPiece = 64 * 1024;
  // Static to spare the stack 64 KB, per thread so that concurrent calls do not write to the same
  // buffer.
  static thread_local uint8_t discarded[kPiece];
  for (held = 0; held < end;) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPiece, end - held));
    size_t got;
    const SourceStatus status = Read(held, discarded, piece, got);
    if (status != SourceStatus::kRead) return status;
    held += got;
    if (got < piece) break;
  }
  return SourceStatus::kRead;
}

bool ByteSource::TakeAppending(std::vector<uint8_t>& data, uint64_t until) {
  data.clear();
  return ReadAppending(*this, data, until);
}

bool ReadAppending(ByteSource& source, std::vector<uint8_t>& data, uint64_t until, uint64_t from) {
  constexpr size_t kFirstPiece = 64 * 1024;
  while (data.size() < until) {
    const size_t before = data.size();
    // Each piece matches what is already held: from empty, 64, 64, 128, then 256 KB, cut to what
    // `until` leaves.
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(until - before, std::max(before, kFirstPiece)));
    data.resize(before + piece);
    size_t got;
    // On failure `data` keeps the whole unfilled piece, so its size no longer tells how much was
    // read.
    if (source.Read(from + before, data.data() + before, piece, got) != SourceStatus::kRead) return false;
    data.resize(before + got);
    if (got < piece) break;
  }
  return true;
}

}  // namespace ombrix
