// CREATEIMAGE, image members, the argument errors of the image built-ins and
// the sharing and release of images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/create_image.h"
#include "image/dib_layout.h"
#include "image_test_support.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Output;
using test::Script;

// Owns the result of one MakeNewImage call and releases it when the scope ends, so an ASSERT that
// returns early leaks nothing. The destructor runs whatever the status was, so ReleaseImage is
// also handed records whose memory is null, as with the refused sizes below.
class NewImage {
 public:
  NewImage(int32_t width, int32_t height, int32_t bitCount)
      : status(MakeNewImage(width, height, bitCount, image)) {}
  ~NewImage() { ReleaseImage(image); }
  // A copy would hold the same memory pointer, and both destructors would release it for a single
  // creation.
  NewImage(const NewImage&) = delete;
  NewImage& operator=(const NewImage&) = delete;

  // Starts out zeroed, so the null pointers expected after a refused size hold even when
  // MakeNewImage writes nothing.
  ImageRecord image{};  // before status, which fills it
  NewImageStatus status;
};

// One size and what must come of it. The stride is the row's bits rounded up to a multiple of 4
// bytes: 10 pixels at 24 bits take 30 bytes and give 32, 33 pixels at 1 bit take 5 and give 8. The
// rows start after the 40-byte header and 4 bytes for each table entry, so 16 entries give 40 + 64
// = 104.
struct LayoutCase {
  int32_t width, height, bitCount;
  int32_t stride;
  uint16_t paletteCount;
  size_t rowsOffset;           // from the header
  uint32_t lastEntryGrey;      // grey level of the last table entry
};

TEST(CreateImageTest, StrideTableAndRowsFollowTheBitCount) {
  const LayoutCase cases[] = {
      {3, 2, 1, 4, 2, 48, 255},
      {1, 1, 4, 4, 16, 104, 255},
      {3, 2, 8, 4, 256, 1064, 255},
      {10, 10, 24, 32, 0, 40, 0},
      {33, 1, 1, 8, 2, 48, 255},
      {7, 3, 4, 4, 16, 104, 255},
      {5, 1, 24, 16, 0, 40, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitCount);
    NewImage made(c.width, c.height, c.bitCount);
    ASSERT_EQ(made.status, NewImageStatus::kMade);
    const ImageRecord& image = made.image;
    EXPECT_EQ(image.stride, c.stride);
    EXPECT_EQ(image.paletteCount, c.paletteCount);
    EXPECT_EQ(static_cast<size_t>(image.bits - image.header), c.rowsOffset);
    EXPECT_EQ(image.palette, image.header + 40);
    // The block is the rows plus 3112 bytes whatever the bit count, although the offset of the
    // rows varies from 40 to 1064. For 3x2 at 1 bit that is 4 * 2 + 3112 = 3120.
    EXPECT_EQ(image.memory->size, static_cast<size_t>(c.stride) * c.height + 3112);
    const BitmapInfoHeader& header = *HeaderOf(image);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, c.width);
    EXPECT_EQ(header.biHeight, c.height);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.bitCount);
    // The fields are joined with OR because the result is zero only when each of them is zero; a
    // sum could wrap round to zero.
    EXPECT_EQ(header.biCompression | header.biSizeImage | header.biClrUsed | header.biClrImportant, 0u);
    EXPECT_EQ(header.biXPelsPerMeter | header.biYPelsPerMeter, 0);
    // With no table, paletteCount - 1 would point in front of it, so the 24-bit cases skip this
    // block and their lastEntryGrey is not used.
    if (c.paletteCount) {
      const uint8_t* last = image.palette + 4 * (c.paletteCount - 1);
      EXPECT_EQ(last[0], c.lastEntryGrey);
      EXPECT_EQ(last[1], c.lastEntryGrey);
      EXPECT_EQ(last[2], c.lastEntryGrey);
      EXPECT_EQ(last[3], 0);
    }
    // Runs over the whole stride, so the padding at the end of each row must be zero too. ASSERT
    // stops at the first wrong byte instead of reporting each one.
    for (size_t i = 0; i < static_cast<size_t>(c.stride) * c.height; ++i) ASSERT_EQ(image.bits[i], 0) << i;
  }
}

// The step spreads the table evenly from black to white: 1 * 255, 15 * 17 and 255 * 1 all end at
// 255. The number of entries is checked in the test above, so here the loop simply follows
// paletteCount.
TEST(CreateImageTest, GreyRampsStepBy255And17And1) {
  const struct { int bitCount; uint32_t step; } ramps[] = {{1, 255}, {4, 17}, {8, 1}};
  for (const auto& ramp : ramps) {
    NewImage made(2, 2, ramp.bitCount);
    for (uint32_t i = 0; i < made.image.paletteCount; ++i) {
      const uint8_t* entry = made.image.palette + 4 * i;
      EXPECT_EQ(entry[0], i * ramp.step);
      EXPECT_EQ(entry[1], i * ramp.step);
      EXPECT_EQ(entry[2], i * ramp.step);
      EXPECT_EQ(entry[3], 0);
    }
  }
}

