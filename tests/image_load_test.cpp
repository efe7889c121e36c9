// LOADIMAGE: the header kinds, top-down and run-length files, bit fields, the
// colour-table rules, and files that must be refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/dib_layout.h"
#include "image/pixel_access.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::BmpSpec;
using test::Bytes;
using test::Delivery;
using test::LoadedImage;
using test::MakeBmp;
using test::Rgb;
using test::Script;

// Builds bitmap files from a `BmpSpec` with `MakeBmp`, loads them through `LoadedImage` and checks
// the block in memory: a 40-byte header, then masks or a colour table, then the rows from the
// bottom line up. `EightBitSpec` and `ExpectSixColourPicture` are a pair: the first makes the file
// of a known 5 x 3 picture, the second proves that a loaded image still shows it, both read
// directly and after saving. The refusal tests start from a valid spec and spoil it. The fixture
// at the end goes through a script's LoadImage with real files, where paths and error messages
// count.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Gives 0 to 5, with y counted from the top line. The lines read 0 1 2 3 4, then 2 3 4 5 0, then 4
// 5 0 1 2: no two are alike, so a picture turned upside down or shifted by a line fails the
// comparison.
uint32_t IndexAt(int x, int y) { return static_cast<uint32_t>((x + 2 * y) % 6); }

std::vector<uint32_t> SixColours() {
  return {Rgb(10, 20, 30), Rgb(200, 0, 0), Rgb(0, 200, 0), Rgb(0, 0, 200), Rgb(255, 255, 0), Rgb(1, 2, 3)};
}

// A 5 x 3 8-bit picture with a six-colour table in the given header size.
BmpSpec EightBitSpec(uint32_t headerSize, bool topDown = false) {
  BmpSpec spec;
  spec.headerSize = headerSize;
  spec.width = kWidth;
  // The sign of the height and the order of the packed rows must change together, as a negative
  // height says that the top line comes first.
  spec.height = topDown ? -kHeight : kHeight;
  spec.bitCount = 8;
  spec.palette = SixColours();
  // A 12-byte header has no count either, but its table keeps six entries: the loader finds their
  // number from where the rows begin.
  if (headerSize == 16) spec.palette.resize(256, Rgb(9, 9, 9));  // no count of its own: a full table
  else if (headerSize != 12) spec.clrUsed = 6;
  // Set for every header size, though those of 12 and 16 bytes have no place for it; the header
  // test expects 0 there.
  spec.xPelsPerMeter = 2835;
  spec.rows = test::PackRows(kWidth, kHeight, 8, IndexAt, topDown);
  return spec;
}

// Needs a picture made by `EightBitSpec`. Indices and colours are compared separately, since a
// damaged table leaves the indices right and a wrong row order does not. The second half saves the
// image and decodes those bytes, so it also covers the writer.
void ExpectSixColourPicture(const ImageRecord& image) {
  const std::vector<uint32_t> colours = SixColours();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      EXPECT_EQ(ReadPixelValue(image, x, y), IndexAt(x, y)) << x << "," << y;
      EXPECT_EQ(ReadPixelColour(image, x, y), colours[IndexAt(x, y)]) << x << "," << y;
    }
  const test::Decoded saved = test::ReferenceDecode(test::SavedBytes(image));
  // The size must match before `At` is called with these coordinates. A failing ASSERT leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(saved.width, kWidth);
  ASSERT_EQ(saved.height, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(saved.At(x, y), colours[IndexAt(x, y)]) << x << "," << y;
}

TEST(LoadHeaderTest, EveryHeaderSizeIsBroughtToTheFortyByteForm) {
  for (uint32_t headerSize : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    SCOPED_TRACE(headerSize);
    LoadedImage loaded(MakeBmp(EightBitSpec(headerSize)));
    ASSERT_TRUE(loaded.Loaded());
    const BitmapInfoHeader& header = loaded.Header();
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, kWidth);
    EXPECT_EQ(header.biHeight, kHeight);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, 0u);
    // A full table is recorded as 0, the format's way of saying "all that the bit count allows".
    // For the 12-byte header the 6 is worked out from the rows' offset.
    EXPECT_EQ(header.biClrUsed, headerSize == 16 ? 0u : 6u);
    EXPECT_EQ(header.biXPelsPerMeter, headerSize >= 40 ? 2835 : 0);
    // The count follows from the bit depth, 2^8 = 256, not from the six entries in the file;
    // `biClrUsed` keeps the number really there.
    EXPECT_EQ(loaded.image.paletteCount, 256);
    EXPECT_EQ(loaded.image.palette, loaded.image.header + 40);
    ExpectSixColourPicture(loaded.image);
  }
}

