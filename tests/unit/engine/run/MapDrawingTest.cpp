// Map drawing: weathering over time, depth shade, which part of a tile is drawn, pumps over the water.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "EngineFixture.h"
#include "ui/MapDrawing.h"
#include "world/map/TileKind.h"

namespace {
// Checks weathering and depth shade as plain numbers on small maps, and tile drawing by the pixels
// it leaves. Map time runs at 120000 units a day, so an hour is 5000. The drawing tests put tiles
// into the global g_world, move its view so that the tile lands at a known place, and read the
// texture back through drawn(). Tiles are 16 pixels wide and high, and a pixel holds red in its
// top byte and alpha in its lowest.
constexpr double kHour = 120000.0 / 24;

// One query of the same tile: the two flags passed in and the grass and rim values expected back.
// Hours count from the start of the case, not from the step before.
struct WeatheringStep {
  double hours;  // time since the start
  bool grassGrows;
  bool rimGrows;
  float grass;
  float rim;
};

struct WeatheringCase {
  const char* what;
  std::vector<WeatheringStep> steps;
};

class Weathering : public ::testing::TestWithParam<WeatheringCase> {};

TEST_P(Weathering, AdvancesWithTheMapsTime) {
  Map map;
  map.resize(4, 4);
  for (const WeatheringStep& step : GetParam().steps) {
    map.time = 1000 + step.hours * kHour;
    // The first query sets each value to 1 or 0 by its flag; later ones move it by the time passed
    // since the query before. The steps of a case therefore build on each other and must run in
    // order on one map.
    const TileWeathering& record = MapWeatheringAt(map, 2, 3, step.grassGrows, step.rimGrows);
    EXPECT_NEAR(record.grass, step.grass, 1e-6) << GetParam().what << " at " << step.hours;
    EXPECT_NEAR(record.rim, step.rim, 1e-6) << GetParam().what << " at " << step.hours;
  }
  // Asking for a single tile creates the records of the whole map, 4 * 4 = 16.
  EXPECT_EQ(map.weathering.size(), 16u);
}

// In the last case the step back to hour 2 leaves grass at 0.5 but becomes the new reference time:
// the six hours up to hour 8 add another 0.5 and reach 1. Counted from hour 6, only two hours
// would have passed.
INSTANTIATE_TEST_SUITE_P(
    Table, Weathering,
    ::testing::Values(
        WeatheringCase{"new surface earth starts grown", {{0, true, false, 1, 0}}},
        WeatheringCase{"new buried earth starts bare", {{0, false, true, 0, 1}}},
        WeatheringCase{"grass grows in twelve hours", {{0, false, false, 0, 0}, {6, true, false, 0.5f, 0}, {12, true, false, 1, 0}, {20, true, false, 1, 0}}},
        WeatheringCase{"grass under water fades in six hours", {{0, true, false, 1, 0}, {3, false, false, 0.5f, 0}, {6, false, false, 0, 0}}},
        WeatheringCase{"rims grow in a day and fade in twelve hours", {{0, false, false, 0, 0}, {12, false, true, 0, 0.5f}, {24, false, true, 0, 1}, {30, false, false, 0, 0.5f}}},
        WeatheringCase{"time going back changes nothing", {{0, false, false, 0, 0}, {6, true, false, 0.5f, 0}, {2, true, false, 0.5f, 0}, {8, true, false, 1, 0}}}));

// The shade is 255 - 7 * rows below the surface, with the rows capped at six: row 15 gives 255 -
// 35 = 220, and row 29, though 19 rows down, gives 255 - 42 = 213 like row 16.
TEST(DepthShade, SevenLessARowDownToSixRows) {
  Map map;
  map.resize(4, 30);
  EXPECT_EQ(TileDepthShade(map, 1, 20), 255);  // surface rows not computed yet
  map.surfaceRows.assign(4, 10);
  EXPECT_EQ(TileDepthShade(map, 1, 9), 255);
  EXPECT_EQ(TileDepthShade(map, 1, 10), 255);
  EXPECT_EQ(TileDepthShade(map, 1, 11), 248);
  EXPECT_EQ(TileDepthShade(map, 1, 15), 220);
  EXPECT_EQ(TileDepthShade(map, 1, 16), 213);
  EXPECT_EQ(TileDepthShade(map, 1, 29), 213);
}

class TileDrawing : public tn::test::RunningEngine {
 protected:
  // Draws with fn onto a transparent world texture and reads back w x h pixels from the corner.
  template <class Fn>
  std::vector<uint32_t> drawn(int w, int h, Fn fn) {
    SDL_SetRenderTarget(g_renderer, engine_->worldTexture);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 0);
    // Without the clear, pixels of an earlier picture would remain and be counted as drawn by fn.
    SDL_RenderClear(g_renderer);
    fn();
    return worldPixels(w, h);
  }
};