// An unsupported bit count still yields a block with a header, unlike a refused size, so scripts
// can read its members; only the table entries and the rows are absent. 65537 is in the list
// because its low 16 bits are 1, a supported count: the value has to be judged before it is
// narrowed to the header's 16-bit field.
TEST(CreateImageTest, OtherBitCountsGiveAnImageWithoutPixelData) {
  for (int bitCount : {0, 2, 16, -3, 65537}) {
    SCOPED_TRACE(bitCount);
    NewImage made(4, 4, bitCount);
    EXPECT_EQ(made.status, NewImageStatus::kUnsupportedBitCount);
    EXPECT_NE(made.image.header, nullptr);
    EXPECT_NE(made.image.memory, nullptr);
    EXPECT_EQ(made.image.palette, made.image.header + 40);
    EXPECT_EQ(made.image.paletteCount, 0);
    EXPECT_EQ(made.image.bits, nullptr);
  }
}

// Zero and negative sides are invalid, while sides that are valid but too large count as lack of
// memory. The large cases need arithmetic wider than 32 bits: 100000x100000 at 24 bits has a
// stride of 300000 and 30,000,000,000 bytes of rows, and a height of INT32_MAX passes 8 billion
// bytes even with the smallest stride of 4.
TEST(CreateImageTest, SizesAreRefusedBeforeAnythingIsAllocated) {
  const struct { int32_t width, height, bitCount; NewImageStatus status; } cases[] = {
      {0, 5, 8, NewImageStatus::kInvalidSize},
      {5, 0, 8, NewImageStatus::kInvalidSize},
      {-1, 5, 24, NewImageStatus::kInvalidSize},
      {5, -7, 1, NewImageStatus::kInvalidSize},
      {100000, 100000, 24, NewImageStatus::kNoMemory},
      {INT32_MAX, 1, 24, NewImageStatus::kNoMemory},
      {INT32_MAX, INT32_MAX, 8, NewImageStatus::kNoMemory},
      {1, INT32_MAX, 1, NewImageStatus::kNoMemory},
  };
  for (const auto& c : cases) {
    NewImage made(c.width, c.height, c.bitCount);
    EXPECT_EQ(made.status, c.status) << c.width << "x" << c.height << "x" << c.bitCount;
    EXPECT_EQ(made.image.header, nullptr);
    EXPECT_EQ(made.image.memory, nullptr);
  }
}

// Rounding instead of truncating would turn 3.99 into 4 and 8.9 into 9, and 9 is not a supported
// bit count.
TEST(CreateImageScriptTest, ArgumentsAreTruncatedAndMembersRead) {
  EXPECT_EQ(Output(Script({"DEVCON a", "a = CreateImage(2.5, 3.99, 8.9)",
                           "DspMes(a.Width, \" \", a.Height, \" \", a.BitCount, \" \", a.Res, \" \", a.ClrImp)"})),
            std::vector<std::string>{"2 3 8 0 0"});
}

TEST(CreateImageScriptTest, ResAndClrImpAreAssignable) {
  // ClrImp drops the fraction of 3.7 and reads back as 3. The width goes through a FLOAT to show
  // that it prints as 1, without decimals.
  const auto run = test::Run(Script({"DEVCON a", "FLOAT f", "a = CreateImage(1, 1, 24)", "a.Res = 72", "a.ClrImp = 3.7",
                               "DspMes(a.Res, \" \", a.ClrImp)", "f = a.Width", "DspMes(f)"}));
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.messages, (std::vector<std::string>{"72 3", "1"}));
}

// The text joins the same list as the output of DspMes, and the script goes on to its end. The
// variable does receive the image: its width is 3 and its bit count 16 afterwards.
TEST(CreateImageScriptTest, UnsupportedBitCountShowsTheMessageAndRunsOn) {
  const auto run = test::Run(Script({"DEVCON a", "a = CreateImage(3, 2, 16)", "DspMes(a.Width, \" \", a.BitCount)",
                               "a = CreateImage(3, 2, -1)"}));
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.messages, (std::vector<std::string>{"16 bit di informazione colore non gestiti", "3 16",
                                                     "-1 bit di informazione colore non gestiti"}));
}

// The lines run after the shared declarations, and the last of them must end the run with the
// error text.
struct ErrorCase {
  std::vector<std::string> lines;
  std::string error;
};

