#include "image/rle_decoder.h"

namespace ombrix {

namespace {

constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

class RowWriter {
 public:
  RowWriter(const RowsTarget& target, uint32_t bitCount) : target_(target), bitCount_(bitCount) {}

  bool Done() const { return y_ >= target_.height; }

  void Put(uint8_t value) {
    if (x_ < target_.width && y_ < target_.height) {
      uint8_t* row = target_.rows + y_ * target_.stride;
      if (bitCount_ == 8) row[x_] = value;
      else {
        const int shift = x_ % 2 ? 0 : 4;
        uint8_t& pair = row[x_ / 2];
        pair = static_cast<uint8_t>((pair & ~(0xF << shift)) | (value & 0xF) << shift);
      }
    }
    ++x_;
  }

  void NextLine() {
    x_ = 0;
    ++y_;
  }

  void Move(uint8_t dx, uint8_t dy) {
    x_ += dx;
    y_ += dy;
  }

 private:
  const RowsTarget& target_;
  uint32_t bitCount_;
  uint64_t x_ = 0;  // wide enough for any number of runs past the row's end
  uint64_t y_ = 0;
};

// The pixel `index` of a run whose bytes start at `bytes`: RLE4 packs two
// pixels into each byte, the first in the high bits.
uint8_t RunPixel(const uint8_t* bytes, uint32_t index, uint32_t bitCount) {
  if (bitCount == 8) return bytes[index];
  const uint8_t pair = bytes[index / 2];
  return index % 2 ? pair & 0xF : pair >> 4;
}

}  // namespace

void DecodeRle(const uint8_t* data, size_t size, uint32_t bitCount, const RowsTarget& target) {
  RowWriter writer(target, bitCount);
  size_t at = 0;
  while (at + 2 <= size && !writer.Done()) {
    const uint8_t count = data[at];
    const uint8_t code = data[at + 1];
    at += 2;
    if (count != kEscape) {
      for (uint32_t i = 0; i < count; ++i) writer.Put(RunPixel(&code, bitCount == 8 ? 0 : i % 2, bitCount));
    } else if (code == kEndOfLine) {
      writer.NextLine();
    } else if (code == kEndOfBitmap) {
      return;
    } else if (code == kDelta) {
      if (at + 2 > size) return;
      writer.Move(data[at], data[at + 1]);
      at += 2;
    } else {
      // Literal pixels, padded to a whole 16-bit word.
      const size_t bytes = bitCount == 8 ? code : (code + 1u) / 2;
      if (bytes > size - at) return;
      for (uint32_t i = 0; i < code; ++i) writer.Put(RunPixel(data + at, i, bitCount));
      at += (bytes + 1) & ~static_cast<size_t>(1);
    }
  }
}

}  // namespace ombrix