TEST(LoadHeaderTest, OsTwoTablesEndWhereTheRowsBegin) {
  BmpSpec spec = EightBitSpec(12);
  LoadedImage six(MakeBmp(spec));
  ASSERT_TRUE(six.Loaded());
  // In the file these entries take three bytes each: 6 x 3 = 18 after the 14 + 12 bytes of
  // headers, so the rows begin at 44 and (44 - 26) / 3 gives six. In memory each takes four bytes,
  // hence 24.
  EXPECT_EQ(six.image.bits - six.image.palette, 6 * 4);
  EXPECT_EQ(six.image.palette[3], 0);  // widened entries get a zero fourth byte
  spec.palette.resize(256, Rgb(7, 7, 7));
  LoadedImage full(MakeBmp(spec));
  ASSERT_TRUE(full.Loaded());
  // With 256 entries the table is as large as 8 bits allow, so the derived count is stored as 0
  // and not as 256.
  EXPECT_EQ(full.Header().biClrUsed, 0u);
  EXPECT_EQ(full.image.bits - full.image.palette, 256 * 4);
  EXPECT_EQ(ReadTableEntry(full.image, 255), Rgb(7, 7, 7));
}

TEST(LoadHeaderTest, TopDownFilesAreTurnedBottomUp) {
  LoadedImage eight(MakeBmp(EightBitSpec(40, true)));
  ASSERT_TRUE(eight.Loaded());
  EXPECT_EQ(eight.Header().biHeight, kHeight);
  ExpectSixColourPicture(eight.image);

  for (uint16_t bitCount : {1, 4, 24, 32}) {
    SCOPED_TRACE(bitCount);
    const auto value = [&](int x, int y) { return bitCount == 24 || bitCount == 32 ? Rgb(x, y, x * y) : (x + y) % 2; };
    BmpSpec down;
    down.width = 7;
    // The even number of lines matters for the 1- and 4-bit pattern (x + y) % 2. Over three lines
    // it would read the same upside down; over four, the top line starts with 0 and the bottom one
    // with 1, so rows left unturned are noticed.
    down.height = -4;
    down.bitCount = bitCount;
    if (bitCount <= 8) {
      down.palette = {0, 0xFFFFFF};
      down.clrUsed = 2;
    }
    down.rows = test::PackRows(7, 4, bitCount, value, true);
    BmpSpec up = down;
    up.height = 4;
    up.rows = test::PackRows(7, 4, bitCount, value);
    LoadedImage fromDown(MakeBmp(down));
    LoadedImage fromUp(MakeBmp(up));
    ASSERT_TRUE(fromDown.Loaded());
    // Compares whole files, headers included: after loading, nothing may tell that one of them was
    // stored from the top down.
    EXPECT_EQ(test::SavedBytes(fromDown.image), test::SavedBytes(fromUp.image));
  }
}

TEST(LoadHeaderTest, ShortTablesMoveTheRowsAndKeepTheirCount) {
  BmpSpec spec;
  spec.width = 3;
  spec.bitCount = 8;
  spec.clrUsed = 100;
  spec.palette.assign(100, Rgb(5, 6, 7));
  spec.rows = {1, 2, 3, 0};
  LoadedImage loaded(MakeBmp(spec));
  ASSERT_TRUE(loaded.Loaded());
  // The nominal count stays 256 while only 100 x 4 = 400 bytes lie between table and rows. The
  // place of entry 100 is therefore already that of the first pixel row; code that walks all 256
  // entries has to allow for this.
  EXPECT_EQ(loaded.image.paletteCount, 256);
  EXPECT_EQ(loaded.image.bits - loaded.image.palette, 400);
  EXPECT_EQ(loaded.Header().biClrUsed, 100u);
  const Bytes saved = test::SavedBytes(loaded.image);
  // Saving writes a full table of 256 x 4 = 1024 bytes whatever the count says, so the rows move
  // to 14 + 40 + 1024 = 1078.
  EXPECT_EQ(saved.size(), 14 + 40 + 1024 + 4u);
  EXPECT_EQ(test::GetLe(saved, 10, 4), 1078u);
}

