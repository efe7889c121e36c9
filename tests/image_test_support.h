// Helpers of the image tests: BMP files made byte by byte, a plain reference
// decoder, images loaded straight from bytes, and a scratch folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/dib_layout.h"
#include "image/image_record.h"
#include "io/input_file.h"

namespace ombrix::test {

using Bytes = std::vector<uint8_t>;

// Builds BMP files from chosen fields and reads them back in two ways, so tests can set the
// project's reader against a second opinion. PackRows lays out pixels, MakeBmp puts headers, table
// and rows around them, and ReferenceDecode works out the colours straight from the bytes.
// LoadedImage sends the same bytes through the real reader, from memory or a pipe, and owns the
// result; SavedBytes goes the other way. Colour words keep red in the low byte while BMP data
// stores blue first, so both building and decoding swap the two. Writing with PutLe grows the
// buffer, whereas GetLe throws past the end.
inline void PutLe(Bytes& bytes, size_t at, uint32_t value, int size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetLe(const Bytes& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
  return value;
}

// Parts must be 0 to 255, as nothing masks them: Rgb(1, 2, 3) is 0x030201.
inline uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

// What a test BMP file holds. Colours are RGB words; the table is written as
// blue, green, red (and a zero byte unless the header is the 12-byte one).
struct BmpSpec {
  uint32_t headerSize = 40;
  int32_t width = 1;
  // Negative means the rows are stored top-down; PackRows must then be asked for that order as
  // well.
  int32_t height = 1;
  uint16_t planes = 1;
  uint16_t bitCount = 8;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  // Written as given and not derived from palette. With 8 bits or fewer, 0 stands for a full table
  // of 2 to the power bitCount.
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
  std::vector<uint32_t> masks;    // inside headers of 52 bytes and more, else after the header
  std::vector<uint32_t> palette;
  Bytes rows;                     // as stored
  int64_t rowsOffset = -1;        // bfOffBits; -1: right after the table
};

inline Bytes MakeBmp(const BmpSpec& spec) {
  Bytes file(14 + spec.headerSize, 0);
  file[0] = 'B';
  file[1] = 'M';
  const size_t h = 14;
  PutLe(file, h, spec.headerSize, 4);
  // The 12-byte header has 16-bit sizes, so only the low two bytes of width and height are kept.
  if (spec.headerSize == 12) {
    PutLe(file, h + 4, static_cast<uint32_t>(spec.width), 2);
    PutLe(file, h + 6, static_cast<uint32_t>(spec.height), 2);
    PutLe(file, h + 8, spec.planes, 2);
    PutLe(file, h + 10, spec.bitCount, 2);
  } else {
    PutLe(file, h + 4, static_cast<uint32_t>(spec.width), 4);
    PutLe(file, h + 8, static_cast<uint32_t>(spec.height), 4);
    PutLe(file, h + 12, spec.planes, 2);
    PutLe(file, h + 14, spec.bitCount, 2);
    if (spec.headerSize >= 40) {
      PutLe(file, h + 16, spec.compression, 4);
      PutLe(file, h + 20, spec.sizeImage, 4);
      PutLe(file, h + 24, static_cast<uint32_t>(spec.xPelsPerMeter), 4);
      PutLe(file, h + 28, static_cast<uint32_t>(spec.yPelsPerMeter), 4);
      PutLe(file, h + 32, spec.clrUsed, 4);
      PutLe(file, h + 36, spec.clrImportant, 4);
    }
  }
  // Taken after the fields are written, because PutLe may have lengthened the buffer.
  size_t at = file.size();
  for (size_t i = 0; i < spec.masks.size(); ++i) {
    // Masks inside a longer header start 40 bytes into it and leave the table's place alone; after
    // a 40-byte header they push the table on by 4 bytes each.
    const size_t place = spec.headerSize > 40 ? h + 40 + 4 * i : at;
    PutLe(file, place, spec.masks[i], 4);
    if (spec.headerSize <= 40) at += 4;
  }
  const int entryBytes = spec.headerSize == 12 ? 3 : 4;
  for (uint32_t colour : spec.palette) {
    // Swaps red and blue: Rgb(9, 8, 7) is 0x070809, turned into 0x090807 and stored as the bytes
    // 7, 8, 9.
    PutLe(file, at, (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16, entryBytes);
    at += entryBytes;
  }
  const size_t rowsAt = spec.rowsOffset < 0 ? at : static_cast<size_t>(spec.rowsOffset);
  PutLe(file, 10, static_cast<uint32_t>(rowsAt), 4);
  // An offset beyond the table leaves a gap of zeros, and one inside it cuts the table short.
  file.resize(rowsAt);
  file.insert(file.end(), spec.rows.begin(), spec.rows.end());
  // Written last, since it holds the length of the finished file.
  PutLe(file, 2, static_cast<uint32_t>(file.size()), 4);
  return file;
}

// Rounds a row up to whole 32-bit units: 37 pixels at 1 bit give 68 / 32 = 2 units, or 8 bytes.
// The cast keeps large widths from overflowing int.
inline size_t TestStride(int width, int bitCount) { return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4; }

// Packs `value(x, y)` (y counted from the top line) into rows stored bottom-up,
// or top-down when asked; 24-bit values are RGB words, 16/32-bit ones raw.
inline Bytes PackRows(int width, int height, int bitCount, const std::function<uint32_t(int, int)>& value,
                      bool topDown = false) {
  const size_t stride = TestStride(width, bitCount);
  // Starts as zeros because pixels below 8 bits are ORed in, and so that padding bytes have a
  // known value.
  Bytes rows(stride * height, 0);
  for (int line = 0; line < height; ++line) {
    uint8_t* row = rows.data() + stride * (topDown ? line : height - 1 - line);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = value(x, line);
      switch (bitCount) {
        case 1: case 2: case 4: {
          const int bit = x * bitCount;
          // The leftmost pixel takes the highest bits: at 4 bits, x = 3 starts at bit 12, so it
          // goes into byte 1 with a shift of 8 - 4 - 4 = 0.
          row[bit / 8] |= static_cast<uint8_t>((v & ((1u << bitCount) - 1)) << (8 - bitCount - bit % 8));
          break;
        }
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 16: row[2 * x] = static_cast<uint8_t>(v); row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
        case 24: row[3 * x] = static_cast<uint8_t>(v >> 16); row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                 row[3 * x + 2] = static_cast<uint8_t>(v); break;
        default: for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
      }
    }
  }
  return rows;
}

// A straightforward decoder for files with a 40-byte header, uncompressed or
// with bit fields, into RGB words with line 0 at the top.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t ScaleChannel(uint32_t value, uint32_t mask) {
  // Also guards the loop below, which would find no set bit in an empty mask.
  if (!mask) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  const uint32_t max = mask >> shift;
  // Scales to 0 to 255 with rounding: 16 under the mask 0x7C00 has max 31 and gives (4080 + 15) /
  // 31 = 132.
  return (((value & mask) >> shift) * 255 + max / 2) / max;
}

inline Decoded ReferenceDecode(const Bytes& file) {
  Decoded out;
  // Only records a failure; decoding goes on with the offsets of a 40-byte header.
  EXPECT_EQ(GetLe(file, 14, 4), 40u) << "reference files have 40-byte headers";
  out.width = static_cast<int32_t>(GetLe(file, 18, 4));
  const int32_t height = static_cast<int32_t>(GetLe(file, 22, 4));
  out.height = height < 0 ? -height : height;
  const int bitCount = static_cast<int>(GetLe(file, 28, 2));
  const uint32_t compression = GetLe(file, 30, 4);
  uint32_t entries = GetLe(file, 46, 4);
  if (!entries && bitCount <= 8) entries = 1u << bitCount;
  // The 5-5-5 layout for 16 bits, replaced below for 32 bits or by the masks a bit-field file
  // carries.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  size_t table = 54;
  if (compression == 3) {
    for (int i = 0; i < 3; ++i) masks[i] = GetLe(file, 54 + 4 * i, 4);
    // Three masks of 4 bytes stand between header and table, so the table moves from 54 to 66.
    table += 12;
  }
  const size_t rowsAt = GetLe(file, 10, 4);
  const size_t stride = TestStride(out.width, bitCount);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // With a positive height the last stored row is the top line: at height 23, y = 0 reads row
    // 22.
    const size_t row = rowsAt + stride * (height < 0 ? y : out.height - 1 - y);
    for (int x = 0; x < out.width; ++x) {
      uint32_t colour;
      if (bitCount <= 8) {
        const size_t bit = static_cast<size_t>(x) * bitCount;
        // An index past the table becomes black below, so bytes after the table are not taken for
        // colours.
        const uint32_t index = file.at(row + bit / 8) >> (8 - bitCount - bit % 8) & ((1u << bitCount) - 1);
        colour = index < entries ? Rgb(file.at(table + 4 * index + 2), file.at(table + 4 * index + 1),
                                       file.at(table + 4 * index))
                                 : 0;
      } else if (bitCount == 24) {
        const size_t p = row + 3 * x;
        colour = Rgb(file.at(p + 2), file.at(p + 1), file.at(p));
      } else {
        const uint32_t raw = GetLe(file, row + x * bitCount / 8, bitCount / 8);
        colour = Rgb(ScaleChannel(raw, masks[0]), ScaleChannel(raw, masks[1]), ScaleChannel(raw, masks[2]));
      }
      out.rgb[static_cast<size_t>(y) * out.width + x] = colour;
    }
  }
  return out;
}

