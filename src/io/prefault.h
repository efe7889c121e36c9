// Bringing in the pages of a large buffer before a read fills it or a write
// takes it: the kernel maps them in one call, where touching them one by one
// costs a trap per page (memory a new image never drew on, or fresh memory a
// file is read into). Advice only: where the kernel cannot, the pages come
// in as they are reached, as they always did.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrix {

enum class PageUse { kToRead, kToWrite };

void Prefault(const uint8_t* bytes, size_t size, PageUse use);

}  // namespace ombrix
