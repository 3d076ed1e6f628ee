// The refresh painting's colours: water depth, tints, temperature stops, snow, dry dirt, ice, dirt marks.
#include <gtest/gtest.h>

#include "ui/paint/RefreshColours.h"
#include "world/core/PositionHash.h"

namespace {
// Checks the colour functions one at a time on plain numbers, without a map, a simulation or a
// canvas. A mass, mark or pixel position goes in and packed RGBA values come out, mostly compared
// whole, so a change in rounding fails as surely as a wrong colour. The word that PackDirtMark
// builds is the form the algae, mud and dry dirt functions take, so its bit layout is checked
// first and later tests write marks by hand as shifted bytes.
struct FillCase {
  double mass;
  uint32_t expected;
};

class WaterFill : public ::testing::TestWithParam<FillCase> {};
void PrintTo(const FillCase& c, std::ostream* out) { *out << "mass " << c.mass; }

TEST_P(WaterFill, GivesTheDepthColourAtScaleTwo) {
  EXPECT_EQ(WaterFillColour(GetParam().mass, 2.0), GetParam().expected) << GetParam().mass;
}

// Green and blue fall evenly until the mass reaches the scale: mass 1 of 2 is halfway, so 150
// becomes 100 and 255 becomes 230. Red stays 0 up to 2.5 and reaches 255 at 3, so 2.75 gives
// 127.5, cut to 127. Masses -1 and 40 hold the clamps at both ends.
INSTANTIATE_TEST_SUITE_P(Table, WaterFill,
                         ::testing::Values(FillCase{-1.0, PackRgba(0, 150, 255, 255)}, FillCase{0.0, PackRgba(0, 150, 255, 255)},
                                           FillCase{1.0, PackRgba(0, 100, 230, 255)}, FillCase{2.0, PackRgba(0, 50, 205, 255)},
                                           FillCase{2.5, PackRgba(0, 50, 205, 255)}, FillCase{2.75, PackRgba(127, 50, 205, 255)},
                                           FillCase{3.0, PackRgba(255, 50, 205, 255)}, FillCase{40.0, PackRgba(255, 50, 205, 255)}));

// Algae has only the seven bits 17 to 23, between the dry flag in bit 16 and the deposit byte from
// bit 24, so 0xFF is stored as 0x7F.
TEST(DirtMark, PacksEveryByteInItsPlace) {
  DirtOverlayCell cell;
  cell.organic = 0x12;
  cell.mud = 0x34;
  cell.dry = 1;
  cell.algae = 0xFF;
  cell.deposit = 0x56;
  EXPECT_EQ(PackDirtMark(cell), 0x12u | (0x34u << 8) | (1u << 16) | (0x7Fu << 17) | (0x56u << 24));
  EXPECT_TRUE(DirtMarkIsDry(PackDirtMark(cell)));
  EXPECT_EQ(PackDirtMark(DirtOverlayCell{}), 0u);
}

TEST(WaterTints, AlgaeTurnsGreenAndMudBrownAlphaStays) {
  const uint32_t water = PackRgba(0, 50, 205, 255);
  // Full algae (127 in the mark) moves three quarters of the way to (52, 150, 58).
  EXPECT_EQ(ApplyAlgaeTint(water, 127u << 17), PackRgba(39, 125, 94, 255));
  // Organic matter alone sets no algae bit, so the water must come back unchanged.
  EXPECT_EQ(ApplyAlgaeTint(water, 0x20u), water);
  // Full mud: weight 0.85 towards brown (128, 92, 48).
  EXPECT_EQ(ApplyMudTint(water, 255u << 8), PackRgba(108, 85, 71, 255));
  // Full organic matter: olive (70, 105, 42).
  EXPECT_EQ(ApplyMudTint(water, 255u), PackRgba(59, 96, 66, 255));
  // Deposit counts as mud and darkens by 0.35.
  EXPECT_EQ(ApplyMudTint(water, 255u << 24), PackRgba(70, 58, 57, 255));
  EXPECT_EQ(ApplyMudTint(PackRgba(0, 50, 205, 17), 255u << 8) & 0xFFu, 17u);
}

struct TemperatureCase {
  uint8_t mark;
  double r, g, b;  // the stop colour before the 0.85 mix
};

class TemperatureColour : public ::testing::TestWithParam<TemperatureCase> {};
void PrintTo(const TemperatureCase& c, std::ostream* out) { *out << "mark " << int(c.mark); }

TEST_P(TemperatureColour, MixesTheStopColourAtEightyFivePercent) {
  const uint32_t base = PackRgba(0, 50, 205, 255);
  const TemperatureCase& c = GetParam();
  const uint32_t expected = PackRgba(uint32_t(int(c.r * 0.85 + 0 * (1 - 0.85))), uint32_t(int(c.g * 0.85 + 50 * (1 - 0.85))),
                                     uint32_t(int(c.b * 0.85 + 205 * (1 - 0.85))), 255);
  EXPECT_EQ(ApplyTemperatureColour(base, c.mark), expected) << int(c.mark);
}

// Mark 12 lies halfway between the stops at 0 and 24, so its green is (50 + 170) / 2 = 110. Mark
// 240 repeats the colour of 168: the last stop holds for higher marks.
INSTANTIATE_TEST_SUITE_P(Table, TemperatureColour,
                         ::testing::Values(TemperatureCase{0, 30, 50, 200}, TemperatureCase{12, 30, 110, 210},
                                           TemperatureCase{24, 30, 170, 220}, TemperatureCase{60, 60, 190, 90},
                                           TemperatureCase{168, 215, 45, 35}, TemperatureCase{240, 215, 45, 35}));

// Mark 255 means no temperature, so it must not be taken for the hottest stop.
TEST(TemperatureColour, NoValueLeavesTheWaterAsItIs) {
  EXPECT_EQ(ApplyTemperatureColour(PackRgba(1, 2, 3, 4), 255), PackRgba(1, 2, 3, 4));
}

TEST(SnowColour, TopAndInnerMarksVaryByTheCellHash) {
  for (int x = 0; x < 40; ++x) {
    const uint32_t h = uint32_t(x) * 374761393u + 7u * 668265263u;
    // The hash gives t from 0 to 7. At 7 the top colour's green would be 256 and spill into the
    // next channel, hence the min; the other sums stay within 255.
    const uint32_t t = (((h ^ (h >> 13)) * 1274126177u) >> 24) & 7u;
    EXPECT_EQ(SnowColour(x, 7, 2), PackRgba(248 + t, std::min(249 + t, 255u), 252 + t / 2, 255));
    EXPECT_EQ(SnowColour(x, 7, 1), PackRgba(226 + t, 234 + t, 247 + t, 255));
  }
}

TEST(DryDirtColour, OliveForOrganicBrownForMudMoreOpaqueWithMore) {
  EXPECT_EQ(DryDirtColour(255u), PackRgba(66, 74, 32, 255));
  // The amount adds to a base alpha of 112: 143 * 100 / 255 is 56 in whole numbers, so the alpha
  // is 168, and a full 255 gives 255.
  EXPECT_EQ(DryDirtColour(100u << 8), PackRgba(96, 70, 40, 112 + 143 * 100 / 255));
  EXPECT_EQ(DryDirtColour(100u << 24), PackRgba(96, 70, 40, 112 + 143 * 100 / 255));
  EXPECT_EQ(DryDirtColour(0u), PackRgba(0, 0, 0, 112));
}

TEST(IcePixel, DepthDarkensAndOpenEdgesShowTheirRows) {
  const IceCellPlace buried{3, false, false};
  const IceCellPlace alone{0, true, true};
  for (int px = 0; px < 60; ++px) {
    EXPECT_EQ(AlphaOf(IcePixel(px, 41, false, buried)), 218u);
    EXPECT_EQ(AlphaOf(IcePixel(px, 41, false, IceCellPlace{0, false, false})), 236u);
    // The upper pixel row of a cell open above has one fixed colour, whatever the column.
    EXPECT_EQ(IcePixel(px, 40, false, alone), PackRgba(238, 246, 252, 248));
  }
  // The lower row of a single cell gets +(22, 14, 6) for the open top and -(34, 22, 8) for the open bottom.
  for (int px = 0; px < 200; ++px) {
    const uint32_t inside = IcePixel(px, 41, true, IceCellPlace{0, false, false});
    const uint32_t edged = IcePixel(px, 41, true, alone);
    // Both edge changes land on the same row here: 22 - 34 = -12 for red and 14 - 22 = -8 for
    // green.
    EXPECT_EQ(RedOf(edged), RedOf(inside) - 12) << px;
    EXPECT_EQ(GreenOf(edged), GreenOf(inside) - 8) << px;
  }
}

TEST(IcePixel, DeeperIceIsDarker) {
  // Three ice cells above take 7 a cell off the red; cracks and glints keep their own colour.
  int darkened = 0;
  for (int px = 0; px < 200; ++px) {
    // The channels are unsigned, so they become int before the subtraction; a negative difference
    // would wrap otherwise.
    const int difference = int(RedOf(IcePixel(px, 13, true, IceCellPlace{0, false, false}))) -
                           int(RedOf(IcePixel(px, 13, true, IceCellPlace{3, false, false})));
    EXPECT_TRUE(difference == 21 || difference == 0) << px;
    darkened += difference == 21;
  }
  // Without this count the test would pass even if no pixel were darkened.
  EXPECT_GT(darkened, 150);
}
}  // namespace
