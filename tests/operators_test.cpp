/*
 * Runs small scripts through the engine and compares their results with values worked out in C++.
 * Expressions go through Eval, while errors, shown text and variables are read from whole runs.
 * Expected values follow the script's number rules: results are rounded to single precision, and
 * bit operators work on unsigned 32-bit words. The random generator keeps its state between runs,
 * so tests that expect a given sequence seed it first. RememberedPow is called directly, without a
 * script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/pow_memo.h"
#include "platform/platform.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Eval;
using test::Output;
using test::Script;
using Names = std::vector<std::string>;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Case {
  const char* expression;
  float value;
};

// Compares for exact equality, without a tolerance. NaN equals nothing, itself included, so
// expressions that yield it are checked with isnan or through a comparison or operator instead.
// The setup lines are passed along with each expression.
void ExpectValues(const std::vector<Case>& cases, const std::vector<std::string>& setup = {}) {
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression, setup), c.value) << c.expression;
}

// Operands lose their fraction and keep their low 32 bits: -1 becomes 4294967295, so -1%3 is 0,
// and -2%5 is 4294967294%5 = 4. Results return as floats, which is why -1|0 reads 4294967296.
// INT(4294967297) gives 0 because the argument is already rounded to 2^32. NaN and the infinities
// count as 0, so OR with 5 leaves 5.
TEST(IntegerOperatorTest, TruncateToUnsigned32Bits) {
  ExpectValues({
      {"7%3", 1},          {"7.9%3.2", 1},       {"-1%3", 0},           {"-2%5", 4},
      {"7%(0-2)", 7},         {"6&3", 2},           {"6|3", 7},            {"6^3", 5},
      {"-1&255", 255},     {"-1^0", 4294967296.0f}, {"-1|0", 4294967296.0f}, {"INT(-1.5)", 4294967296.0f},
      {"INT(2.7)", 2},     {"INT(-0.9)", 0},     {"INT(4294967296)", 0}, {"INT(4294967297)", 0},
      {"INT(10000000000)", static_cast<float>(static_cast<uint32_t>(10000000000LL))},
      {"(POW(2,40)+131072)|0", 131072},           {"(0-POW(2,40)-131072)|0", 4294836224.0f},
      {"SQR(-1)|5", 5},    {"(1/0)|5", 5},       {"(0-1/0)|5", 5},      {"POW(10,19)|5", 5},
      {"POW(2,63)|5", 5},
  });
}

TEST(IntegerOperatorTest, RemainderByZeroIsReported) {
  // The divisor is tested after conversion: 0.9 and -0.5 truncate to 0, and 4294967296 is 2^32,
  // whose low 32 bits are 0. The run stops there, so DSPMES shows nothing.
  for (const char* expression : {"5%0", "5%0.9", "5%(0-0.5)", "5%4294967296"}) {
    const test::RunResult run = test::Run(Script({"FLOAT r", std::string("r = ") + expression, "DSPMES(r)"}));
    EXPECT_EQ(run.message, "Error: Division by zero") << expression;
    EXPECT_TRUE(run.messages.empty());
  }
}

// Negative zero counts as zero, so its negation is 1. NaN does not count as zero, so !SQR(-1) is
// 0, and it differs even from itself.
TEST(ComparisonTest, YieldOneOrZero) {
  ExpectValues({
      {"1=1", 1},   {"1<>1", 0}, {"2>1", 1},   {"1>1", 0},  {"1>=1", 1},  {"0>=1", 0}, {"0<1", 1},
      {"1<1", 0},   {"1<=1", 1}, {"2<=1", 0},  {"!0", 1},   {"!5", 0},    {"!(0*(-1))", 1},
      {"!SQR(-1)", 0}, {"SQR(-1)=SQR(-1)", 0}, {"SQR(-1)<>SQR(-1)", 1}, {"(1/0)>POW(10,38)", 1},
  });
}

// The operands 0.1 and 0.2 are rounded to float first, added in double, and the sum is rounded
// once more. 16777216+1 stays put because 2^24 + 1 has no float and the tie goes to the even
// neighbour.
TEST(ArithmeticTest, ResultsAreSinglePrecision) {
  ExpectValues({
      {"0.1+0.2", static_cast<float>(static_cast<double>(0.1f) + static_cast<double>(0.2f))},
      {"1/3", static_cast<float>(1.0 / 3.0)},
      {"16777216+1", 16777216},
      {"1/0", kInfinity},
      {"0-1/0", -kInfinity},
      {"POW(10,38)*10", kInfinity},
      {"2-3", -1},
      {"MIN(3,2)", 2},  {"MIN(2,3)", 2},  {"MAX(3,2)", 3},  {"MAX(2,3)", 3},
      {"POW(2,10)", 1024}, {"POW(2,0.5)", static_cast<float>(std::sqrt(2.0))}, {"POW(10,39)", kInfinity},
  });
  // 0/0 gives NaN and lets the run go on, unlike a remainder by zero.
  EXPECT_EQ(test::Run(Script({"FLOAT r", "r = 0/0", "DSPMES(\"no error\")"})).messages, Names{"no error"});
}

// A colour word with its fourth byte set is a number single precision cannot
// hold exactly: 2^30 + 1.
const std::vector<std::string> kOddWord = {"RGB pix", "FOR pix.Red = 1 to 0", "NEXT pix.Red", "pix.Hue = 1"};

// pix holds 1073741825, which rounds to 1073741824 as a float. On the left it keeps the extra 1,
// so pix - 1073741824 is 1; on the right it loses it, so 1073741824 - pix is 0. The sum pix + 0
// loses it when the result is rounded.
TEST(PrecisionTest, TheLeftOperandIsUsedAsReadTheRightOneRounded) {
  ExpectValues(
      {
          {"pix - 1073741824", 1},  {"1073741824 - pix", 0}, {"pix + 0", 1073741824},
          {"pix > 1073741824", 1},  {"1073741824 < pix", 0}, {"1073741824 = pix", 1},
          {"pix <> 1073741824", 1}, {"pix >= 1073741825", 1}, {"1073741824 <= pix", 1},
      },
      kOddWord);
}

// Arguments arrive as floats too: SIN(PI) is the sine of PI rounded to single precision, not of
// the double. BLOG is the base 10 logarithm, and EXP(100) is beyond the float range.
TEST(MathFunctionTest, AreTheStandardFunctionsRoundedToSinglePrecision) {
  ExpectValues({
      {"SIN(1)", static_cast<float>(std::sin(1.0))},    {"ASIN(0.5)", static_cast<float>(std::asin(0.5))},
      {"HSIN(1)", static_cast<float>(std::sinh(1.0))},  {"COS(1)", static_cast<float>(std::cos(1.0))},
      {"ACOS(0.5)", static_cast<float>(std::acos(0.5))}, {"HCOS(1)", static_cast<float>(std::cosh(1.0))},
      {"TAN(1)", static_cast<float>(std::tan(1.0))},    {"ATAN(1)", 0.7853982f},
      {"HTAN(1)", static_cast<float>(std::tanh(1.0))},  {"SQR(2)", static_cast<float>(std::sqrt(2.0))},
      {"ABS(0-2.5)", 2.5f},                              {"EXP(1)", static_cast<float>(std::exp(1.0))},
      {"LOG(10)", static_cast<float>(std::log(10.0))},  {"BLOG(1000)", 3},
      {"LOG(0)", -kInfinity},                            {"EXP(100)", kInfinity},
      {"SIN(PI)", static_cast<float>(std::sin(static_cast<double>(3.14159265358979323846f)))},
  });
  for (const char* expression : {"SQR(-1)", "ASIN(2)", "ACOS(-2)", "LOG(0-1)"})
    EXPECT_TRUE(std::isnan(Eval(expression))) << expression;
}

// The generator of the original C runtime, as the script's RAND draws it.
class ReferenceRandom {
 public:
  explicit ReferenceRandom(uint32_t state) : state_(state) {}
  // The state wraps modulo 2^32, and bits 16 to 30 form a draw from 0 to 32767. From state 1 the
  // next state is 2745024, and 2745024 >> 16 is 41. The last factor is about 1/32767, which scales
  // the draw to between 0 and 1 before the bound applies.
  float Rand(double bound) {
    state_ = state_ * 214013u + 2531011u;
    const float drawn = static_cast<float>(state_ >> 16 & 0x7FFF);
    return static_cast<float>(bound * drawn * static_cast<double>(3.0518509e-05f));
  }

 private:
  uint32_t state_;
};

// Gives six significant digits, to match the text DSPMES shows for a number.
std::string Shown(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// POW's remembered results against libm's, bit for bit, for bases and
// exponents that share their entries and push each other out: every channel
// value over 255 to three exponents, large whole numbers (an RGB word reads
// as one), zeros, NaN and the infinities, twice round.
TEST(MathFunctionTest, RememberedPowersAreLibmsOwn) {
  std::vector<double> bases;
  for (int c = 0; c < 256; ++c) bases.push_back(static_cast<float>(c / 255.0));
  const double inf = std::numeric_limits<double>::infinity();
  for (double base : {-0.0, -2.5, 4278190335.0, 16777217.0, std::nan(""), inf, -inf, 1e-45, 0.5})
    bases.push_back(base);
  const float exponents[] = {0.45f, 0.5f, 2.2f, -1.0f, 0.0f, -0.0f, 3.0f};
  for (int round = 0; round < 2; ++round) {
    for (float exponent : exponents) {
      for (double base : bases) {
        const double expected = std::pow(base, static_cast<double>(exponent)), got = RememberedPow(base, exponent);
        // Comparing bits tells -0.0 from 0.0 and lets a NaN match, neither of which == would do.
        uint64_t expectedBits, gotBits;
        std::memcpy(&expectedBits, &expected, sizeof expected);
        std::memcpy(&gotBits, &got, sizeof got);
        EXPECT_EQ(gotBits, expectedBits) << base << " ^ " << exponent;
      }
    }
  }
}

TEST(RandomTest, SrandOneGivesTheSequenceOfTheOriginalRuntime) {
  const std::string draws = "DSPMES(RAND(32767), \" \", RAND(32767), \" \", RAND(32767), \" \", RAND(32767))";
  // A bound of 32767 cancels the scaling, so the raw draws appear. Seeds 32768 and 1.9 give the
  // same sequence, since 32768 modulo 32767 is 1 and the fraction of 1.9 is dropped.
  EXPECT_EQ(Output(Script({"SRAND 1", draws})), Names{"41 18467 6334 26500"});
  EXPECT_EQ(Output(Script({"SRAND 32768", draws})), Names{"41 18467 6334 26500"});
  EXPECT_EQ(Output(Script({"SRAND 1.9", draws})), Names{"41 18467 6334 26500"});
}

TEST(RandomTest, TheStateIsKeptFromOneRunToTheNext) {
  EXPECT_EQ(Output(Script({"SRAND 1", "DSPMES(RAND(32767))"})), Names{"41"});
  EXPECT_EQ(Output("DSPMES(RAND(32767))"), Names{"18467"});
  EXPECT_EQ(Output("DSPMES(RAND(32767))"), Names{"6334"});
}

TEST(RandomTest, SeedsAreTakenModulo32767WithTheSignOfTheSeed) {
  for (const int seed : {0, 5, 32766, 32767, 40000, -1, -32768, -100000}) {
    ReferenceRandom reference(static_cast<uint32_t>(seed % 32767));
    // Drawn in a statement of its own, because the operands of + may be evaluated in either order
    // and the second draw depends on the first.
    const std::string first = Shown(reference.Rand(1));
    const std::string expected = first + " " + Shown(reference.Rand(10));
    // The leading 0 turns a negative seed into a subtraction, "0-5", and leaves a positive one
    // unchanged, "05".
    EXPECT_EQ(Output(Script({"SRAND 0" + std::to_string(seed), "DSPMES(RAND(1), \" \", RAND(10))"})),
              Names{expected})
        << seed;
  }
}

TEST(RandomTest, RandScalesItsDrawByTheBound) {
  ReferenceRandom reference(1);
  // A braced list is evaluated left to right, so the draws fall in the same order as the script's
  // assignments to a, b, c and d.
  const float expected[] = {reference.Rand(1), reference.Rand(0.5), reference.Rand(-3), reference.Rand(1e6)};
  const auto floats = test::FloatsAtEnd(Script(
      {"FLOAT a, b, c, d", "SRAND 1", "a = RAND(1)", "b = RAND(0.5)", "c = RAND(0-3)", "d = RAND(1000000)"}));
  EXPECT_EQ(floats.at("a"), expected[0]);
  EXPECT_EQ(floats.at("b"), expected[1]);
  EXPECT_EQ(floats.at("c"), expected[2]);
  EXPECT_EQ(floats.at("d"), expected[3]);
  ReferenceRandom top(0);
  for (int i = 0; i < 100000; ++i) {
    const float value = top.Rand(1);
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}

TEST(TickCountTest, IsTheMillisecondClockInSinglePrecision) {
  const double before = TickCount();
  const float value = Eval("GETTICKCOUNT()");
  const double after = TickCount();
  // A float holds 24 significant bits, so large tick counts are rounded: near 100000000 floats lie
  // 8 apart, and the slack there is about 12. It is at least one millisecond.
  const double slack = std::max(1.0, after / (1 << 23));
  EXPECT_GE(value, before - slack);
  EXPECT_LE(value, after + slack);
}

TEST(NonNumericArgumentTest, CountsAsZeroAndStopsTheRun) {
  const test::RunResult run = test::Run(Script({"STRING s", "FLOAT r", "r = SIN(s)+5", "DSPMES(r)"}));
  EXPECT_EQ(run.message, "Error: Argument not numeric");
  EXPECT_TRUE(run.messages.empty());
  EXPECT_TRUE(test::Run(Script({"STRING s", "DSPMES(s+1)"})).messages.empty());
}

}  // namespace
}  // namespace ombrix