TEST(LoadHeaderTest, ClrImportantIsClearedAndOtherFieldsKept) {
  BmpSpec spec = EightBitSpec(40);
  spec.clrImportant = 4;
  // Deliberately not the true size, which is 3 rows of 8 bytes = 24. The loader must take the row
  // sizes from width and bit count and pass this field on as it is.
  spec.sizeImage = 12345;
  spec.planes = 7;
  spec.yPelsPerMeter = 99;
  LoadedImage loaded(MakeBmp(spec));
  ASSERT_TRUE(loaded.Loaded());
  EXPECT_EQ(loaded.Header().biClrImportant, 0u);
  EXPECT_EQ(loaded.Header().biSizeImage, 12345u);
  EXPECT_EQ(loaded.Header().biPlanes, 7);
  EXPECT_EQ(loaded.Header().biYPelsPerMeter, 99);
}

// The block a plain 40-byte bottom-up file gives: the 1064 bytes after the file
// header, then everything from the rows on laid over them at the rows' place.
Bytes ClassicBlockStart(const Bytes& file, size_t rowsInBlock) {
  // 1064 is the 40-byte header and a full table of 1024; the 64 bytes more leave room for rows
  // laid over the block's end.
  Bytes block(1064 + 64, 0);
  std::copy(file.begin() + 14, file.begin() + std::min<size_t>(file.size(), 14 + 1064), block.begin());
  const size_t rowsAt = test::GetLe(file, 10, 4);
  // This must come after the copy above, because the rows overwrite what that copy put in their
  // place. Bytes beyond the block's end are dropped.
  for (size_t i = rowsAt; i < file.size() && rowsInBlock + i - rowsAt < block.size(); ++i)
    block[rowsInBlock + i - rowsAt] = file[i];
  return block;
}

TEST(LoadHeaderTest, APlainFileKeepsWhatLiesAroundItsRows) {
  BmpSpec spec;
  spec.width = 2;
  spec.bitCount = 8;
  spec.clrUsed = 2;
  spec.palette = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
  // Four bytes more than the headers and the two-entry table need, so the rows begin at 66 and
  // leave a gap at 62 to 65.
  spec.rowsOffset = 14 + 40 + 8 + 4;
  spec.rows = {'A', 'B', 'C', 'D', 'T', 'R', 'A', 'I', 'L'};
  Bytes file = MakeBmp(spec);
  std::copy_n("wxyz", 4, file.begin() + 62);  // between the table and the rows
  LoadedImage loaded(file);
  ASSERT_TRUE(loaded.Loaded());
  const Bytes saved = test::SavedBytes(loaded.image);
  // 48 is the 40-byte header and two entries of four bytes. The first copy puts "wxyz" at 48 and
  // "ABCDTRAIL" at 52; laying the rows over it from 48 replaces the gap's bytes and leaves
  // "ABCDTRAILRAIL". These bytes are part of the 1024 that are saved as the table.
  Bytes expectedTable = ClassicBlockStart(file, 48);
  expectedTable = Bytes(expectedTable.begin() + 40, expectedTable.begin() + 40 + 1024);
  EXPECT_EQ(Bytes(saved.begin() + 54, saved.begin() + 54 + 1024), expectedTable);
  // The picture has one row of two pixels padded to four bytes, so the trailing bytes do not reach
  // the saved rows.
  EXPECT_EQ(Bytes(saved.begin() + 1078, saved.end()), (Bytes{'A', 'B', 'C', 'D'}));
}

TEST(LoadHeaderTest, TrueColourTablesStayInTheBlockButAreNotSaved) {
  BmpSpec spec;
  spec.width = 2;
  spec.bitCount = 24;
  spec.clrUsed = 256;
  spec.palette.assign(256, Rgb(1, 1, 1));
  spec.rows = {1, 2, 3, 4, 5, 6, 0, 0};
  LoadedImage loaded(MakeBmp(spec));
  ASSERT_TRUE(loaded.Loaded());
  // The 256 entries keep their place between header and rows, but at 24 bits they do not count as
  // a colour table: reading entry 0 gives 0 and the saved rows follow the headers at 54.
  EXPECT_EQ(loaded.image.bits - loaded.image.header, 40 + 1024);
  EXPECT_EQ(ReadTableEntry(loaded.image, 0), 0u);
  // The second pixel is the bytes 4, 5, 6, stored as blue, green, red.
  EXPECT_EQ(ReadPixelColour(loaded.image, 1, 0), Rgb(6, 5, 4));
  const Bytes saved = test::SavedBytes(loaded.image);
  EXPECT_EQ(test::GetLe(saved, 10, 4), 54u);
  EXPECT_EQ(Bytes(saved.begin() + 54, saved.end()), spec.rows);
}

