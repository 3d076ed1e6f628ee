// Colours of the refresh painting: each a pure function of the cell's values and its position.
#include "ui/paint/RefreshColours.h"

#include <algorithm>
#include <cmath>

#include "world/core/PositionHash.h"

namespace {
// Computes cell colours from packed marks, masses and positions, without any stored state. Water
// starts from its fill colour and is passed through the algae, mud and temperature tints, each
// returning a new pixel with the alpha unchanged. Snow and ice take their grain from position
// hashes, so the same place gets the same pixel in each pass.
struct BlendRgb {
  double r, g, b;
};

constexpr BlendRgb kAlgaeGreen{52, 150, 58};
constexpr BlendRgb kMudBrown{128, 92, 48};
constexpr BlendRgb kOrganicOlive{70, 105, 42};
// The remaining 0.15 lets the water's own colour show through the temperature view.
constexpr double kTemperatureWeight = 0.85;

// Colour stops of the temperature view in degrees: blue, turquoise, green, yellow, orange, red.
constexpr double kStopDegrees[6] = {0, 4, 10, 16, 22, 28};
constexpr BlendRgb kStopColours[6] = {{30, 50, 200}, {30, 170, 220}, {60, 190, 90},
                                 {235, 215, 60}, {240, 140, 40}, {215, 45, 35}};

// Channels are cut to whole numbers without a clamp, so callers must pass values within 0..255.
uint32_t WithChannels(uint32_t colour, double r, double g, double b) {
  return PackRgba(uint32_t(int(r)), uint32_t(int(g)), uint32_t(int(b)), AlphaOf(colour));
}

// Each channel moved towards the target by t.
uint32_t Blend(uint32_t colour, const BlendRgb& target, double t) {
  return WithChannels(colour, RedOf(colour) * (1 - t) + target.r * t, GreenOf(colour) * (1 - t) + target.g * t,
                      BlueOf(colour) * (1 - t) + target.b * t);
}

// Value noise on a lattice of `step` pixels, bilinear between the hashed corners.
double ValueNoise(int32_t px, int32_t py, int32_t step) {
  // Meant for coordinates from 0 up. With step 6, px 8 lies in lattice column 1, a third of the
  // way to column 2.
  const int32_t cx = px / step, cy = py / step;
  const double fx = double(px % step) / step, fy = double(py % step) / step;
  auto corner = [](int32_t x, int32_t y) { return hashFraction(positionHash(x, y)); };
  const double top = corner(cx, cy) * (1 - fx) + corner(cx + 1, cy) * fx;
  const double bottom = corner(cx, cy + 1) * (1 - fx) + corner(cx + 1, cy + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

uint32_t ClampedRgba(int r, int g, int b, int a) {
  auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return PackRgba(clamp(r), clamp(g), clamp(b), clamp(a));
}
}  // namespace

uint32_t PackDirtMark(const DirtOverlayCell& cell) {
  // Algae loses its lowest bit to fit seven bits: 200 is stored as 100 and read back as 100 / 127,
  // so an amount of 1 leaves no trace.
  return uint32_t(cell.organic) | (uint32_t(cell.mud) << 8) | (cell.dry ? 1u << 16 : 0u) |
         (uint32_t(cell.algae >> 1) << 17) | (uint32_t(cell.deposit) << 24);
}

uint32_t WaterFillColour(double mass, double scale) {
  // A mass of 1 at scale 2 gives a = 0.5 and the colour (0, 100, 230).
  const double a = std::clamp(mass / scale, 0.0, 2.0);
  if (a <= 1.0) return PackRgba(0, uint32_t(int(150 - 100 * a)), uint32_t(int(255 - 50 * a)), 255);
  // Red climbs over a quarter of the scale, from a = 1.25 to 1.5: at 1.375 it is 127. Green and
  // blue stay at the values the first branch reaches at a = 1.
  const uint32_t red = a > 1.25 ? uint32_t(std::min(255, int((a - 1.25) * 255 * 4))) : 0;
  return PackRgba(red, 50, 205, 255);
}

uint32_t ApplyAlgaeTint(uint32_t colour, uint32_t dirtMark) {
  const double g = double((dirtMark >> 17) & 0x7Fu) / 127.0;
  if (g <= 0) return colour;
  // Even at full algae a quarter of the water colour remains.
  return Blend(colour, kAlgaeGreen, 0.75 * g);
}

uint32_t ApplyMudTint(uint32_t colour, uint32_t dirtMark) {
  const uint32_t deposit = dirtMark >> 24;
  const double o = double(dirtMark & 0xFFu) / 255.0;
  // Mud and deposit share one brown, and the larger counts rather than their sum.
  const double m = double(std::max((dirtMark >> 8) & 0xFFu, deposit)) / 255.0;
  const double s = o + m;
  if (s <= 0) return colour;
  // f is the brown share of the dirt and w the strength of the tint. Organic 51 and mud 153 give o
  // = 0.2 and m = 0.6, so f = 0.75 and w = 0.68. A deposit also darkens the target, by up to 35
  // percent through k.
  const double f = m / s;
  const double k = 1 - 0.35 * deposit / 255.0;
  const double w = 0.85 * std::min(s, 1.0);
  const BlendRgb target{kMudBrown.r * f + kOrganicOlive.r * (1 - f), kMudBrown.g * f + kOrganicOlive.g * (1 - f),
                   kMudBrown.b * f + kOrganicOlive.b * (1 - f)};
  return WithChannels(colour, target.r * k * w + RedOf(colour) * (1 - w), target.g * k * w + GreenOf(colour) * (1 - w),
                      target.b * k * w + BlueOf(colour) * (1 - w));
}

uint32_t ApplyTemperatureColour(uint32_t colour, uint8_t mark) {
  if (mark == 255) return colour;
  const double degrees = mark / 6.0;
  // Finds the pair of stops around the temperature. Mark 78 is 13 degrees, between 10 and 16, so t
  // = 0.5 and the colour is halfway from green to yellow. Above 28 degrees the clamp on t holds
  // the last red.
  int upper = 1;
  while (upper < 5 && degrees > kStopDegrees[upper]) ++upper;
  const int lower = upper - 1;
  const double span = kStopDegrees[upper] - kStopDegrees[lower];
  const double t = std::clamp((degrees - kStopDegrees[lower]) / span, 0.0, 1.0);
  const BlendRgb& a = kStopColours[lower];
  const BlendRgb& b = kStopColours[upper];
  const BlendRgb stop{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
  return Blend(colour, stop, kTemperatureWeight);
}

uint32_t SnowColour(int32_t x, int32_t y, int mark) {
  // A grain of 0 to 7 per cell; the base colours leave room for it, and only the green of a pile's
  // top needs the cap at 255.
  const uint32_t t = (positionHashHalfMixed(x, y) >> 24) & 7u;
  if (mark == 2) return PackRgba(248 + t, std::min(249u + t, 255u), 252 + t / 2, 255);
  return PackRgba(226 + t, 234 + t, 247 + t, 255);
}

uint32_t DryDirtColour(uint32_t dirtMark) {
  const uint32_t o = dirtMark & 0xFFu;
  const uint32_t m = std::max((dirtMark >> 8) & 0xFFu, dirtMark >> 24);
  const uint32_t n = o + m;
  // Keeps the division defined for an empty mark. Organic 100 and mud 100 average to (81, 72, 36)
  // with alpha 224.
  const uint32_t d = std::max(n, 1u);
  return PackRgba((66 * o + 96 * m) / d, (74 * o + 70 * m) / d, (32 * o + 40 * m) / d,
                  112 + (143 * std::min(n, 255u)) / 255);
}

uint32_t IcePixel(int32_t px, int32_t py, bool lowerRow, const IceCellPlace& place) {
  // The upper pixel row of exposed ice is one flat frosty colour without noise or stripes.
  if (!lowerRow && place.openAbove) return PackRgba(238, 246, 252, 248);
  const int d = place.depth;
  const double n6 = ValueNoise(px, py, 6);
  int r = int(160 + 34 * n6) - 7 * d;
  int g = int(204 + 24 * n6) - 4 * d;
  int b = int(12 * n6) + 236;
  // Slanted bright streaks two pixels wide with a softer third one, repeating every 23 pixels
  // along a row and shifting by two with each row.
  const int stripe = (px + 2 * py) % 23;
  if (stripe == 0 || stripe == 1) {
    r += 30, g += 22, b += 10;
  } else if (stripe == 2) {
    r += 12, g += 8, b += 4;
  }
  // Pixels where the noise passes close to its middle form thin pale lines, which replace the
  // streaks. The offset of 1000 samples another part of the hash than the body noise.
  if (std::fabs(ValueNoise(px + 1000, py, 9) - 0.5) < 0.025) r = 236, g = 246, b = 252;
  const uint32_t glint = positionHash(px, py) % 400;
  if (glint == 0) {
    r = 248, g = 252, b = 255;
  } else if (glint == 1) {
    r -= 26, g -= 18, b -= 8;
  }
  // The edge light and shadow come last, so they also shift lines and glints; a sheet one cell
  // thick gets both. The sums can leave the byte range, which is why the result is clamped.
  if (lowerRow && place.openAbove) r += 22, g += 14, b += 6;
  if (lowerRow && place.openBelow) r -= 34, g -= 22, b -= 8;
  return ClampedRgba(r, g, b, 236 - 6 * d);
}
