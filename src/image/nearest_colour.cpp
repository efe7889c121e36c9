#include "image/nearest_colour.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/dib_layout.h"

namespace ombrix {

// Remembered answers, direct-mapped by colour: a slot holds its colour with
// bit 24 set, so that a zeroed slot matches no colour.
struct NearestEntries {
  static constexpr uint32_t kSlotBits = 12;
  static constexpr uint32_t kFilled = 1u << 24;
  uint32_t colours[1u << kSlotBits];
  uint8_t indices[1u << kSlotBits];

  static uint32_t Slot(uint32_t rgb) { return (rgb * 2654435761u) >> (32 - kSlotBits); }
};

namespace {

constexpr uint32_t kMaxTableEntries = 256;  // of an 8-bit image

// All distances first, in a loop without exits that the compiler vectorises,
// then the first smallest: the lowest index at the smallest distance, which is
// also the first at distance 0. Also built for processors with AVX2, chosen
// when the program starts: the SSE-encoded loop runs several times slower once
// other code (Qt's, in the desktop) has left the upper halves of the vector
// registers dirty.
__attribute__((target_clones("avx2", "default")))
uint32_t SearchTable(const uint8_t* table, uint32_t entries, uint32_t rgb) {
  const int red = static_cast<int>(rgb & 0xFF);
  const int green = static_cast<int>(rgb >> 8 & 0xFF);
  const int blue = static_cast<int>(rgb >> 16 & 0xFF);
  uint16_t distances[kMaxTableEntries];
  uint16_t smallest = UINT16_MAX;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = table + static_cast<size_t>(i) * kPaletteEntryBytes;  // blue, green, red
    const auto distance = static_cast<uint16_t>(std::abs(entry[0] - blue) + std::abs(entry[1] - green) +
                                                std::abs(entry[2] - red));
    distances[i] = distance;
    smallest = std::min(smallest, distance);
  }
  uint32_t best = 0;
  while (distances[best] != smallest) ++best;
  return best;
}

}  // namespace

uint32_t NearestTableEntry(const ImageRecord& image, uint32_t rgb) {
  const uint32_t entries = std::min<uint32_t>(UsableTableEntries(image), kMaxTableEntries);
  if (entries == 0) return 0;
  rgb &= 0xFFFFFF;
  ImageBlock* block = image.memory;
  if (!block) return SearchTable(image.palette, entries, rgb);
  if (!block->nearest) block->nearest = static_cast<NearestEntries*>(std::calloc(1, sizeof(NearestEntries)));
  NearestEntries* remembered = block->nearest;
  if (!remembered) return SearchTable(image.palette, entries, rgb);
  const uint32_t slot = NearestEntries::Slot(rgb);
  if (remembered->colours[slot] == (rgb | NearestEntries::kFilled)) return remembered->indices[slot];
  const uint32_t index = SearchTable(image.palette, entries, rgb);
  remembered->colours[slot] = rgb | NearestEntries::kFilled;
  remembered->indices[slot] = static_cast<uint8_t>(index);
  return index;
}

void ForgetNearestEntries(ImageBlock* block) {
  if (block && block->nearest) std::memset(block->nearest->colours, 0, sizeof block->nearest->colours);
}

void FreeNearestEntries(ImageBlock* block) {
  std::free(block->nearest);
  block->nearest = nullptr;
}

}  // namespace ombrix
