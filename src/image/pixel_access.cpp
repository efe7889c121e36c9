/*
 * Reads and writes one pixel or one colour-table entry of a bitmap held in memory. Locate turns
 * wrapped coordinates into a row address, a column and the bit depth, and the stored-value
 * functions pick out the bits from there. Colour and alpha form a layer above: they translate
 * through the table, the channel masks or the black-and-white rule and reach the pixel through its
 * stored value. Locate and the switches on depth check nothing, so HasPixelAccess has to pass
 * first.
 */
#include "image/pixel_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/colour_models.h"
#include "image/byte_order.h"
#include "image/dib_layout.h"
#include "image/nearest_colour.h"
#include "image/pixel_masks.h"

namespace ombrix {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

int NibbleShift(uint32_t column) { return column % 2 ? 0 : 4; }

// Two-bit pixels: four to a byte, the leftmost in the top bits.
int PairShift(uint32_t column) { return 6 - 2 * static_cast<int>(column % 4); }

// The leftmost pixel has the top bit: column 10 lies in byte 1, and 0x80 >> 2 gives 0x20.
uint8_t BitMask(uint32_t column) { return static_cast<uint8_t>(0x80 >> column % 8); }

// Does no range check: callers compare the index with UsableTableEntries first.
uint8_t* Entry(const ImageRecord& image, uint32_t index) {
  return image.palette + static_cast<size_t>(index) * kPaletteEntryBytes;
}

// Table entries hold blue, green, red.
uint32_t EntryColour(const uint8_t* entry) { return PackRgb(entry[2], entry[1], entry[0]); }

// A 1-bit image whose entry 0 is not all zero counts its set bits as dark.
bool SetBitIsLight(const ImageRecord& image) {
  // All four bytes of the entry count, not just blue, green and red. Without a usable table this
  // stays 0, and a set bit is light.
  uint32_t first = 0;
  if (UsableTableEntries(image)) std::memcpy(&first, image.palette, sizeof first);
  return first == 0;
}

unsigned Component(uint32_t rgb, int index) { return rgb >> (8 * index) & 0xFF; }

}  // namespace

