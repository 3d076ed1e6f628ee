// Map drawing: weathering over time, depth shade, which part of a tile is drawn, pumps over the water.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/EngineFixture.h"
#include "ui/paint/MapDrawing.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"
#include "world/core/CA.h"
#include "world/core/TimeUnits.h"

namespace {
constexpr double kHour = DayUnits / 24;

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
void PrintTo(const WeatheringCase& c, std::ostream* out) { *out << c.what; }

TEST_P(Weathering, AdvancesWithTheMapsTime) {
  Map map;
  map.resize(4, 4);
  for (const WeatheringStep& step : GetParam().steps) {
    map.time = 1000 + step.hours * kHour;
    const TileWeathering& record = MapWeatheringAt(map, 2, 3, step.grassGrows, step.rimGrows);
    EXPECT_NEAR(record.grass, step.grass, 1e-6) << GetParam().what << " at " << step.hours;
    EXPECT_NEAR(record.rim, step.rim, 1e-6) << GetParam().what << " at " << step.hours;
  }
  EXPECT_EQ(map.weathering.size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Weathering,
    ::testing::Values(
        WeatheringCase{"new surface earth starts grown", {{0, true, false, 1, 0}}},
        WeatheringCase{"new buried earth starts bare", {{0, false, true, 0, 1}}},
        WeatheringCase{"grass grows in twelve hours", {{0, false, false, 0, 0}, {6, true, false, 0.5f, 0}, {12, true, false, 1, 0}, {20, true, false, 1, 0}}},
        WeatheringCase{"grass under water fades in six hours", {{0, true, false, 1, 0}, {3, false, false, 0.5f, 0}, {6, false, false, 0, 0}}},
        WeatheringCase{"rims grow in a day and fade in twelve hours", {{0, false, false, 0, 0}, {12, false, true, 0, 0.5f}, {24, false, true, 0, 1}, {30, false, false, 0, 0.5f}}},
        WeatheringCase{"time going back changes nothing", {{0, false, false, 0, 0}, {6, true, false, 0.5f, 0}, {2, true, false, 0.5f, 0}, {8, true, false, 1, 0}}}));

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

// One tile of the engine's map drawn straight onto the renderer's target.
void DrawOne(int layer, int col, int row) {
  TileDrawList list;
  DrawMapTile(list, *g_world, g_mapScene, layer, col, row);
  list.replay(g_renderer);
}

class TileDrawing : public tn::test::RunningEngine {
 protected:
  // Draws with fn onto a transparent world texture and reads back w x h pixels from the corner.
  template <class Fn>
  std::vector<uint32_t> drawn(int w, int h, Fn fn) {
    SDL_SetRenderTarget(g_renderer, engine_->screen.worldTexture);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 0);
    SDL_RenderClear(g_renderer);
    fn();
    return worldPixels(w, h);
  }
};

TEST_F(TileDrawing, DeepStoneIsShadedAndTheSurfaceIsNot) {
  g_world->putTile(10, 20, TileStone, 0);
  g_world->putTile(10, 19, TileStone, 0);
  g_mapScene.viewX = 160;
  g_mapScene.viewY = 320;
  g_world->surfaceRows.assign(size_t(g_world->width), 20);
  const auto surface = drawn(16, 16, [] { DrawOne(0, 10, 20); });
  g_world->surfaceRows[10] = 14;
  const auto deep = drawn(16, 16, [] { DrawOne(0, 10, 20); });
  for (size_t i = 0; i < surface.size(); ++i) {
    const int lit = int(surface[i] >> 24), shaded = int(deep[i] >> 24);
    EXPECT_LE(std::abs(shaded - lit * 213 / 255), 1) << i;
  }
}

TEST_F(TileDrawing, ACulvertLeavesItsLowerRowsToTheBackground) {
  g_world->putTile(10, 20, TileCulvert, 0);
  g_mapScene.viewX = 160;
  g_mapScene.viewY = 320 - 8;
  ComputeVisibleSurfaceRows(*g_world, g_mapScene, {g_drawWidth, g_drawHeight});
  const auto pixels = drawn(16, 24, [] { DrawOne(0, 10, 20); });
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
  const auto none = drawn(32, 32, [&] {
    TileDrawList list;
    DrawMapLayers(list, bare, g_mapScene, {32, 32});
    EXPECT_TRUE(list.draws().empty());
    list.replay(g_renderer);
  });
  for (uint32_t pixel : none) EXPECT_EQ(pixel, 0u);

  g_world->putTile(3, 2, TilePump, 1);
  g_mapScene.viewX = 16;
  g_mapScene.viewY = 0;
  const auto pump = drawn(64, 64, [] { DrawPumpsAndHoses(g_renderer, *g_world, g_mapScene, {64, 64}); });
  int opaque = 0;
  for (int y = 32; y < 48; ++y)
    for (int x = 32; x < 48; ++x) opaque += (pump[size_t(y) * 64 + size_t(x)] & 0xFFu) != 0;
  EXPECT_GT(opaque, 0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(pump[40 * 64 + x], 0u);
}
TEST(SeasonTint, TanAtMidwinterWhiteInFullGrowth) {
  const struct {
    double yearFraction;
    MapColour tint;
  } cases[] = {
      {0.375, {255, 255, 255}},  // midsummer: d = 1.25, clamped to 1
      {1.375, {255, 255, 255}},  // only the fraction of the year counts
      {0.875, {215, 185, 120}},  // midwinter: d = 0
      {0.625, {229, 210, 167}},  // d = 0.9 cos(pi / 2) + 0.35 = 0.35
  };
  for (const auto& c : cases) EXPECT_EQ(SeasonTint(c.yearFraction), c.tint) << c.yearFraction;
}

// The grass on an earth tile is drawn with the map's tint: white leaves the picture as it is, the
// winter tan scales each channel.
TEST_F(TileDrawing, GrassIsDrawnWithTheSeasonsTint) {
  g_world->putTile(10, 20, TileEarth, 0);
  g_mapScene.viewX = 160;
  g_mapScene.viewY = 320;
  ComputeVisibleSurfaceRows(*g_world, g_mapScene, {g_drawWidth, g_drawHeight});
  g_world->tint = SeasonTint(0.375);
  const auto summer = drawn(16, 16, [] { DrawOne(0, 10, 20); });
  g_world->tint = SeasonTint(0.875);
  const auto winter = drawn(16, 16, [] { DrawOne(0, 10, 20); });
  g_world->tint = MapColour{};
  int grassPixels = 0;
  for (size_t i = 0; i < summer.size(); ++i) {
    if ((summer[i] & 0xFFu) != 0xFFu) continue;  // only opaque pixels of the picture
    ++grassPixels;
    const int channels[3][2] = {{int(summer[i] >> 24), 215}, {int(summer[i] >> 16 & 0xFF), 185}, {int(summer[i] >> 8 & 0xFF), 120}};
    const int tinted[3] = {int(winter[i] >> 24), int(winter[i] >> 16 & 0xFF), int(winter[i] >> 8 & 0xFF)};
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(tinted[c] - channels[c][0] * channels[c][1] / 255), 1) << i << "," << c;
  }
  EXPECT_EQ(grassPixels, 256);
}

// The drawn tile layers as the cache texture holds them, RGBA values row by row.
std::vector<uint32_t> CachedTilePixels(SDL_Texture* texture, const SDL_Rect& area) {
  std::vector<uint32_t> pixels(size_t(area.w) * size_t(area.h));
  SDL_SetRenderTarget(g_renderer, texture);
  SDL_RenderReadPixels(g_renderer, &area, SDL_PIXELFORMAT_RGBA8888, pixels.data(), area.w * 4);
  SDL_SetRenderTarget(g_renderer, nullptr);
  return pixels;
}

// Weathering, a new tile and a removed one redraw only the blocks they touch, and the cache then holds
// the pixels a whole redraw makes.
TEST_F(TileDrawing, APartRedrawOfTheTileCacheMatchesAWholeOne) {
  for (int col = 4; col < 30; ++col) {
    for (int row = 12; row < 24; ++row) g_world->putTile(col, row, row < 16 ? TileEarth : TileStone, 0);
  }
  g_world->putTile(7, 11, TileStone, 0);
  g_mapScene.viewX = 40;
  g_mapScene.viewY = 150;
  g_world->time = 1000;
  const SDL_Rect drawn{0, 0, g_drawWidth, g_drawHeight};
  engine_->drawTiles(drawn);
  ASSERT_TRUE(engine_->screen.tileTextureValid);
  const std::vector<uint32_t> first = CachedTilePixels(engine_->screen.tileTexture, drawn);

  // Earth buried under the new stone loses its grass over six hours: two hours take a third of it.
  g_world->putTile(20, 11, TileStone, 0);
  g_world->putTile(7, 11, 0, 0);
  g_world->time = 1000 + 2 * kHour;
  engine_->drawTiles(drawn);
  ASSERT_TRUE(engine_->screen.tileTextureValid);
  EXPECT_FALSE(engine_->screen.changedTileBlocks.empty());
  EXPECT_LT(engine_->screen.changedTileBlocks.size() * 4, size_t(engine_->screen.cachedTileBlocks.blockCount()));
  const std::vector<uint32_t> part = CachedTilePixels(engine_->screen.tileTexture, drawn);
  EXPECT_NE(part, first);

  engine_->screen.tileTextureValid = false;
  engine_->drawTiles(drawn);
  const std::vector<uint32_t> whole = CachedTilePixels(engine_->screen.tileTexture, drawn);
  ASSERT_EQ(part.size(), whole.size());
  size_t differing = 0;
  for (size_t i = 0; i < part.size(); ++i) differing += part[i] != whole[i];
  EXPECT_EQ(differing, 0u);
}

// The frame writes the season's tint into the map before the tiles are drawn.
TEST_F(TileDrawing, TheFrameWritesTheSeasonsTintIntoTheMap) {
  for (double fraction : {0.875, 0.375}) {
    g_ca->setYearFraction(fraction);
    double now = 0.0;
    ASSERT_TRUE(g_ca->yearFraction(now));
    engine_->drawWorld();
    EXPECT_EQ(g_world->tint, SeasonTint(now)) << fraction;
  }
}
}  // namespace
