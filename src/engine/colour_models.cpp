/*
 * Converts colours between packed RGB and hue, brightness and saturation on a scale of 0 to 240,
 * in integer arithmetic with rounding, so a round trip can differ slightly.
 */
#include "engine/colour_models.h"

#include <algorithm>

namespace ombrix {

namespace {
constexpr int kScale = 240;   // hue, brightness and saturation
constexpr int kRgbMax = 255;
}  // namespace

uint32_t RgbToHbs(uint32_t rgb) {
  const int r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
  const int max = std::max({r, g, b}), min = std::min({r, g, b});
  const int bri = ((max + min) * kScale + kRgbMax) / (2 * kRgbMax);
  // Greys have no hue or saturation, and returning here avoids dividing by a zero d.
  if (max == min) return static_cast<uint32_t>(bri) << 8;

  const int d = max - min;
  const int divisor = bri <= kScale / 2 ? max + min : 2 * kRgbMax - max - min;
  const int sat = static_cast<int>((d * kScale + 0.5) / divisor);
  // The distances of the channels from the maximum, 0 to 40. Pure red has rd 0, gd 40 and bd 40,
  // so hue 0, with brightness 120 and saturation 240.
  const int rd = static_cast<int>(((max - r) * (kScale / 6) + 0.5) / d);
  const int gd = static_cast<int>(((max - g) * (kScale / 6) + 0.5) / d);
  const int bd = static_cast<int>(((max - b) * (kScale / 6) + 0.5) / d);
  int hue;
  if (r == max)
    hue = bd - gd;
  else if (g == max)
    hue = kScale / 3 + rd - bd;
  else
    hue = 2 * kScale / 3 + gd - rd;
  if (hue < 0)
    hue += kScale;
  else if (hue > kScale)
    hue -= kScale;
  return (hue & 0xFF) | (bri & 0xFF) << 8 | (sat & 0xFF) << 16;
}

namespace {

// One channel along the hue circle: it rises from m1 to m2 over 40 steps, holds for 80, falls over
// 40 and rests at m1.
int Channel(int m1, int m2, int h) {
  if (h < 0)
    h += kScale;
  else if (h > kScale)
    h -= kScale;
  if (h < kScale / 6) return m1 + ((m2 - m1) * h + kScale / 12) / (kScale / 6);
  if (h < kScale / 2) return m2;
  if (h < 2 * kScale / 3) return m1 + ((m2 - m1) * (2 * kScale / 3 - h) + kScale / 12) / (kScale / 6);
  return m1;
}

int ToRgbComponent(int value) { return (value * kRgbMax + kScale / 2) / kScale; }

}  // namespace

uint32_t HbsToRgb(int hue, int brightness, int saturation) {
  const int h = hue, l = brightness, s = saturation;
  if (s == 0) {
    const int grey = l * kRgbMax / kScale;
    return PackRgb(grey, grey, grey);
  }
  const int m2 = l <= kScale / 2 ? ((s + kScale) * l + kScale / 2) / kScale
                                 : l + s - (l * s + kScale / 2) / kScale;
  const int m1 = 2 * l - m2;
  // Red and blue read the same curve a third of the circle, 80 steps, to either side of green.
  return PackRgb(ToRgbComponent(Channel(m1, m2, h + kScale / 3)), ToRgbComponent(Channel(m1, m2, h)),
                 ToRgbComponent(Channel(m1, m2, h - kScale / 3)));
}

}  // namespace ombrix
