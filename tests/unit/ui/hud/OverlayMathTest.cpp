// Colours and shapes of the world overlays and the minimap.
#include <gtest/gtest.h>

#include <cmath>

#include "world/map/Map.h"
#include "TileShapes.h"
#include "ui/view/Minimap.h"
#include "ui/hud/Overlays.h"
#include "world/map/TileKind.h"
#include "world/core/TimeUnits.h"

namespace {

TEST(SoilMoisture, WetterSoilIsDarker) {
  // Level 8 takes 105, 115 and 120 off 255. An eighth of that for each level gives the amounts
  // used for level 3 below, where rounding instead of truncating would yield 216 and 212.
  const SDL_Color wettest = SoilMoistureColour(8);
  EXPECT_EQ(wettest.r, 150);
  EXPECT_EQ(wettest.g, 140);
  EXPECT_EQ(wettest.b, 135);
  const SDL_Color damp = SoilMoistureColour(3);  // 255 - 39.375, - 43.125, - 45: truncated
  EXPECT_EQ(damp.r, 215);
  EXPECT_EQ(damp.g, 211);
  EXPECT_EQ(damp.b, 210);
  EXPECT_EQ(damp.a, 255);
}

TEST(Daylight, NothingAtNoonDeepBlueAtMidnightOrangeAtDusk) {
  SDL_Color tint{};
  EXPECT_FALSE(DaylightColour(0.5 * DayUnits, tint));
  // Whole days must drop out: three days later, noon still gives no tint.
  EXPECT_FALSE(DaylightColour(3 * DayUnits + 0.5 * DayUnits, tint));
  ASSERT_TRUE(DaylightColour(0.0, tint));
  EXPECT_EQ(tint.r, 60);
  EXPECT_EQ(tint.g, 70);
  EXPECT_EQ(tint.b, 120);
  // Dusk: s near 0.03, the twilight term strongest; red stays above blue.
  const double dusk = 0.25 + std::asin(0.03) / (2 * M_PI);
  // 0.03 / (2 pi) is about 0.0048 of a day, so this samples some seven minutes past the quarter of
  // the day.
  ASSERT_TRUE(DaylightColour(dusk * DayUnits, tint));
  EXPECT_GT(tint.r, tint.g);
  EXPECT_GT(tint.g, tint.b);
}

TEST(HoseFlow, AStraightPieceFromTheLeftRunsAlongTheMiddleRow) {
  const HosePieceView piece{0, 0, 1, HoseLeft, HoseLeft | HoseRight, 1};
  // Counted over all eight phases, because the checks in the inner loop would pass unnoticed if no
  // phase gave a dot.
  int dots = 0;
  for (double phase = 0; phase < 1; phase += 0.125) {
    for (const SDL_FPoint& dot : HoseFlowDots(piece, phase)) {
      EXPECT_FLOAT_EQ(dot.y, 8.0f);
      EXPECT_GT(dot.x, 0.0f);
      EXPECT_LT(dot.x, 16.0f);
      ++dots;
    }
  }
  EXPECT_GT(dots, 0);
}

TEST(HoseFlow, ACornerPieceCurvesAroundItsSharedCorner) {
  const HosePieceView piece{0, 0, 2, HoseRight, HoseRight | HoseDown, 1};
  const auto dots = HoseFlowDots(piece, 0.3);
  ASSERT_FALSE(dots.empty());
  // Right and down meet at the tile's corner (16, 16), so the way from (16, 8) to (8, 16) is a
  // quarter circle of radius 8 around it.
  for (const SDL_FPoint& dot : dots) EXPECT_NEAR(std::hypot(dot.x - 16.0, dot.y - 16.0), 8.0, 1e-4);
}

TEST(HoseFlow, DashesTravelOutwardsAndCoverAboutAThird) {
  const HosePieceView piece{0, 0, 1, HoseUp, HoseUp | HoseDown, 1};
  // Dot j is shown when frac((j + 0.5) / 16 x 2 - p) <= 0.35; p = 0 shows j = 0..2 and 8..10.
  const auto dots = HoseFlowDots(piece, 0.0);
  // Six of 16 dots is 0.375, the nearest this spacing comes to 0.35. The size is asserted first
  // because dots[0] is read next.
  ASSERT_EQ(dots.size(), 6u);
  EXPECT_FLOAT_EQ(dots[0].y, 0.5f);
  // A later phase shows dots further along the way.
  const auto later = HoseFlowDots(piece, 0.25);
  ASSERT_FALSE(later.empty());
  // By the same formula p = 0.25 hides dots 0 and 1, whose fractions wrap to 0.81 and 0.94, so the
  // first one shown is dot 2 at y = 2.5.
  EXPECT_GT(later[0].y, dots[0].y);
}

class MinimapPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.resize(250, 73);  // one tile a minimap pixel
    tn::test::InstallGeneratedTileShapes(map_);
  }
  // Row by row, with the width fixed at 250 to match the map and the picture; valid only after
  // BuildMinimapPixels has filled pixels_.
  uint32_t at(int x, int y) const { return pixels_[size_t(y) * 250 + size_t(x)]; }
  Map map_;
  std::vector<uint32_t> pixels_;
};