TEST_F(TileDrawing, DeepStoneIsShadedAndTheSurfaceIsNot) {
  g_world->putTile(10, 20, TileStone, 0);
  g_world->putTile(10, 19, TileStone, 0);
  g_world->viewX = 160;
  g_world->viewY = 320;
  g_world->surfaceRows.assign(size_t(g_world->width), 20);
  const auto surface = drawn(16, 16, [] { DrawMapTile(g_renderer, *g_world, 0, 10, 20); });
  // With the surface at row 14 the tile lies six rows deep, which gives the shade 213 used below.
  g_world->surfaceRows[10] = 14;
  const auto deep = drawn(16, 16, [] { DrawMapTile(g_renderer, *g_world, 0, 10, 20); });
  for (size_t i = 0; i < surface.size(); ++i) {
    const int lit = int(surface[i] >> 24), shaded = int(deep[i] >> 24);
    // One step of difference is allowed for rounding: a lit value of 200 becomes 200 * 213 / 255,
    // about 167.
    EXPECT_LE(std::abs(shaded - lit * 213 / 255), 1) << i;
  }
}

TEST_F(TileDrawing, ACulvertLeavesItsLowerRowsToTheBackground) {
  g_world->putTile(10, 20, TileCulvert, 0);
  g_world->viewX = 160;
  // The view starts 8 pixels above the tile, so the tile fills rows 8 to 23 of the picture: the
  // first 11 must hold something, the last 5 must stay transparent.
  g_world->viewY = 320 - 8;
  ComputeVisibleSurfaceRows(*g_world, {g_drawWidth, g_drawHeight});
  const auto pixels = drawn(16, 24, [] { DrawMapTile(g_renderer, *g_world, 0, 10, 20); });
  for (int row = 8; row < 8 + 11; ++row) {
    int opaque = 0;
    for (int x = 0; x < 16; ++x) opaque += (pixels[size_t(row) * 16 + size_t(x)] & 0xFFu) != 0;
    EXPECT_GT(opaque, 0) << row;
  }
  for (int row = 8 + 11; row < 24; ++row)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixels[size_t(row) * 16 + size_t(x)] & 0xFFu, 0u) << row << "," << x;
}

TEST_F(TileDrawing, NothingWithoutATileSetAndPumpsComeAgainOverTheWater) {
  Map bare;
  bare.resize(8, 8);
  bare.putTile(1, 1, TileStone, 0);
  const auto none = drawn(32, 32, [&] { DrawMapLayers(g_renderer, bare, {32, 32}); });
  for (uint32_t pixel : none) EXPECT_EQ(pixel, 0u);

  g_world->putTile(3, 2, TilePump, 1);
  // The view is shifted by one tile, so column 3 starts at x = 48 - 16 = 32 and row 2 at y = 32.
  g_world->viewX = 16;
  g_world->viewY = 0;
  const auto pump = drawn(64, 64, [] { DrawPumpsAndHoses(g_renderer, *g_world, {64, 64}); });
  int opaque = 0;
  for (int y = 32; y < 48; ++y)
    for (int x = 32; x < 48; ++x) opaque += (pump[size_t(y) * 64 + size_t(x)] & 0xFFu) != 0;
  EXPECT_GT(opaque, 0);
  // Row 40 runs through the middle of the pump; left of it nothing may be drawn.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(pump[40 * 64 + x], 0u);
}
}  // namespace