// Bytes in a pipe whose writer has gone, named as a file: a source whose
// length is unknown until it ends.
class PipedBytes {
 public:
  explicit PipedBytes(const Bytes& bytes) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    // Nothing reads while the constructor writes, so the pipe must hold all the bytes at once;
    // 65536 is the usual Linux capacity.
    if (bytes.size() > 65536) ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(bytes.size()));
    const bool written = bytes.empty() || ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(ends[1]);
    // With the write end closed, a reader meets the end of the data after the last byte. The read
    // end stays open because the path names this descriptor and works only while the object lives.
    reader_ = ends[0];
    if (written) path_ = "/proc/self/fd/" + std::to_string(reader_);
  }
  ~PipedBytes() {
    if (reader_ >= 0) ::close(reader_);
  }
  PipedBytes(const PipedBytes&) = delete;
  PipedBytes& operator=(const PipedBytes&) = delete;

  // Empty when the bytes did not fit in a pipe.
  const std::string& path() const { return path_; }

 private:
  int reader_ = -1;
  std::string path_;
};

enum class Delivery { kMemory, kPipe };

// An image read from bytes, released at the end of the test.
class LoadedImage {
 public:
  explicit LoadedImage(const Bytes& file, bool packed = false) {
    // A packed image starts at the info header, without the 14-byte file header.
    const ImageReadResult read = packed ? ReadPackedDib(file.data(), file.size()) : ReadBmpFile(file.data(), file.size());
    Keep(read);
  }
  // The same BMP file read from memory or through a pipe.
  LoadedImage(const Bytes& file, Delivery delivery) {
    if (delivery == Delivery::kMemory) {
      Keep(ReadBmpFile(file.data(), file.size()));
      return;
    }
    // Has to outlive the read below, as the path goes through its open descriptor.
    PipedBytes piped(file);
    InputFile input(nullptr);
    if (piped.path().empty() || !input.Open(piped.path())) {
      ADD_FAILURE() << "no pipe for " << file.size() << " bytes";
      status = ImageReadStatus::kInvalid;
      return;
    }
    Keep(ReadBmpFile(input));
  }
  ~LoadedImage() { ReleaseImage(image); }
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;

