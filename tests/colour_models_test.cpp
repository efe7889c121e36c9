/*
 * Checks the conversions between packed RGB words and hue, brightness and saturation words. A
 * table pins exact results in both directions, sweeps and edge inputs check the ranges, and the
 * last test sends the same table through script assignments, so a direct call and a script must
 * agree. Both kinds of word keep their first component in the low byte and leave the top byte
 * zero.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/colour_models.h"
#include "test_support.h"

namespace ombrix {
namespace {

using Triple = std::array<int, 3>;

Triple Bytes(uint32_t word) {
  return {static_cast<int>(word & 0xFF), static_cast<int>(word >> 8 & 0xFF), static_cast<int>(word >> 16 & 0xFF)};
}

// `back` is what `hbs` converts to, which need not be `rgb` again because the 0 to 240 scale is
// coarser than 0 to 255. Grey 128 becomes brightness 120, and 120 * 255 / 240 = 127.5 comes back
// as 127.
struct Row {
  Triple rgb, hbs, back;
};

const Row kTable[] = {
    {{255, 0, 0}, {0, 120, 240}, {255, 0, 0}},         {{0, 255, 0}, {80, 120, 240}, {0, 255, 0}},
    {{0, 0, 255}, {160, 120, 240}, {0, 0, 255}},       {{255, 255, 0}, {40, 120, 240}, {255, 255, 0}},
    {{255, 0, 255}, {200, 120, 240}, {255, 0, 255}},   {{255, 255, 255}, {0, 240, 0}, {255, 255, 255}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},                 {{128, 128, 128}, {0, 120, 0}, {127, 127, 127}},
    {{255, 128, 0}, {21, 120, 240}, {255, 134, 0}},    {{10, 200, 30}, {85, 99, 217}, {10, 201, 34}},
    {{100, 150, 200}, {140, 141, 114}, {100, 150, 200}}, {{1, 0, 0}, {0, 0, 240}, {0, 0, 0}},
};

TEST(ColourModelTest, ConvertsTheTableThereAndBack) {
  for (const Row& row : kTable) {
    const uint32_t hbs = RgbToHbs(PackRgb(row.rgb[0], row.rgb[1], row.rgb[2]));
    EXPECT_EQ(Bytes(hbs), row.hbs) << row.rgb[0] << "," << row.rgb[1] << "," << row.rgb[2];
    EXPECT_EQ(hbs >> 24, 0u);
    const uint32_t back = HbsToRgb(row.hbs[0], row.hbs[1], row.hbs[2]);
    EXPECT_EQ(Bytes(back), row.back) << row.hbs[0] << "," << row.hbs[1] << "," << row.hbs[2];
    EXPECT_EQ(back >> 24, 0u);
  }
}

TEST(ColourModelTest, HueWrapsAround) {
  EXPECT_EQ(HbsToRgb(240, 120, 240), HbsToRgb(0, 120, 240));
  // One step before the wrap the colour is still nearly red, with blue (34) just above green (32).
  EXPECT_EQ(Bytes(HbsToRgb(239, 60, 120)), (Triple{96, 32, 34}));
}

TEST(ColourModelTest, GreysHaveNoHueOrSaturation) {
  for (int level = 0; level < 256; ++level) {
    const Triple hbs = Bytes(RgbToHbs(PackRgb(level, level, level)));
    EXPECT_EQ(hbs[0], 0);
    // The 255 is half the divisor and rounds to nearest: level 128 gives 61695 / 510 = 120.
    EXPECT_EQ(hbs[1], (level * 2 * 240 + 255) / 510);
    EXPECT_EQ(hbs[2], 0);
  }
}

TEST(ColourModelTest, EveryColourConvertsIntoTheScale) {
  // Steps of 5 take 52 levels per channel and include both ends, as 255 is 51 * 5.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        const Triple hbs = Bytes(RgbToHbs(PackRgb(r, g, b)));
        ASSERT_LE(hbs[0], 240);
        ASSERT_LE(hbs[1], 240);
        ASSERT_LE(hbs[2], 240);
      }
}

TEST(ColourModelTest, ComponentsAbove240StayWithinTheirBytes) {
  for (int value : {241, 250, 255}) {
    // No colour is promised for such input, just that nothing spills into the top byte.
    EXPECT_EQ(HbsToRgb(value, value, value) >> 24, 0u);
    EXPECT_EQ(HbsToRgb(0, value, 240) >> 24, 0u);
  }
}

// Assignment between the two models runs the same conversions.
TEST(ColourModelTest, ScriptsConvertByAssignment) {
  for (const Row& row : kTable) {
    const std::string setup = "pix.Red = " + std::to_string(row.rgb[0]) + "\r\npix.Green = " +
                              std::to_string(row.rgb[1]) + "\r\npix.Blue = " + std::to_string(row.rgb[2]);
    EXPECT_EQ(test::Output(test::Script({"RGB pix, back", "HBS hbs", setup, "hbs = pix", "back = hbs",
                                         "DSPMES(hbs.Hue, \",\", hbs.Bri, \",\", hbs.Sat, \" \", back.Red, \",\", "
                                         "back.Green, \",\", back.Blue)"})),
              std::vector<std::string>{std::to_string(row.hbs[0]) + "," + std::to_string(row.hbs[1]) + "," +
                                       std::to_string(row.hbs[2]) + " " + std::to_string(row.back[0]) + "," +
                                       std::to_string(row.back[1]) + "," + std::to_string(row.back[2])});
  }
}

}  // namespace
}  // namespace ombrix
