#include "io/byte_source.h"

#include <algorithm>
#include <cstring>

namespace ombrix {

SourceStatus MemorySource::Read(uint64_t offset, uint8_t* to, size_t count, size_t& got) {
  got = offset < size_ ? static_cast<size_t>(std::min<uint64_t>(count, size_ - offset)) : 0;
  if (got) std::memcpy(to, data_ + offset, got);
  return SourceStatus::kRead;
}

}  // namespace ombrix
