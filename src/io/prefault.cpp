#include "io/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace ombrix {

namespace {

// Below this the traps cost less than the calls.
constexpr size_t kSmallest = size_t{1} << 20;
// Pages looked at per residency query.
constexpr size_t kPagesPerQuery = 4096;

uintptr_t PageSize() {
  static const uintptr_t size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// Asking for pages that are all there already costs a walk of them, about a
// millisecond for 12 MB; asking which are there costs next to nothing.
bool AnyPageAbsent(uint8_t* pages, size_t length) {
  unsigned char resident[kPagesPerQuery];
  if (::mincore(pages, length, resident) != 0) return true;
  const size_t count = length / PageSize();
  return std::any_of(resident, resident + count, [](unsigned char page) { return !(page & 1); });
}

}  // namespace

void Prefault(const uint8_t* bytes, size_t size, PageUse use) {
#if defined(MADV_POPULATE_READ) && defined(MADV_POPULATE_WRITE)
  if (size < kSmallest) return;
  const uintptr_t page = PageSize();
  const uintptr_t start = (reinterpret_cast<uintptr_t>(bytes) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + size) & ~(page - 1);
  const int advice = use == PageUse::kToWrite ? MADV_POPULATE_WRITE : MADV_POPULATE_READ;
  for (uintptr_t at = start; at < end; at += kPagesPerQuery * page) {
    auto* pages = reinterpret_cast<uint8_t*>(at);
    const size_t length = std::min<uintptr_t>(end - at, kPagesPerQuery * page);
    if (AnyPageAbsent(pages, length)) (void)::madvise(pages, length, advice);
  }
#else
  (void)bytes, (void)size, (void)use;
#endif
}

}  // namespace ombrix
