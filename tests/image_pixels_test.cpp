// Pixel and palette access: packing, wrap-around coordinates, the 1-bit rule,
// the nearest-colour search and colour-table bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/create_image.h"
#include "image/nearest_colour.h"
#include "image/pixel_access.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Bytes;
using test::Output;
using test::Rgb;
using test::Script;

// Pixels, table entries and alpha are written and read back on images in memory, and the raw bytes
// are checked alongside, so that a matching mistake in reading and writing cannot hide. The
// fixture tests use new images whose tables start out known; the loaded ones add short tables and
// the 2-, 16- and 32-bit layouts that depend on the file. The script tests at the end send the
// same operations through the built-in words. Colours are handled as numbers with red in the low
// byte and blue in the third, whatever order the image stores them in.
constexpr uint32_t kWhite = 0xFFFFFF;

// Holds one image for the test and releases it in TearDown, so a test that stops at an ASSERT
// leaks nothing. Tests may call Make repeatedly; the record is reused and the earlier image is
// released first.
class PixelTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseImage(image); }

  ImageRecord& Make(int32_t width, int32_t height, int32_t bitCount) {
    ReleaseImage(image);
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(MakeNewImage(width, height, bitCount, image), NewImageStatus::kMade);
    return image;
  }
  // Byte `offset` of block row `row` (row 0 is the bottom line).
  uint8_t& RowByte(int row, size_t offset) { return image.bits[row * image.stride + offset]; }

  // Zeroed at the start, because the first Make passes it to ReleaseImage before any image exists.
  ImageRecord image{};
};

// Coordinates are unsigned and taken modulo the size, so (5, 3) in a 3 x 2 image is (2, 1). A
// script's -1 arrives as 4294967295 and is not simply the last column: at width 3 it is column 0,
// at width 10 column 5.
TEST_F(PixelTest, LineZeroIsTheTopAndCoordinatesWrap) {
  Make(3, 2, 8);
  RowByte(1, 0) = 11;  // the top line is the block's last row
  RowByte(0, 2) = 22;
  const struct { uint32_t x, y, value; } reads[] = {
      {0, 0, 11}, {0, 2, 11}, {3, 0, 11}, {6, 4, 11}, {2, 1, 22}, {5, 3, 22},
      {static_cast<uint32_t>(-1), 0, 11},  // 4294967295 is 3 x 1431655765: column 0
  };
  for (const auto& r : reads) EXPECT_EQ(ReadPixelValue(image, r.x, r.y), r.value) << r.x << "," << r.y;
  Make(10, 1, 8);
  RowByte(0, 5) = 7;
  EXPECT_EQ(ReadPixelValue(image, static_cast<uint32_t>(-1), 0), 7u);  // 4294967295 mod 10 = 5
  Make(1, 10, 8);
  RowByte(9 - 5, 0) = 9;
  EXPECT_EQ(ReadPixelValue(image, 0, static_cast<uint32_t>(-1)), 9u);
}