TEST_F(MinimapPixels, SpringsBeforeSunBeforeSolidThenWaterElseTranslucent) {
  map_.putTile(1, 1, TileEarth, 0);
  map_.putTile(1, 1, TileSpring, 3);
  map_.putTile(2, 1, TileSun, 1);
  map_.putTile(2, 1, TileStone, 0);
  map_.putTile(3, 1, TileStone, 2);
  map_.putTile(4, 1, TileSeedBush, 0);  // a seed has no cell shape
  // A tile is 8 x 8 cells, so this is cell (44, 12).
  map_.wetFlags[map_.cellIndex(5 * 8 + 4, 1 * 8 + 4)] = 1;  // the middle sample of tile (5, 1)
  map_.wetFlags[map_.cellIndex(6 * 8, 1 * 8)] = 1;          // a corner cell is not sampled
  BuildMinimapPixels(map_, {}, 250, 73, pixels_);
  EXPECT_EQ(at(1, 1), MinimapSpring);
  EXPECT_EQ(at(2, 1), MinimapSun);
  EXPECT_EQ(at(3, 1), MinimapSolid);
  EXPECT_EQ(at(4, 1), MinimapEmpty);
  EXPECT_EQ(at(5, 1), MinimapWater);
  EXPECT_EQ(at(6, 1), MinimapEmpty);
}

TEST_F(MinimapPixels, PlantsStandAsVerticalLines) {
  BuildMinimapPixels(map_, {{10, 20, 3, 0}, {12, 5, 1, 1}}, 250, 73, pixels_);
  // Height 3 above root row 20 colours four pixels, 17 to 20, since the root's own row counts too.
  // The second plant, height 1 at row 5, covers rows 4 and 5.
  for (int row = 17; row <= 20; ++row) EXPECT_EQ(at(10, row), MinimapPlant) << row;
  EXPECT_EQ(at(10, 16), MinimapEmpty);
  EXPECT_EQ(at(12, 4), MinimapDeadPlant);
  EXPECT_EQ(at(12, 5), MinimapDeadPlant);
}

TEST(MinimapView, OutlineScalesTheViewAndStaysInside) {
  Map map;
  map.resize(512, 150);
  const SDL_Rect area{764, 10, 250, 73};
  const SDL_Rect view = MinimapViewRect(map, area, {4096, 1200}, {1026, 770});
  // The map is 8192 x 2400 pixels at 16 a tile: 4096 is half the width, giving 125, and 1200 gives
  // 36.5, truncated to 36.
  EXPECT_EQ(view.x, 764 + 125);
  EXPECT_EQ(view.y, 10 + 36);
  EXPECT_EQ(view.w, 31);  // 250 x 1026 / 8192
  EXPECT_EQ(view.h, 23);  // 73 x 770 / 2400
  const SDL_Rect corner = MinimapViewRect(map, area, {8190, 2398}, {1026, 770});
  // Unclamped, the left edge would be at 249 and the outline 31 wide, ending at 280. Only the far
  // edges are checked, so either shifting or shortening the outline would pass.
  EXPECT_EQ(corner.x + corner.w, 764 + 250);
  EXPECT_EQ(corner.y + corner.h, 10 + 73);
}
}  // namespace