TEST(LoadRleTest, RunLengthRowsAreDecoded) {
  BmpSpec spec;
  spec.width = 5;
  spec.height = 3;
  spec.bitCount = 8;
  spec.compression = 1;
  spec.palette = SixColours();
  spec.palette.resize(10, Rgb(50, 50, 50));
  spec.clrUsed = 10;
  spec.rows = {0, 3, 1, 2, 3, 0,  // literal 1 2 3, padded to a word
               7, 9, 0, 0,        // seven 9s cut at the row's end, end of line
               0, 2, 2, 1,        // two right and one up: the middle line is skipped
               3, 5,              // three 5s
               0, 1, 8, 8};       // end of bitmap; what follows is not read
  LoadedImage loaded(MakeBmp(spec));
  ASSERT_TRUE(loaded.Loaded());
  EXPECT_EQ(loaded.Header().biCompression, 0u);
  // The header now describes the decoded rows: five pixels padded to 8 bytes, times three lines,
  // in place of the length of the run-length data.
  EXPECT_EQ(loaded.Header().biSizeImage, 8u * 3);
  // Listed from the top, while the stream starts with the bottom line: its first codes fill the
  // last row here. Pixels that the delta jumps over stay 0, as in the whole middle line and the
  // first two pixels of the top one.
  const uint32_t expected[3][5] = {{0, 0, 5, 5, 5}, {0, 0, 0, 0, 0}, {1, 2, 3, 9, 9}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(ReadPixelValue(loaded.image, x, y), expected[y][x]) << x << "," << y;
  EXPECT_EQ(test::SavedBytes(loaded.image).size(), 14 + 40 + 1024 + 24u);
}

TEST(LoadRleTest, FourBitRunsAlternateTheirTwoPixels) {
  BmpSpec spec;
  spec.width = 5;
  spec.height = 3;
  spec.bitCount = 4;
  spec.compression = 2;
  spec.palette.assign(16, 0);
  spec.rows = {5, 0x12, 0, 0,                 // 1 2 1 2 1
               0, 2, 1, 0,                    // delta: one right
               0, 3, 0x34, 0x50, 2, 0x67,     // literal 3 4 5, then 6 7: cut after one
               0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0};  // literal of five, padded to a word
  LoadedImage loaded(MakeBmp(spec));
  ASSERT_TRUE(loaded.Loaded());
  // The middle line starts with the 0 that the delta skipped, then 3 4 5 from the literal; the run
  // of 6 7 begins in the last column, so only its 6 fits.
  const uint32_t expected[3][5] = {{0xA, 0xB, 0xC, 0xD, 0xE}, {0, 3, 4, 5, 6}, {1, 2, 1, 2, 1}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(ReadPixelValue(loaded.image, x, y), expected[y][x]) << x << "," << y;
}

TEST(LoadRleTest, BrokenRunLengthDataStaysInsideTheRows) {
  const std::vector<Bytes> streams = {
      {0, 3, 1},                          // literal cut short
      {0, 2, 200, 200, 9, 9},             // delta far past the picture
      {255, 1, 255, 1, 255, 1, 0, 200},   // long runs, then a literal longer than the data
      {0, 0, 0, 0, 0, 0, 0, 0, 5, 5},     // more lines than the picture has
      {0, 2},                             // delta without its bytes
      {},
  };
  // The same bytes break off at different points in the two depths: the literal {0, 3, 1} needs
  // three data bytes at 8 bits but two at 4 bits, where a byte holds two pixels.
  for (uint16_t bitCount : {4, 8}) {
    for (const Bytes& stream : streams) {
      BmpSpec spec;
      spec.width = 3;
      spec.height = 2;
      spec.bitCount = bitCount;
      spec.compression = bitCount == 8 ? 1 : 2;
      spec.rows = stream;
      LoadedImage loaded(MakeBmp(spec));
      // Broken run-length data does not make the file unreadable: the image loads with what could
      // be decoded, and each of its pixels can be read.
      ASSERT_TRUE(loaded.Loaded());
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_LT(ReadPixelValue(loaded.image, x, y), 1u << bitCount);
    }
  }
}

TEST(LoadBitFieldsTest, MasksAreKeptAfterTheHeaderAndSaved) {
  const struct { uint32_t headerSize; uint16_t bitCount; uint32_t compression; std::vector<uint32_t> masks; } cases[] = {
      {40, 16, 3, {0xF800, 0x07E0, 0x001F}},
      {40, 32, 3, {0xFF0000, 0xFF00, 0xFF}},
      {40, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
      {52, 16, 3, {0x7C00, 0x03E0, 0x001F}},
      {56, 32, 3, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}},
      {108, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0}},
      {124, 16, 3, {0xF00, 0xF0, 0xF, 0xF000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.headerSize << " " << c.bitCount << " " << c.compression);
    BmpSpec spec;
    spec.headerSize = c.headerSize;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = c.bitCount;
    spec.compression = c.compression;
    spec.masks = c.masks;
    spec.rows = test::PackRows(3, 2, c.bitCount, [](int x, int y) { return 0x12345 * (x + 1) + 0x777 * y; });
    LoadedImage loaded(MakeBmp(spec));
    ASSERT_TRUE(loaded.Loaded());
    // An alpha mask keeps the alpha: four masks, and a V5 file when saved.
    const bool alpha = c.masks.size() > 3 && c.masks[3];
    // A fourth mask of 0, as in the 108-byte case, counts as no alpha and the image becomes a
    // three-mask one.
    EXPECT_EQ(loaded.Header().biCompression, alpha ? 6u : 3u);
    EXPECT_EQ(loaded.image.paletteCount, 0);
    // The masks follow the 40-byte header whether the file had them inside a longer header or
    // after a short one: 40 + 4 x 4 = 56 with alpha, 40 + 3 x 4 = 52 without.
    EXPECT_EQ(loaded.image.bits - loaded.image.header, alpha ? 56 : 52);
    for (int i = 0; i < (alpha ? 4 : 3); ++i)
      EXPECT_EQ(test::GetLe(Bytes(loaded.image.header, loaded.image.bits), 40 + 4 * i, 4), c.masks[i]);
    const Bytes saved = test::SavedBytes(loaded.image);
    // With alpha the masks lie inside the 124-byte header; without it, three masks of four bytes
    // follow the short header, 14 + 40 + 12 = 66.
    const uint32_t rowsOffset = alpha ? 14 + 124 : 66;
    EXPECT_EQ(test::GetLe(saved, 10, 4), rowsOffset);
    EXPECT_EQ(Bytes(saved.begin() + rowsOffset, saved.end()), spec.rows);
    if (alpha) {
      LoadedImage again(saved);
      ASSERT_TRUE(again.Loaded());
      // Starts at `biCompression`, 16 bytes into the header, and so covers the remaining fields,
      // the masks and the rows in one comparison.
      EXPECT_EQ(Bytes(again.image.header + 16, again.image.bits), Bytes(loaded.image.header + 16, loaded.image.bits));
      continue;
    }
    // The same rows described by a 40-byte header and three masks serve as the reference, so
    // colours must not depend on the header size the file came with.
    BmpSpec plain = spec;
    plain.headerSize = 40;
    plain.compression = 3;
    plain.masks.resize(3);
    const test::Decoded expected = test::ReferenceDecode(MakeBmp(plain));
    EXPECT_EQ(test::ReferenceDecode(saved).rgb, expected.rgb);
  }
}

TEST(LoadBitFieldsTest, PlainSixteenAndThirtyTwoBitFilesHaveNoTable) {
  for (uint16_t bitCount : {16, 32}) {
    BmpSpec spec;
    spec.width = 3;
    spec.bitCount = bitCount;
    spec.rows = test::PackRows(3, 1, bitCount, [](int x, int) { return 0x1234 * (x + 1); });
    LoadedImage loaded(MakeBmp(spec));
    ASSERT_TRUE(loaded.Loaded());
    EXPECT_EQ(loaded.image.paletteCount, 0);
    EXPECT_EQ(loaded.image.bits, loaded.image.header + 40);
    const Bytes saved = test::SavedBytes(loaded.image);
    EXPECT_EQ(test::GetLe(saved, 10, 4), 54u);
    EXPECT_EQ(Bytes(saved.begin() + 54, saved.end()), spec.rows);
  }
}

TEST(LoadShortFileTest, MissingBytesReadAsZero) {
  Bytes file = MakeBmp(EightBitSpec(40));
  // The rows take 3 x 8 = 24 bytes. Cutting 17 leaves 7: the five pixels of the bottom line, which
  // is stored first, and two bytes of its padding.
  file.resize(file.size() - 17);  // the two upper lines and the bottom line's padding are missing
  LoadedImage loaded(file);
  ASSERT_TRUE(loaded.Loaded());
  EXPECT_EQ(ReadPixelValue(loaded.image, 4, 2), IndexAt(4, 2));
  EXPECT_EQ(ReadPixelValue(loaded.image, 1, 1), 0u);
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(ReadPixelValue(loaded.image, x, 0), 0u);

  file.resize(14 + 12);  // the smallest file that may load: its header cut short
  LoadedImage cut(file);
  EXPECT_FALSE(cut.Loaded());  // the rest of a 40-byte header reads zero: no bit count
  // The same 26 bytes are enough here, because a 12-byte header is then complete, bit count
  // included. Table and rows are both absent and read as zero.
  BmpSpec core = EightBitSpec(12);
  core.rows.clear();
  core.palette.clear();
  LoadedImage headerOnly(MakeBmp(core));
  ASSERT_TRUE(headerOnly.Loaded());
  EXPECT_EQ(ReadPixelValue(headerOnly.image, 1, 1), 0u);
}

// One way to spoil a good file. `change` gets a fresh `EightBitSpec(40)` each time, so fields it
// leaves alone are valid and cases cannot affect one another.
struct Refusal {
  const char* what;
  std::function<void(BmpSpec&)> change;
};

TEST(LoadRefusalTest, FilesThatAreNoReadableBitmapLoadNothing) {
  const Refusal refusals[] = {
      {"width 0", [](BmpSpec& s) { s.width = 0; }},
      {"negative width", [](BmpSpec& s) { s.width = -5; }},
      {"height 0", [](BmpSpec& s) { s.height = 0; }},
      {"height INT32_MIN", [](BmpSpec& s) { s.height = INT32_MIN; }},
      {"bit count 3", [](BmpSpec& s) { s.bitCount = 3; }},
      {"bit count 0", [](BmpSpec& s) { s.bitCount = 0; }},
      {"bit count 64", [](BmpSpec& s) { s.bitCount = 64; }},
      {"header size 20", [](BmpSpec& s) { s.headerSize = 20; }},
      {"header size 66", [](BmpSpec& s) { s.headerSize = 66; }},
      {"header size 0", [](BmpSpec& s) { s.headerSize = 0; }},
      {"JPEG", [](BmpSpec& s) { s.compression = 4; s.bitCount = 0; }},
      {"PNG", [](BmpSpec& s) { s.compression = 5; s.bitCount = 0; }},
      {"JPEG at 24 bits", [](BmpSpec& s) { s.compression = 4; s.bitCount = 24; }},
      {"RLE8 at 4 bits", [](BmpSpec& s) { s.compression = 1; s.bitCount = 4; }},
      {"RLE4 at 8 bits", [](BmpSpec& s) { s.compression = 2; }},
      {"top-down RLE8", [](BmpSpec& s) { s.compression = 1; s.height = -3; }},
      {"bit fields at 24 bits", [](BmpSpec& s) { s.compression = 3; s.bitCount = 24; }},
      {"bit fields at 8 bits", [](BmpSpec& s) { s.compression = 3; }},
      {"OS/2 Huffman", [](BmpSpec& s) { s.headerSize = 64; s.compression = 3; s.bitCount = 1; }},
      {"OS/2 RLE24", [](BmpSpec& s) { s.headerSize = 64; s.compression = 4; s.bitCount = 24; }},
      {"unknown compression", [](BmpSpec& s) { s.compression = 9; }},
      {"rows beyond 2 GiB", [](BmpSpec& s) { s.width = 3000000; s.height = 2000000; s.bitCount = 24; }},
      {"32-bit row overflow", [](BmpSpec& s) { s.width = INT32_MAX; s.height = 1; s.bitCount = 32; }},
      {"huge table", [](BmpSpec& s) { s.clrUsed = 0x12345678; }},
      {"OS/2 width 0", [](BmpSpec& s) { s.headerSize = 12; s.width = 0; }},
  };
  // A pipe cannot be sought in nor asked for its length, so both kinds of input must come to the
  // same refusal.
  for (const Delivery delivery : {Delivery::kMemory, Delivery::kPipe}) {
    for (const Refusal& refusal : refusals) {
      BmpSpec spec = EightBitSpec(40);
      refusal.change(spec);
      LoadedImage loaded(MakeBmp(spec), delivery);
      EXPECT_EQ(loaded.status, ImageReadStatus::kInvalid) << refusal.what;
      EXPECT_EQ(loaded.image.header, nullptr) << refusal.what;
    }
    // 25 is one byte short of the least that may load, the 14-byte file header and a 12-byte
    // information header.
    for (size_t size : {0, 1, 14, 25}) {
      const Bytes file = MakeBmp(EightBitSpec(40));
      EXPECT_EQ(LoadedImage(Bytes(file.begin(), file.begin() + size), delivery).status, ImageReadStatus::kInvalid) << size;
    }
  }
}

TEST(LoadRefusalTest, ATableLargerThanUsualMustBeInTheFile) {
  for (const Delivery delivery : {Delivery::kMemory, Delivery::kPipe}) {
    BmpSpec spec = EightBitSpec(40);
    spec.clrUsed = 300;
    spec.palette.assign(300, Rgb(3, 3, 3));
    LoadedImage present(MakeBmp(spec), delivery);
    ASSERT_TRUE(present.Loaded());
    // All 300 entries keep their 1200 bytes before the rows, but only the first 256 can be looked
    // up; entry 256 reads as 0.
    EXPECT_EQ(present.image.bits - present.image.palette, 1200);
    EXPECT_EQ(ReadTableEntry(present.image, 255), Rgb(3, 3, 3));
    EXPECT_EQ(ReadTableEntry(present.image, 256), 0u);
    // Unlike a table of usual size, whose missing bytes read as zero, a count above 256 has to be
    // backed by data, or a few header bytes could ask for a huge block.
    spec.palette.clear();
    spec.rows.clear();
    LoadedImage absent(MakeBmp(spec), delivery);
    EXPECT_FALSE(absent.Loaded());
  }
}

// A header whose rows and table together pass 2^64 bytes: the sum must not
// wrap round to a small block, whether the data that follows is a stream or
// a (sparse) file long enough for the table.
TEST(LoadRefusalTest, SizesPastSixtyFourBitsAreTooLarge) {
  BmpSpec spec;
  // Chosen so that the sum is exactly 2^64: the rows take (2^31 - 1)^2 x 4 = 2^64 - 2^34 + 4 bytes
  // and the table below (2^32 - 1) x 4 = 2^34 - 4. In 64-bit arithmetic that wraps to 0 and would
  // leave room for little more than the header.
  spec.width = spec.height = INT32_MAX;
  spec.bitCount = 32;
  spec.clrUsed = 0xFFFFFFFF;
  Bytes file = MakeBmp(spec);
  file.resize(file.size() + 100000);
  LoadedImage piped(file, Delivery::kPipe);
  EXPECT_EQ(piped.status, ImageReadStatus::kInvalid);
  test::ScratchFolder folder;
  const std::string sparse = folder / "sparse.bmp";
  test::WriteFileBytes(sparse, file);
  // Extends the file past the end of the claimed table without writing the data, so a check that
  // the table is present cannot be what refuses it.
  ASSERT_EQ(::truncate(sparse.c_str(), static_cast<off_t>(uint64_t{0xFFFFFFFF} * 4 + 4096)), 0);
  InputFile input(nullptr);
  ASSERT_TRUE(input.Open(sparse));
  const ImageReadResult read = ReadBmpFile(input);
  EXPECT_EQ(read.status, ImageReadStatus::kInvalid);
  // The reason is compared as well, so a refusal on other grounds does not pass for the size
  // check.
  EXPECT_EQ(read.reason, "image too large");
}

TEST(LoadPackedDibTest, RowsFollowTheTable) {
  for (uint32_t headerSize : {12u, 40u, 124u}) {
    SCOPED_TRACE(headerSize);
    BmpSpec spec = EightBitSpec(headerSize);
    // Without a file header there is no rows offset to derive a count from, so a 12-byte header
    // here implies the full 256 entries.
    if (headerSize == 12) spec.palette.resize(256, Rgb(8, 8, 8));
    const Bytes file = MakeBmp(spec);
    // Dropping the first 14 bytes removes the file header; the `true` tells `LoadedImage` that the
    // data starts with the information header.
    LoadedImage packed(Bytes(file.begin() + 14, file.end()), true);
    ASSERT_TRUE(packed.Loaded());
    ExpectSixColourPicture(packed.image);
  }
  BmpSpec fields;
  fields.width = 2;
  fields.bitCount = 16;
  fields.compression = 3;
  fields.masks = {0xF800, 0x07E0, 0x001F};
  fields.rows = {1, 2, 3, 4};
  const Bytes file = MakeBmp(fields);
  LoadedImage packed(Bytes(file.begin() + 14, file.end()), true);
  ASSERT_TRUE(packed.Loaded());
  // The rows must be looked for after the 12 bytes of masks, not directly after the header.
  EXPECT_EQ(Bytes(packed.image.bits, packed.image.bits + 4), fields.rows);
  // Leaves 25 - 14 = 11 bytes, one fewer than the smallest header.
  EXPECT_FALSE(LoadedImage(Bytes(file.begin() + 14, file.begin() + 25), true).Loaded());
}

class LoadFileTest : public ::testing::Test {
 protected:
  // Puts `name` into the script as it stands, so it must not contain a double quote. A load that
  // works shows one line such as "5x3x8 1", the last number being `IndexAt(1, 0)`; one that fails
  // ends the run before DspMes, leaving no messages.
  test::RunResult LoadAndShow(const std::string& name) {
    return test::Run(Script({"DEVCON a", "a = LoadImage(\"" + name + "\")",
                             "DspMes(a.Width, \"x\", a.Height, \"x\", a.BitCount, \" \", GetPixelVal(a, 1, 0))"}));
  }
  // GoogleTest makes a new fixture object for each test, so files of one test are not seen by the
  // next.
  test::ScratchFolder folder;
};

TEST_F(LoadFileTest, AReadOnlyFileLoads) {
  test::WriteFileBytes(folder / "ro.bmp", MakeBmp(EightBitSpec(40)));
  // Opening the file for writing as well would fail here, except when the tests run as root.
  chmod((folder / "ro.bmp").c_str(), 0444);
  const auto run = LoadAndShow(folder / "ro.bmp");
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.messages, std::vector<std::string>{"5x3x8 1"});
}

TEST_F(LoadFileTest, BackslashesSeparateFolders) {
  std::filesystem::create_directory(folder / "in");
  test::WriteFileBytes(folder / "in/a.bmp", MakeBmp(EightBitSpec(124)));
  // Mixes both separators: the scratch folder's own path keeps its slashes and only the part after
  // it uses backslashes.
  EXPECT_EQ(LoadAndShow(folder.path() + "\\in\\a.bmp").messages, std::vector<std::string>{"5x3x8 1"});
}

TEST_F(LoadFileTest, WhatCannotBeLoadedIsNamedInTheError) {
  test::WriteFileBytes(folder / "bad.bmp", {'B', 'M', 1, 2, 3});
  std::filesystem::create_directory(folder / "dir.bmp");
  // A file that is absent, one too short for any header, a folder and an empty name all end in the
  // same message, with the name exactly as the script gave it.
  for (const std::string& name : {folder / "missing.bmp", folder / "bad.bmp", folder / "dir.bmp", std::string()}) {
    const auto run = LoadAndShow(name);
    EXPECT_EQ(run.message, "Error: Loading image '" + name + "'");
    EXPECT_TRUE(run.messages.empty());
  }
}

TEST_F(LoadFileTest, TheConsoleHasNoClipboard) {
  // The word gets the ordinary load error, with no message of its own for the clipboard.
  EXPECT_EQ(LoadAndShow("Clipboard").message, "Error: Loading image 'Clipboard'");
}

}  // namespace
}  // namespace ombrix