// These are the depths the switches below know; the default branches there take the pixel for 24
// bits.
bool HasPixelAccess(const ImageRecord& image) {
  if (!image.bits) return false;
  switch (HeaderOf(image)->biBitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

uint32_t ReadPixelValue(const ImageRecord& image, uint32_t x, uint32_t y) {
  const PixelPlace place = Locate(image, x, y);
  switch (place.bitCount) {
    case 1: return (place.row[place.column / 8] & BitMask(place.column)) ? 1 : 0;
    case 2: return place.row[place.column / 4] >> PairShift(place.column) & 0x3;
    case 4: return place.row[place.column / 2] >> NibbleShift(place.column) & 0xF;
    case 8: return place.row[place.column];
    case 16: return ReadLe16(place.row + static_cast<size_t>(place.column) * 2);
    case 32: return ReadLe32(place.row + static_cast<size_t>(place.column) * 4);
    default: {
      const uint8_t* pixel = place.row + static_cast<size_t>(place.column) * 3;
      return PackRgb(pixel[2], pixel[1], pixel[0]);
    }
  }
}

void WritePixelValue(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t value) {
  const PixelPlace place = Locate(image, x, y);
  MarkWritten(image.memory, place.row);
  switch (place.bitCount) {
    case 1: {
      uint8_t& byte = place.row[place.column / 8];
      // Any value but 0 sets the bit, while wider pixels keep the low bits of the value: 2 sets a
      // 1-bit pixel, but 16 stores 0 in a 4-bit one.
      byte = value ? byte | BitMask(place.column) : byte & ~BitMask(place.column);
      break;
    }
    case 2: {
      uint8_t& byte = place.row[place.column / 4];
      const int shift = PairShift(place.column);
      byte = static_cast<uint8_t>((byte & ~(0x3 << shift)) | (value & 0x3) << shift);
      break;
    }
    case 4: {
      uint8_t& byte = place.row[place.column / 2];
      const int shift = NibbleShift(place.column);
      // Column 3 is the low half of byte 1: writing 5 over 0xAB leaves 0xA5, so the neighbour in
      // the high half survives.
      byte = static_cast<uint8_t>((byte & ~(0xF << shift)) | (value & 0xF) << shift);
      break;
    }
    case 8: place.row[place.column] = static_cast<uint8_t>(value); break;
    case 16: WriteLe16(place.row + static_cast<size_t>(place.column) * 2, static_cast<uint16_t>(value)); break;
    case 32: WriteLe32(place.row + static_cast<size_t>(place.column) * 4, value); break;
    default: {
      uint8_t* pixel = place.row + static_cast<size_t>(place.column) * 3;
      pixel[0] = static_cast<uint8_t>(Component(value, 2));
      pixel[1] = static_cast<uint8_t>(Component(value, 1));
      pixel[2] = static_cast<uint8_t>(Component(value, 0));
    }
  }
}

uint32_t ReadPixelColour(const ImageRecord& image, uint32_t x, uint32_t y) {
  const uint32_t value = ReadPixelValue(image, x, y);
  switch (HeaderOf(image)->biBitCount) {
    // White when the bit and the table's sense agree: with a non-zero entry 0 a clear bit is
    // white, because both sides are then false.
    case 1: return (value != 0) == SetBitIsLight(image) ? kWhite : 0;
    case 2: case 4: case 8: return ReadTableEntry(image, static_cast<int32_t>(value));
    case 16: case 32: return MasksOf(image).Colour(value);
    default: return value;
  }
}

void WritePixelColour(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t rgb) {
  switch (HeaderOf(image)->biBitCount) {
    case 1: {
      const bool light = Component(rgb, 0) != 0;
      // The same equality solved for the bit: a dark colour in an image whose set bits are dark
      // gives true, stored as 1.
      WritePixelValue(image, x, y, light == SetBitIsLight(image));
      break;
    }
    case 2: case 4: case 8: WritePixelValue(image, x, y, NearestTableEntry(image, rgb)); break;
    // The old word is read first because WithColour replaces the red, green and blue bits alone;
    // the others go back unchanged.
    case 16: case 32: WritePixelValue(image, x, y, MasksOf(image).WithColour(ReadPixelValue(image, x, y), rgb)); break;
    default: WritePixelValue(image, x, y, rgb);
  }
}

bool HasAlpha(const ImageRecord& image) { return image.bits && MasksOf(image).alpha.Present(); }

uint32_t ReadPixelAlpha(const ImageRecord& image, uint32_t x, uint32_t y) {
  if (!HasAlpha(image)) return 255;
  return MasksOf(image).alpha.Of(ReadPixelValue(image, x, y));
}

void WritePixelAlpha(const ImageRecord& image, uint32_t x, uint32_t y, uint32_t alpha) {
  const PixelMasks masks = MasksOf(image);
  // The low byte of alpha counts: 256 becomes 0 and -1 becomes 255.
  WritePixelValue(image, x, y, masks.alpha.With(ReadPixelValue(image, x, y), alpha & 0xFF));
}

uint32_t ReadTableEntry(const ImageRecord& image, int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= UsableTableEntries(image)) return 0;
  return EntryColour(Entry(image, static_cast<uint32_t>(index)));
}

void WriteTableEntry(const ImageRecord& image, int32_t index, uint32_t rgb) {
  if (index < 0 || static_cast<uint32_t>(index) >= UsableTableEntries(image)) return;
  uint8_t* entry = Entry(image, static_cast<uint32_t>(index));
  // A remembered index was picked by the old colours, so it has to go before NearestTableEntry is
  // asked again. A refused index has returned above and costs no answers.
  ForgetNearestEntries(image.memory);
  MarkWritten(image.memory, entry);
  // The entry's fourth byte stays as it was; SetBitIsLight reads it as well.
  entry[0] = static_cast<uint8_t>(Component(rgb, 2));
  entry[1] = static_cast<uint8_t>(Component(rgb, 1));
  entry[2] = static_cast<uint8_t>(Component(rgb, 0));
}

}  // namespace ombrix