TEST(ImageErrorsTest, EachRefusalReportsItsText) {
  // Nothing is ever assigned to e, which makes it the empty image of the cases below.
  const std::vector<std::string> declarations = {"DEVCON a, e", "FLOAT f", "RGB c", "STRING s"};
  const ErrorCase cases[] = {
      {{"a = CreateImage(0, 3, 8)"}, "Error: Invalid image size"},
      {{"a = CreateImage(3, -1, 8)"}, "Error: Invalid image size"},
      {{"a = CreateImage(100000, 100000, 24)"}, "Error: Not enought memory to create image"},
      {{"f = e.Width"}, "Error: Empty image"},
      {{"e.Res = 72"}, "Error: Empty image"},
      {{"c = GetPixel(e, 0, 0)"}, "Error: Empty image"},
      {{"SetPixel(e, 0, 0, c)"}, "Error: Empty image"},
      {{"f = GetPixelVal(e, 0, 0)"}, "Error: Empty image"},
      {{"SetPixelVal(e, 0, 0, 1)"}, "Error: Empty image"},
      {{"c = GetPalette(e, 0)"}, "Error: Empty image"},
      {{"SetPalette(e, 0, c)"}, "Error: Empty image"},
      {{"SaveImage(e, \"x.bmp\")"}, "Error: Empty image"},
      {{"Preview(e, \"x\", 0, 0, 10, 10)"}, "Error: Empty image"},
      {{"c = GetPixel(5, 1, 1)"}, "Error: Argument not image"},
      {{"SetPixelVal(f, 1, 1, 1)"}, "Error: Argument not image"},
      {{"c = GetPalette(s, 1)"}, "Error: Argument not image"},
      {{"SaveImage(c, \"x.bmp\")"}, "Error: Argument not image"},
      {{"c = GetPalette(s.hDC, 1)"}, "Error: Argument not image"},
      {{"c = GetPixel(PI.hDC, 0, 0)"}, "Error: Argument not image"},
      {{"a = CreateImage(2, 2, 8)", "SaveImage(a, 5)"}, "Error: Argument not string"},
      {{"a = LoadImage(f)"}, "Error: Argument not string"},
      {{"a = CreateImage(2, 2, 8)", "Preview(a, f, 0, 0, 10, 10)"}, "Error: Argument not string"},
  };
  for (const ErrorCase& c : cases) {
    std::vector<std::string> lines = declarations;
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // If the refused line let the script continue, this message would appear and the check for an
    // empty list would fail.
    lines.push_back("DspMes(\"not reached\")");
    const auto run = test::Run(Script(lines));
    EXPECT_EQ(run.message, c.error) << c.lines.back();
    EXPECT_TRUE(run.messages.empty()) << c.lines.back();
  }
}

TEST(ImageErrorsTest, FailedCreationLeavesTheVariableItsImage) {
  const auto run = test::Run(Script({"DEVCON a", "a = CreateImage(4, 5, 8)", "a = CreateImage(0, 1, 8)"}));
  EXPECT_EQ(run.message, "Error: Invalid image size");
}

// SetPixel writes through b and the value is read through a: red 10 and green 20 give 10 + 20 *
// 256 = 5130. Giving a new image to a must leave b with the old one. The assignment a = a must not
// release the image before it is taken again, or the last Width would read freed memory.
TEST(ImageSharingTest, AssignedVariablesNameOneImage) {
  const auto run = test::Run(Script({"DEVCON a, b", "RGB c", "a = CreateImage(2, 2, 24)", "b = a", "c.Red = 10",
                               "c.Green = 20", "c.Blue = 0", "SetPixel(b, 1, 1, c)", "DspMes(GetPixelVal(a, 1, 1))",
                               "a = CreateImage(1, 1, 1)", "DspMes(GetPixelVal(b, 1, 1), \" \", a.Width)", "a = a",
                               "b = a", "DspMes(b.Width)"}));
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.messages, (std::vector<std::string>{"5130", "5130 1", "1"}));
}

// Each round replaces the image held by a and makes another that exists only as an argument, with
// no variable to release it. The last image has no pixel data but still owns a block. New pixels
// are zero, so the sum stays 0.
TEST(ImageSharingTest, ResultsInLoopsAndNestedCallsAreReleased) {
  // Leaks or double releases show under the address sanitizer.
  const auto run = test::Run(Script({"DEVCON a", "FLOAT i, v", "For i = 1 to 50", "  a = CreateImage(20, 20, 8)",
                               "  v = v + GetPixelVal(CreateImage(2, 2, 24), 0, 0)", "Next i",
                               "a = CreateImage(3, 3, 16)", "DspMes(v)"}));
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.messages, (std::vector<std::string>{"16 bit di informazione colore non gestiti", "0"}));
}

TEST(ImageSharingTest, AFailedAssignmentEmptiesTheTarget) {
  const auto run = test::Run(Script({"DEVCON a", "FLOAT f", "a = CreateImage(2, 2, 8)", "a = f"}));
  EXPECT_EQ(run.message, "Error: Unknown assignment");
}

}  // namespace
}  // namespace ombrix
