/*
 * These tests pin down how the language's values convert: which assignments are accepted, how
 * values read as numbers, how numbers are truncated and stored in colour members, and how an index
 * picks an array element. Most run a short script and compare its ending message, its output or
 * one evaluated number; the truncation tests call Truncate and TruncateSingle directly. EndOf and
 * OutputOf put kDeclarations in front of their lines, so those lines can use s, f, img, pix and
 * hbs at once. Scripts run through Eval, Output or test::Run directly declare their own variables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/values.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Eval;
using test::Output;
using test::Script;
using Names = std::vector<std::string>;

// img is declared but never given an image here, which the "Empty image" tests depend on.
const std::vector<std::string> kDeclarations = {"STRING s", "FLOAT f", "DEVCON img", "RGB pix", "HBS hbs"};

// The message that ends `lines`, run after the declarations above.
std::string EndOf(const std::vector<std::string>& lines) {
  std::vector<std::string> all = kDeclarations;
  all.insert(all.end(), lines.begin(), lines.end());
  return test::Run(Script(all)).message;
}

Names OutputOf(const std::vector<std::string>& lines) {
  std::vector<std::string> all = kDeclarations;
  all.insert(all.end(), lines.begin(), lines.end());
  return Output(Script(all));
}

TEST(AssignmentMatrixTest, PairsWithoutAConversionAreRefused) {
  // The pair of types is judged before the image is looked at: img.Res = "a" is refused here,
  // while img.Res = 72 passes that check and ends with "Empty image". Likewise f = img.Res is
  // refused, but f = img.Res + 0 gets as far as the missing image.
  const char* const refused[] = {
      "s = 1",          "s = pix",        "f = \"a\"",      "f = pix",        "f = hbs",        "f = img",
      "f = img.hDC",    "f = img.Res",    "f = img.ClrImp", "img = 1",        "img = s",        "pix = 1",
      "pix = s",        "hbs = 2",        "hbs = img",      "img.Res = \"a\"", "img.ClrImp = pix", "img.Width = 1",
      "img.Height = 1", "img.BitCount = 1", "img.hDC = 1",  "f.Sin = 1",
  };
  for (const char* line : refused) EXPECT_EQ(EndOf({line}), "Error: Unknown assignment") << line;
}

TEST(AssignmentMatrixTest, ConvertedPairsKeepRunning) {
  // Colour members accept even text, an image or a whole colour. What they then store is checked
  // further down: pix.Red = s leaves 0.
  const char* const accepted[] = {
      "s = \"a\"", "f = 1",       "f = pix.Red", "f = pix.Lum", "f = hbs.Sat", "img = img", "pix = pix",
      "pix = hbs", "hbs = hbs",   "hbs = pix",   "pix.Red = s", "pix.Lum = img", "hbs.Bri = pix", "s = s",
  };
  for (const char* line : accepted) EXPECT_EQ(EndOf({line}), "End") << line;
}

TEST(StringAssignmentTest, KeepsAtMost254Characters) {
  const std::string longText(300, 'x');
  const test::RunResult run = test::Run(Script({"STRING s", "s = ClArg[0]", "DSPMES(s)"}), {longText});
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0], std::string(254, 'x'));
  // A shorter text replaces a longer one completely; the bar would reveal anything left of "long
  // text".
  EXPECT_EQ(OutputOf({"s = \"long text\"", "s = \"ab\"", "DSPMES(s, \"|\")"}), Names{"ab|"});
}

TEST(NumberReadingTest, ColourMembersAreNumbersColoursAsAWholeOnlyForRgb) {
  // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121. The +0 makes this an arithmetic
  // reading, since assigning a whole colour to a FLOAT is refused.
  EXPECT_EQ(Eval("pix+0", {"RGB pix", "pix.Red = 1", "pix.Green = 2", "pix.Blue = 3"}), 197121);
  EXPECT_EQ(Eval("pix.Green*10", {"RGB pix", "pix.Green = 2"}), 20);
  EXPECT_EQ(Eval("hbs.Sat+hbs.Hue", {"HBS hbs", "hbs.Sat = 7", "hbs.Hue = 1"}), 8);
  EXPECT_EQ(EndOf({"f = hbs + 1"}), "Error: Argument not numeric");
  EXPECT_EQ(EndOf({"f = s + 1"}), "Error: Argument not numeric");
  EXPECT_EQ(EndOf({"f = img + 1"}), "Error: Argument not numeric");
  EXPECT_EQ(EndOf({"f = img.hDC + 1"}), "Error: Argument not numeric");
}

TEST(NumberReadingTest, LuminanceKeepsItsFractionOnlyWhenAssigned) {
  const std::vector<std::string> grey = {"RGB pix", "pix.Red = 1", "pix.Green = 1", "pix.Blue = 2"};
  // Luminance is the sum of the three bytes, here 4, times a single-precision third. Inside
  // arithmetic the same member counts as the whole number 1.
  EXPECT_EQ(Eval("pix.Lum", grey), 4 * 0.33333334f);
  EXPECT_EQ(Eval("pix.Lum", grey), 1.3333334f);
  EXPECT_EQ(Eval("pix.Lum+0", grey), 1);
  EXPECT_EQ(Eval("pix.Lum", {"RGB pix", "pix.Lum = 255"}), 255);
}

// The low 32 bits of the exact truncation, 0 where there is none below 2^63.
TEST(TruncationTest, KeepsTheLow32BitsOfTheExactTruncation) {
  struct Case {
    double value;
    int32_t truncated;
  };
  // 4294967301.7 truncates to 2^32 + 5, whose low 32 bits are 5, and -2147483649 wraps round to
  // INT32_MAX. A plain C++ cast to int32_t is undefined for such values, so the results cannot be
  // left to one.
  const Case cases[] = {
      {2.7, 2},
      {-2.7, -2},
      {-0.9, 0},
      {2147483647.9, 2147483647},
      {2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MAX},
      {4294967301.7, 5},
      {-4294967301.7, -5},
      {9223372036854774784.0, -1024},
      {-9223372036854774784.0, 1024},
      {9223372036854775808.0, 0},
      {-9223372036854775808.0, 0},
      {1e300, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Truncate(c.value), c.truncated) << c.value;
}

// The single-precision truncation of fused steps gives what the widened one
// gives, at the edges of the 32-bit range too.
TEST(TruncationTest, SinglePrecisionTruncatesAsTheWidenedValue) {
  // 2147483520 is the largest float below 2^31 and 9.2233715e18f the largest below 2^63, so both
  // sides of each limit are covered. Widening a float to double is exact, which makes the two
  // results comparable.
  const float values[] = {0.0f, -0.0f, 0.9f, -0.9f, 255.5f, -1.5f, 2147483520.0f, -2147483520.0f,
                          2147483648.0f, -2147483648.0f, 4294967296.0f, -4294967296.0f, 9.2233715e18f,
                          9.223372e18f, 1e30f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (const float value : values) EXPECT_EQ(TruncateSingle(value), Truncate(value)) << value;
}

TEST(MemberAssignmentTest, ColourBytesTakeTheLowByteOfTheTruncatedValue) {
  struct Case {
    const char* assignment;
    const char* read;
    float value;
  };
  // 300 keeps 300 - 256 = 44, and -1 becomes 255. Text stores 0 even when it holds digits, as s
  // does. Setting Lum writes the same byte to Red, Green and Blue, and 1 + 256 + 65536 = 65793.
  const Case cases[] = {
      {"pix.Red = 300", "pix.Red", 44},        {"pix.Red = -1", "pix.Red", 255},
      {"pix.Green = 7.9", "pix.Green", 7},     {"pix.Blue = -0.5", "pix.Blue", 0},
      {"pix.Red = s", "pix.Red", 0},           {"pix.Lum = 100", "pix+0", 100 * 65793.0f},
      {"hbs.Hue = 300", "hbs.Hue", 44},        {"hbs.Sat = -1", "hbs.Sat", 255},
      {"hbs.Bri = pix", "hbs.Bri", 0},         {"pix.Red = 65537", "pix.Red", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(c.read, {"STRING s", "RGB pix", "HBS hbs", "s = \"12\"", c.assignment}), c.value)
        << c.assignment;
}

TEST(MemberAssignmentTest, MembersCopyBetweenColoursOfEitherModel) {
  EXPECT_EQ(Eval("pix.Blue", {"RGB pix", "HBS hbs", "hbs.Bri = 99", "pix.Blue = hbs.Bri"}), 99);
  // Lum = 90 sets the three bytes to 90; with Red raised to 93 the mean is 273 / 3 = 91.
  EXPECT_EQ(Eval("hbs.Sat", {"RGB pix", "HBS hbs", "pix.Lum = 90", "pix.Red = 93", "hbs.Sat = pix.Lum"}), 91);
}

TEST(MemberAssignmentTest, RgbMembersClearTheFourthByteHbsMembersLeaveIt) {
  // Counting a loop over a member stores a FLOAT over the whole colour word.
  const std::vector<std::string> floatOverRgb = {"RGB pix", "FOR pix.Red = 1 to 0", "NEXT pix.Red"};
  EXPECT_EQ(Eval("pix+0", floatOverRgb), 1073741824.0f);  // 2.0f is 0x40000000
  std::vector<std::string> rgbMember = floatOverRgb;
  // The bits of 2.0f that are set lie in the fourth byte, so clearing it leaves just Green, 1 *
  // 256.
  rgbMember.push_back("pix.Green = 1");
  EXPECT_EQ(Eval("pix+0", rgbMember), 256);
  std::vector<std::string> hbsMember = floatOverRgb;
  // Sat is the third byte, worth 65536, and is added while the fourth byte stays as it was.
  hbsMember.push_back("pix.Sat = 1");
  EXPECT_EQ(Eval("pix+0", hbsMember), 1073741824.0f + 65536);
}

TEST(ColourAssignmentTest, AssigningBetweenModelsConverts) {
  // Copying the bytes unchanged would fail here: hue 140, brightness 141 and saturation 114 become
  // red 100, green 150 and blue 200.
  EXPECT_EQ(Eval("pix+0", {"RGB pix", "HBS hbs", "hbs.Hue = 140", "hbs.Bri = 141", "hbs.Sat = 114", "pix = hbs"}),
            100 + 150 * 256 + 200 * 65536);
  // The three members are packed into one number below 2^24, which single precision holds exactly,
  // so one comparison checks them together.
  EXPECT_EQ(Eval("(hbs.Hue*65536)+(hbs.Bri*256)+hbs.Sat",
                 {"RGB pix", "HBS hbs", "pix.Red = 10", "pix.Green = 200", "pix.Blue = 30", "hbs = pix"}),
            85 * 65536 + 99 * 256 + 217);
}

TEST(ImageMemberTest, AnImageVariableWithoutAnImageHasNoMembers) {
  const char* const lines[] = {"f = img.Width", "f = img.Height", "f = img.BitCount", "f = img.Res + 0",
                               "f = img.ClrImp + 0", "img.Res = 72", "img.ClrImp = 2", "f = img.Width + 1"};
  for (const char* line : lines) EXPECT_EQ(EndOf({line}), "Error: Empty image") << line;
}

TEST(ImageMemberTest, OtherTypesHaveNoImageMembers) {
  // The variable's type decides, whatever its value: s holds text here, while f and pix were never
  // assigned, and the message is the same for reading and for writing.
  const char* const lines[] = {"f = s.Width",     "f = f.Height",       "f = pix.BitCount + 1",
                               "f = hbs.Res + 0", "f = PI.ClrImp+0",   "pix.Res = 72",
                               "s.ClrImp = 3",    "f = f.Width + s.Height"};
  for (const char* line : lines)
    EXPECT_EQ(EndOf({"s = \"abcdefgh\"", line}), "Error: Argument not image") << line;
}

TEST(ImageMemberTest, NumbersCannotBeWrittenOverAnImage) {
  const char* const lines[] = {"img.Red = 5", "img.Lum = 1", "img.Sat = 2", "FOR img.Blue = 1 to 2"};
  // The second line would end with "Empty image", so this message shows that the run stopped at
  // the first.
  for (const char* line : lines) EXPECT_EQ(EndOf({line, "f = img.Width"}), "Error: Unknown assignment") << line;
  // NEXT finds the newer declaration of its variable.
  EXPECT_EQ(test::Run(Script({"FLOAT v", "FOR v=1 to 2", "DEVCON v", "NEXT v", "DSPMES(v.Width)"})).message,
            "Error: Unknown assignment");
}

TEST(ArrayTest, ElementsAreSelectedByTheTruncatedIndex) {
  // Index 1.9 selects element 1, and the bare name a stands for element 0.
  EXPECT_EQ(Output(Script({"FLOAT a[3], i", "For i=0 to 2", "a[i] = i*10", "Next i",
                           "DSPMES(a[0], \",\", a[1], \",\", a[2], \",\", a[1.9], \",\", a)"})),
            Names{"0,10,20,10,0"});
  EXPECT_EQ(Output(Script({"STRING t[2]", "t[1] = \"one\"", "t[0] = \"zero\"", "DSPMES(t[0], t[1])"})),
            Names{"zeroone"});
}

TEST(ArrayTest, IndicesOutsideTheArrayAreReported) {
  // -0.5 truncates to 0 and is inside, so in that row a[99999] causes the error. 4294967808 is
  // 2^32 + 512, exact in single precision, and its low 32 bits give 512, past the end. A plain
  // variable such as f has no element 1.
  const char* const lines[] = {"a[3] = 1",         "a[-1] = 1",         "f = a[3]", "f = a[-0.5] + a[99999]",
                               "f = f[1]",         "f = a[2147483648]", "f = a[0-2147483648]",
                               "f = a[4294967808]"};
  for (const char* line : lines)
    EXPECT_EQ(test::Run(Script({"FLOAT a[3], f", "FLOAT g", line})).message, "Error: Out of array space") << line;
  EXPECT_EQ(test::Run(Script({"FLOAT a[3], f", "f = a[-0.5]", "DSPMES(f)"})).messages, Names{"0"});
  // 2^32 + 1 is 2^32 in single precision, whose low 32 bits select element 0.
  EXPECT_EQ(test::Run(Script({"FLOAT a[3], f", "a = 7", "f = a[4294967297]", "DSPMES(f)"})).messages, Names{"7"});
}

TEST(ArrayTest, TheInstructionAfterASelectionKeepsTheLastElement) {
  // The index 1-i selects element 1 and then element 0, so 6 is shown before 5. The selected
  // element must reach the assignment to n on each pass of the loop.
  EXPECT_EQ(Output(Script({"FLOAT a[2], i, n", "a[0] = 5", "a[1] = 6", "For i=0 to 1", "n = a[1-i]", "DSPMES(n)",
                           "Next i"})),
            (Names{"6", "5"}));
}

}  // namespace
}  // namespace ombrix