// The leftmost pixel sits in the highest bits of its byte. At 1 bit, x 9 is the second bit of byte
// 1, hence 0x40; at 4 bits, x 3 is the low half of byte 1; at 24 bits, x 1 begins at byte 3.
TEST_F(PixelTest, ValuesArePackedAsStored) {
  const struct {
    int bitCount;
    uint32_t x;
    uint32_t value;
    size_t byte;
    uint8_t stored;
  } cases[] = {
      {1, 0, 1, 0, 0x80}, {1, 9, 1, 1, 0x40}, {1, 15, 1, 1, 0x01},  {4, 0, 0xA, 0, 0xA0},
      {4, 3, 0x5, 1, 0x05}, {8, 2, 200, 2, 200}, {24, 1, Rgb(3, 2, 1), 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, x " << c.x);
    Make(16, 1, c.bitCount);
    WritePixelValue(image, c.x, 0, c.value);
    EXPECT_EQ(RowByte(0, c.byte), c.stored);
    EXPECT_EQ(ReadPixelValue(image, c.x, 0), c.value);
  }
  // These two lines look at the image left by the last case above, so the 24-bit case has to stay
  // last.
  EXPECT_EQ(RowByte(0, 4), 2);  // 24 bits: blue, green, red
  EXPECT_EQ(RowByte(0, 5), 3);
}

// Values too large for the depth lose their upper bits: 18 becomes 2 at 4 bits and 300 becomes 44
// at 8 bits. One bit is different, as 2 gives 1 and not 0: there every value but zero sets the
// pixel.
TEST_F(PixelTest, SetPixelValKeepsTheBitsOfItsRange) {
  const struct { int bitCount; uint32_t value; uint32_t read; } cases[] = {
      {1, static_cast<uint32_t>(-1), 1}, {1, 2, 1},           {1, 0, 0},
      {4, static_cast<uint32_t>(-1), 15}, {4, 18, 2},         {8, static_cast<uint32_t>(-1), 255},
      {8, 300, 44},  {24, static_cast<uint32_t>(-1), kWhite}, {24, 65536, Rgb(0, 0, 1)},
      {24, 0x12345678, 0x345678},
  };
  for (const auto& c : cases) {
    Make(2, 1, c.bitCount);
    WritePixelValue(image, 1, 0, c.value);
    EXPECT_EQ(ReadPixelValue(image, 1, 0), c.read) << c.bitCount << " bits, " << c.value;
    // Pixel 0 was never written, so a value that spills over into it shows here.
    EXPECT_EQ(ReadPixelValue(image, 0, 0), 0u) << "neighbour of " << c.value;
  }
}

// Two pixels share a byte, so each write must replace its own half and keep the other, also when
// the value is too large: 18 may leave nothing but its 2 in the low half.
TEST_F(PixelTest, FourBitNeighboursAreKept) {
  Make(2, 1, 4);
  WritePixelValue(image, 0, 0, 9);
  WritePixelValue(image, 1, 0, 18);
  EXPECT_EQ(RowByte(0, 0), 0x92);
  WritePixelValue(image, 0, 0, 1);
  EXPECT_EQ(RowByte(0, 0), 0x12);
}

// One-bit images are not matched against their table. In these cases a colour with some red is
// white and one without red is black, however strong its green and blue. Entry 0 then decides
// which bit value means white: a set bit while the entry is zero, a clear bit otherwise.
TEST_F(PixelTest, OneBitPixelsAreBlackOrWhiteByTheFirstEntry) {
  Make(8, 1, 1);
  WritePixelColour(image, 0, 0, Rgb(255, 0, 0));
  EXPECT_EQ(RowByte(0, 0), 0x80);
  EXPECT_EQ(ReadPixelColour(image, 0, 0), kWhite);
  WritePixelColour(image, 0, 0, Rgb(0, 255, 255));
  EXPECT_EQ(RowByte(0, 0), 0);
  EXPECT_EQ(ReadPixelColour(image, 0, 0), 0u);

  // Entry 0 not all zero: set bits are dark, whatever the table's colours.
  WriteTableEntry(image, 0, Rgb(0, 0, 1));
  // The dark grey of entry 1 must not appear anywhere below; reads still give pure white or black.
  WriteTableEntry(image, 1, Rgb(9, 9, 9));
  WritePixelColour(image, 1, 0, Rgb(1, 0, 0));
  // White is now the clear bit, so writing it leaves the byte at 0, where the same call on the new
  // image set 0x80.
  EXPECT_EQ(RowByte(0, 0), 0x00);
  EXPECT_EQ(ReadPixelColour(image, 1, 0), kWhite);
  WritePixelColour(image, 1, 0, Rgb(0, 200, 200));
  EXPECT_EQ(RowByte(0, 0), 0x40);
  EXPECT_EQ(ReadPixelColour(image, 1, 0), 0u);

  // Only the reserved byte set still counts as "not zero".
  WriteTableEntry(image, 0, 0);
  // Set directly in memory because WriteTableEntry leaves the fourth byte as it is.
  image.palette[3] = 1;
  EXPECT_EQ(ReadPixelColour(image, 1, 0), 0u);
}

// Remembered answers are the answers of a full search, for colours that share
// a slot too, and follow every change of the table.
TEST_F(PixelTest, RememberedNearestEntriesAreThoseOfAFullSearch) {
  Make(1, 1, 8);
  // A fixed start value makes the sequence the same in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8 & 0xFFFFFF; };
  // The reference answer: the distance is the sum of the differences in red, green and blue, and
  // the strict comparison keeps the lowest index among equals.
  const auto fullSearch = [&](uint32_t rgb) {
    uint32_t best = 0, smallest = UINT32_MAX;
    for (int i = 0; i < 256; ++i) {
      const uint32_t entry = ReadTableEntry(image, i);
      uint32_t distance = 0;
      for (int shift : {0, 8, 16})
        distance += static_cast<uint32_t>(std::abs(static_cast<int>(entry >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)));
      if (distance < smallest) smallest = distance, best = static_cast<uint32_t>(i);
    }
    return best;
  };
  for (int i = 0; i < 256; ++i) WriteTableEntry(image, i, next());
  for (int round = 0; round < 3; ++round) {
    std::vector<uint32_t> colours;
    for (int i = 0; i < 3000; ++i) colours.push_back(next());
    // The second pass asks for the same 3000 colours again, after many others have been looked up,
    // so both kept and replaced answers are compared with the full search.
    for (int pass = 0; pass < 2; ++pass)
      for (uint32_t rgb : colours) ASSERT_EQ(NearestTableEntry(image, rgb), fullSearch(rgb)) << rgb;
    // The colour was looked up moments ago, so its old answer is stale now; returning it would
    // miss the entry just written, at distance 0.
    WriteTableEntry(image, round * 50, colours[round]);  // now an exact match of a remembered colour
    ASSERT_EQ(NearestTableEntry(image, colours[round]), fullSearch(colours[round]));
  }
}

TEST_F(PixelTest, IndexedPixelsTakeTheNearestEntryLowestIndexFirst) {
  Make(1, 1, 4);
  WritePixelColour(image, 0, 0, Rgb(100, 100, 100));
  // The sixteen greys are 17 apart, so entry 6 is 102 and differs by 2 in each of three channels.
  EXPECT_EQ(ReadPixelValue(image, 0, 0), 6u);  // grey 102 at distance 6
  EXPECT_EQ(ReadPixelColour(image, 0, 0), Rgb(102, 102, 102));

  // With all entries equal every distance ties, and index 0 has to win.
  for (int i = 0; i < 16; ++i) WriteTableEntry(image, i, Rgb(50, 60, 70));
  WritePixelColour(image, 0, 0, Rgb(255, 0, 0));
  EXPECT_EQ(ReadPixelValue(image, 0, 0), 0u);

  WriteTableEntry(image, 3, Rgb(10, 0, 0));
  WriteTableEntry(image, 5, Rgb(0, 10, 0));
  WriteTableEntry(image, 9, Rgb(5, 5, 0));
  EXPECT_EQ(NearestTableEntry(image, Rgb(5, 5, 0)), 9u);   // exact match
  EXPECT_EQ(NearestTableEntry(image, Rgb(0, 0, 0)), 3u);   // 3, 5 and 9 all at 10: the lowest wins

  Make(1, 1, 8);
  WritePixelColour(image, 0, 0, Rgb(10, 20, 30));
  // Grey 20 is off by 10 + 0 + 10; grey 19 by 9 + 1 + 11 and grey 21 by 11 + 1 + 9.
  EXPECT_EQ(ReadPixelValue(image, 0, 0), 20u);  // the median grey: distance 20, its neighbours 21
  WriteTableEntry(image, 255, Rgb(10, 20, 30));
  WritePixelColour(image, 0, 0, Rgb(10, 20, 30));
  EXPECT_EQ(ReadPixelValue(image, 0, 0), 255u);
}

TEST_F(PixelTest, TableEntriesOutsideTheTableReadBlackAndStayUnwritten) {
  Make(1, 1, 8);
  // Entry 7 of the new 8-bit table is grey 7, and 0x070707 is 460551.
  EXPECT_EQ(ReadTableEntry(image, 7), 460551u);
  WriteTableEntry(image, 7, Rgb(1, 2, 3));
  EXPECT_EQ(ReadTableEntry(image, 7), Rgb(1, 2, 3));
  EXPECT_EQ(image.palette[7 * 4 + 3], 0);  // reserved byte untouched
  // A value other than zero shows that the byte is kept, not cleared, when the entry is written.
  image.palette[8 * 4 + 3] = 0x55;
  WriteTableEntry(image, 8, Rgb(1, 2, 3));
  EXPECT_EQ(image.palette[8 * 4 + 3], 0x55);

  const struct { int bitCount; int32_t index; } outside[] = {{1, 2}, {4, 16}, {4, 255}, {8, 256}, {8, -1},
                                                            {24, 0}, {24, 5}, {1, INT32_MIN}};
  for (const auto& c : outside) {
    Make(4, 4, c.bitCount);
    // The copy covers the whole block, header and rows included, so a write through a bad index is
    // noticed wherever in the block it lands.
    const Bytes before(image.memory->bytes, image.memory->bytes + image.memory->size);
    EXPECT_EQ(ReadTableEntry(image, c.index), 0u) << c.bitCount << " bits, index " << c.index;
    WriteTableEntry(image, c.index, kWhite);
    EXPECT_EQ(Bytes(image.memory->bytes, image.memory->bytes + image.memory->size), before)
        << c.bitCount << " bits, index " << c.index;
  }
}

// paletteCount says 256, but the two entries fill just 8 bytes and the rows come next. Lookup and
// search must stop at the rows; otherwise index 2 would take the pixel bytes 0, 1, 5, 255 for a
// colour.
TEST(LoadedPixelTest, AShortTableLimitsLookupsAndTheSearch) {
  test::BmpSpec spec;
  spec.width = 4;
  spec.bitCount = 8;
  spec.clrUsed = 2;
  spec.palette = {Rgb(200, 0, 0), Rgb(0, 0, 200)};
  spec.rows = {0, 1, 5, 255};
  test::LoadedImage loaded(test::MakeBmp(spec));
  ASSERT_TRUE(loaded.Loaded());
  const ImageRecord& image = loaded.image;
  EXPECT_EQ(image.paletteCount, 256);
  EXPECT_EQ(ReadPixelColour(image, 0, 0), Rgb(200, 0, 0));
  EXPECT_EQ(ReadPixelColour(image, 1, 0), Rgb(0, 0, 200));
  EXPECT_EQ(ReadPixelColour(image, 2, 0), 0u);
  EXPECT_EQ(ReadPixelColour(image, 3, 0), 0u);
  EXPECT_EQ(ReadTableEntry(image, 2), 0u);
  WritePixelColour(image, 0, 0, Rgb(0, 0, 0));  // black is not in the table: the nearer of the two
  // Black is 200 away from both entries, so the lower index is taken.
  EXPECT_EQ(ReadPixelValue(image, 0, 0), 0u);
  WritePixelColour(image, 0, 0, Rgb(0, 10, 190));
  // The distance to entry 1 is 10 + 10 = 20, against 400 to entry 0.
  EXPECT_EQ(ReadPixelValue(image, 0, 0), 1u);
}

// Every loaded depth is addressed: 2 bits through the table, 16 and 32 bits
// through their masks (or the fixed 5-5-5 and 8-8-8 layouts).
TEST(LoadedPixelTest, TwoSixteenAndThirtyTwoBitPixelsAreAddressed) {
  const struct {
    uint16_t bitCount;
    uint32_t compression;
    std::vector<uint32_t> masks;
    uint32_t stored;      // the pixel at (1, 0)
    uint32_t colour;      // what GETPIXEL reads of it
    uint32_t alpha;       // what GETALPHA reads
    uint32_t setWhite;    // the stored value after SETPIXEL white
  } cases[] = {
      {2, 0, {}, 2, Rgb(1, 2, 3), 255, 1},
      {16, 0, {}, 0x7C00 | 0x8000, Rgb(255, 0, 0), 255, 0xFFFF},
      {16, 3, {0xF800, 0x07E0, 0x001F}, 0x07E0, Rgb(0, 255, 0), 255, 0xFFFF},
      {16, 6, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0x800F, Rgb(0, 0, 255), 136, 0x8FFF},
      {32, 0, {}, 0xAB102030, Rgb(0x10, 0x20, 0x30), 255, 0xABFFFFFF},
      {32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x40102030, Rgb(0x10, 0x20, 0x30), 0x40, 0x40FFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " " << c.compression);
    test::BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = c.bitCount;
    spec.compression = c.compression;
    spec.masks = c.masks;
    // Only pixel (1, 0) has a value; the zeros around it reveal writes that touch a neighbour.
    spec.rows = test::PackRows(2, 2, c.bitCount, [&](int x, int y) { return x == 1 && y == 0 ? c.stored : 0; });
    // White is entry 1, which is why writing white must store 1 at this depth.
    if (c.bitCount == 2) spec.palette = {0, kWhite, Rgb(1, 2, 3), Rgb(2, 2, 2)};
    test::LoadedImage loaded(test::MakeBmp(spec));
    ASSERT_TRUE(loaded.Loaded());
    const ImageRecord& image = loaded.image;
    ASSERT_TRUE(HasPixelAccess(image));
    EXPECT_EQ(ReadPixelValue(image, 1, 0), c.stored);
    EXPECT_EQ(ReadPixelColour(image, 1, 0), c.colour);
    // Alpha is scaled to 0 to 255: a 4-bit 8 becomes 8 x 255 / 15 = 136. Without an alpha mask the
    // answer is 255, even when the spare byte holds 0xAB.
    EXPECT_EQ(ReadPixelAlpha(image, 1, 0), c.alpha);
    EXPECT_EQ(HasAlpha(image), c.compression == 6);
    WritePixelColour(image, 1, 0, kWhite);  // the alpha bits stay
    // Bits outside the colour masks survive: 0x800F becomes 0x8FFF, and the unused top bit of a
    // 5-5-5 pixel stays set.
    EXPECT_EQ(ReadPixelValue(image, 1, 0), c.setWhite);
    EXPECT_EQ(ReadPixelValue(image, 0, 0), 0u);
    WritePixelValue(image, 0, 1, 0xFFFFFFFF);
    // The 32-bit case stands apart because shifting 1u by 32 places is undefined in C++.
    EXPECT_EQ(ReadPixelValue(image, 0, 1), c.bitCount == 32 ? 0xFFFFFFFF : (1u << c.bitCount) - 1);
  }
}

TEST(AlphaScriptTest, NewThirtyTwoBitImagesAreOpaqueAndTakeAlpha) {
  // 4278190080 is 0xFF000000, so a difference of 0 means opaque black. SetPixel after SetAlpha
  // must leave the 128 in place, and pixel (0, 0) must keep its 255. The 24-bit image has no alpha
  // and reads 255.
  EXPECT_EQ(Output(Script({"DEVCON a", "RGB c", "a = CreateImage(3, 2, 32)",
                           "DspMes(a.BitCount, \" \", GetAlpha(a, 1, 1), \" \", GetPixelVal(a, 1, 1) - 4278190080)",
                           "SetAlpha(a, 1, 1, 128)", "c.Red = 10", "c.Green = 20", "c.Blue = 30",
                           "SetPixel(a, 1, 1, c)", "c = GetPixel(a, 1, 1)",
                           "DspMes(GetAlpha(a, 1, 1), \" \", c.Red, \" \", c.Green, \" \", c.Blue, \" \", GetAlpha(a, 0, 0))",
                           "a = CreateImage(2, 2, 24)", "DspMes(GetAlpha(a, 0, 0))"})),
            (std::vector<std::string>{"32 255 0", "128 10 20 30 255", "255"}));
  // Reading alpha from such an image is allowed, but setting it is an error that ends the script
  // before DspMes.
  const auto run = test::Run(Script({"DEVCON a", "a = CreateImage(2, 2, 8)", "SetAlpha(a, 0, 0, 1)", "DspMes(1)"}));
  EXPECT_EQ(run.message, "Error: Image has no alpha channel");
  EXPECT_TRUE(run.messages.empty());
}

// Added words give way to the script's own names.
TEST(AlphaScriptTest, ScriptNamesWinOverTheNewWords) {
  EXPECT_EQ(Output(Script({"FLOAT GetAlpha", "GetAlpha = 5", "DspMes(GetAlpha + 1)"})),
            std::vector<std::string>{"6"});
  // The two functions are defined after the lines that call them, so the script's names must win
  // even before their definitions are reached: 4 x 2 gives 8 and 2 x 3 gives 6.
  EXPECT_EQ(Output(Script({"FLOAT x", "SetAlpha(4)", "x = GetAlpha(2)", "DspMes(x)", "RETURN", "FUNCTION SetAlpha(x)",
                           "DspMes(x * 2)", "RETURN", "FUNCTION GetAlpha(x)", "RETURN x * 3"})),
            (std::vector<std::string>{"8", "6"}));
}

TEST(PixelScriptTest, BuiltInsReadAndWriteThroughTheStack) {
  EXPECT_EQ(Output(Script({"DEVCON a", "RGB c", "FLOAT v", "a = CreateImage(3, 2, 24)", "c.Red = 3", "c.Green = 2",
                           "c.Blue = 1", "SetPixel(a, 4, 3, c)", "DspMes(GetPixelVal(a, 1, 1), \" \", GetPixelVal(a, 1, -1))",
                           "SetPixelVal(a, 0, 0, 65536)", "c = GetPixel(a, 0, 0)",
                           "DspMes(c.Red, \" \", c.Green, \" \", c.Blue)", "a = CreateImage(2, 2, 8)",
                           "c = GetPalette(a, 7)", "DspMes(c)", "c.Green = 99", "SetPalette(a, 300, c)",
                           "SetPalette(a, 7, c)", "c = GetPalette(a, 7)", "DspMes(c.Red, \" \", c.Green)",
                           "c = GetPalette(a, -1)", "DspMes(c)"})),
            (std::vector<std::string>{"66051 66051", "0 0 1", "460551", "7 99", "0"}));
}

TEST(PixelScriptTest, UnaddressableImagesLeaveResultsAsTheyWere) {
  // Eight calls are made in the two rounds, but the message about the depth appears once; the
  // script goes on and its variables keep their zeros.
  EXPECT_EQ(Output(Script({"DEVCON a", "RGB c", "FLOAT i", "a = CreateImage(2, 2, 16)", "For i = 1 to 2",
                           "  c = GetPixel(a, 0, 0)", "  DspMes(c, \" \", GetPixelVal(a, 0, 0))", "  SetPixel(a, 0, 0, c)",
                           "  SetPixelVal(a, 0, 0, 5)", "Next i"})),
            (std::vector<std::string>{"16 bit di informazione colore non gestiti", "0 0", "0 0"}));
}

TEST(PixelScriptTest, AColourArgumentIsTakenAsItsBytes) {
  // A FLOAT 1.0 is stored as 0x3F800000: red 0, green 0, blue 0x80.
  EXPECT_EQ(Output(Script({"DEVCON a", "RGB c", "FLOAT f", "a = CreateImage(1, 1, 24)", "f = 1",
                           "SetPixel(a, 0, 0, f)", "c = GetPixel(a, 0, 0)", "DspMes(c.Blue)"})),
            std::vector<std::string>{"128"});
}

}  // namespace
}  // namespace ombrix