  bool Loaded() const { return status == ImageReadStatus::kLoaded; }
  // Meant for use after Loaded() has returned true, as it dereferences the image's header.
  const BitmapInfoHeader& Header() const { return *HeaderOf(image); }

  // Has no initial value, so each constructor path has to set it.
  ImageReadStatus status;
  ImageRecord image{};

 private:
  void Keep(const ImageReadResult& read) {
    status = read.status;
    if (read.block) AttachBlock(image, read.block);
  }
};

// The bytes SAVEIMAGE writes for `image`.
inline Bytes SavedBytes(const ImageRecord& image) {
  EncodedFile encoded;
  // An image the writer refuses gives empty bytes.
  if (!WriteBmpFile(image, kNoQuality, encoded)) return {};
  Bytes file;
  // The parts are only pointers and sizes, so they are copied in order while encoded and the image
  // still exist.
  for (const ByteRange& part : encoded.parts) file.insert(file.end(), part.data, part.data + part.size);
  return file;
}

inline Bytes ReadFileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty result and no error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  // The stream closes on return, so a tool started afterwards finds the complete file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ombrix-image-XXXXXX").string();
    // mkdtemp fills in the X characters inside the string's own buffer, so pattern holds the real
    // name afterwards.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchFolder() {
    // With an error code remove_all reports file errors there and does not throw them out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The BMP suite's folder, or empty when it is not there.
inline std::string BmpSuiteFolder() {
  const char* configured = std::getenv("OMBRIX_BMPSUITE");
  // The environment variable takes precedence over the folder beside the source tree; either must
  // exist to be returned.
  const std::string folder = configured ? configured : std::string(OMBRIX_SOURCE_DIR) + "/../shared/bmpsuite";
  return std::filesystem::is_directory(folder) ? folder : std::string();
}

}  // namespace ombrix::test
