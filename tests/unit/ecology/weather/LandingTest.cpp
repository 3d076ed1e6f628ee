// Landed drops filling cells, splashing, sounding and being published.
#include <gtest/gtest.h>

#include "WeatherFake.h"
#include "ecology/weather/LandingPass.h"
#include "StateAccess.h"

namespace tn::test {
namespace {

// Records where erosion was asked for and with how much water, and gives rain 12 degrees and snow
// 0, so that a test can tell from a cell's temperature which kind of drop arrived.
struct FakeGround {
  std::vector<std::array<double, 3>> erosions;  // column, row, water
  float temperature = 12.0f;
  void erode(int x, int row, double water, bool, double) { erosions.push_back({double(x), double(row), water}); }
  float dropTemperature(const FallingDrop& drop) const { return drop.snow ? 0.0f : temperature; }
};

// A world without snow: -1 means that there is no pile in the cell. It just satisfies MoveDrops in
// the splash test.
struct FakeSnow0 {
  int32_t pileAt(int, int) const { return -1; }
  double pileTop(int32_t) const { return 0.0; }
  void join(int32_t, double) {}
  void settle(int, int, double) {}
};

struct LandWorld {
  FakeWeatherCells cells{16, 32};
  FakeGround ground;
  WeatherState weather;
  LandWorld() { weather.resize(2); }
  // The landing refers to its drop by index, so the drop has to be pushed first. The landing cell
  // comes from x and y, not from the drop's own position; a waterRow of -1 means that no water was
  // struck.
  void land(FallingDrop drop, int x, int y, int waterRow) {
    tn::test::WeatherOf(weather).drops.push_back(drop);
    tn::test::WeatherOf(weather).landings.push_back(DropLanding{int32_t(tn::test::WeatherOf(weather).drops.size() - 1), x, y, waterRow});
  }
  void run() { LandDrops(cells, ground, weather); }
  // Adds up the flags, which counts splashes as long as splash is 0 or 1.
  size_t countSplashes() const {
    size_t n = 0;
    for (const FallingDrop& d : tn::test::WeatherOf(weather).drops) n += d.splash;
    return n;
  }
};

FallingDrop Rain(double water) {
  FallingDrop d;
  d.x = 5.5, d.y = 9.5, d.vy = 3.0, d.water = water;
  return d;
}

TEST(Landing, ADropFillsAnEmptyCellAndIsGone) {
  LandWorld w;
  w.land(Rain(0.3), 5, 9, -1);
  tn::test::WeatherOf(w.weather).drops[0].dirt[0] = 0.02;
  w.run();
  EXPECT_EQ(w.cells.mass(5, 9), 0.3f);
  EXPECT_EQ(w.cells.temperatures[w.cells.at(5, 9)], 12.0f);
  EXPECT_EQ(w.cells.dirt[w.cells.at(5, 9)][0], 0.02);
  // 0.3f is slightly more than 0.3, so the reservoir holds a tiny negative amount. The sum is
  // compared exactly because water must not appear or vanish through rounding.
  EXPECT_EQ(w.cells.mass(5, 9) + w.cells.reservoir, 0.3);  // the float rounding went to the reservoir
  // Whatever is left in the list is a splash, so the landed drop itself was removed.
  EXPECT_EQ(tn::test::WeatherOf(w.weather).drops.size(), w.countSplashes());
  EXPECT_TRUE(w.ground.erosions.empty() || w.ground.erosions[0][1] == -1.0);
}

TEST(Landing, ADropOverANearlyFullCellKeepsTheRestAndFallsAgain) {
  LandWorld w;
  // The struck cell has room for about 0.1, so about 0.2 of the drop's 0.3 is left over.
  w.cells.masses[w.cells.at(5, 10)] = 0.9f;
  w.land(Rain(0.3), 5, 9, 10);
  w.cells.masses[w.cells.at(5, 9)] = 1.0f;  // the landing cell is full
  w.run();
  EXPECT_EQ(w.cells.mass(5, 10), 1.0f);
  ASSERT_GE(tn::test::WeatherOf(w.weather).drops.size(), 1u);
  const FallingDrop& rest = tn::test::WeatherOf(w.weather).drops[0];
  // The room is worked out from the stored float, so the exact expectation has to widen 0.9f in
  // the same way.
  EXPECT_EQ(rest.water, 0.3 - (1.0 - double(0.9f)));
  EXPECT_NEAR(rest.water, 0.2, 1e-7);
  EXPECT_EQ(rest.y, 8.5);  // in the row above the landing cell, not in the full landing cell
  EXPECT_EQ(rest.vy, 0.5);
  ASSERT_EQ(w.ground.erosions.size(), 1u);
  EXPECT_EQ(w.ground.erosions[0][1], 10.0);
  // The ground is told of the whole drop's 0.3, not just the 0.1 that the cell took in.
  EXPECT_EQ(w.ground.erosions[0][2], 0.3);
}

TEST(Landing, ASnowflakeInWaterArrivesAtZeroAndMakesNoSplashNorSound) {
  LandWorld w;
  // With a listener present, the missing sound must come from the drop being snow.
  tn::test::WeatherOf(w.weather).listenerFlag.store(1);
  w.cells.masses[w.cells.at(5, 10)] = 0.6f;
  FallingDrop flake = Rain(0.1);
  flake.snow = 1;
  w.land(flake, 5, 9, 10);
  w.run();
  EXPECT_EQ(w.cells.temperatures[w.cells.at(5, 10)], 0.0f);
  EXPECT_TRUE(tn::test::WeatherOf(w.weather).drops.empty());
  EXPECT_TRUE(tn::test::WeatherOf(w.weather).soundEmitters.empty());
  EXPECT_TRUE(w.ground.erosions.empty());
}

TEST(Landing, SleepingAndClosedCellsTakeNoLanding) {
  LandWorld w;
  // The cell is empty and open, so sleeping is the one reason to refuse. The drop must then stay
  // with its full water, or that water would be lost.
  w.cells.sleeping.insert({5, 9});
  w.land(Rain(0.3), 5, 9, -1);
  w.run();
  EXPECT_EQ(w.cells.mass(5, 9), 0.0f);
  ASSERT_EQ(tn::test::WeatherOf(w.weather).drops.size(), 1u);
  EXPECT_EQ(tn::test::WeatherOf(w.weather).drops[0].water, 0.3);
}

TEST(Landing, SoundEmittersOnlyForAListenerAndAtMost4096) {
  LandWorld w;
  // At most 313 drops fall in one column, about 0.03 of water, so no cell fills up and turns drops
  // away.
  for (int i = 0; i < 5000; ++i) w.land(Rain(0.0001), i % 16, 20, -1);
  w.run();
  EXPECT_TRUE(tn::test::WeatherOf(w.weather).soundEmitters.empty());

  LandWorld heard;
  tn::test::WeatherOf(heard.weather).listenerFlag.store(1);
  for (int i = 0; i < 5000; ++i) heard.land(Rain(0.0001), i % 16, 20, -1);
  heard.run();
  // The 904 landings beyond the limit make no emitter.
  EXPECT_EQ(tn::test::WeatherOf(heard.weather).soundEmitters.size(), 4096u);
  EXPECT_TRUE(tn::test::WeatherOf(heard.weather).pendingEmitters.empty());
  EXPECT_NEAR(tn::test::WeatherOf(heard.weather).soundEmitters[0].amount, 0.0001, 1e-9);
  std::vector<SoundEmitter> taken;
  heard.weather.takeSoundEmitters(taken);
  EXPECT_EQ(taken.size(), 4096u);
}

TEST(Landing, SplashesArePublishedAtOnceAndGoneAfter6To13Ticks) {
  LandWorld w;
  for (int i = 0; i < 8; ++i) w.land(Rain(0.01), 2 * i, 20, -1);
  w.run();
  const size_t splashes = w.countSplashes();
  ASSERT_GT(splashes, 0u);
  std::vector<FallingDropView> views;
  w.weather.copyDrops(views);
  // The splashes can be copied out straight after the landing, with no further tick in between.
  ASSERT_EQ(views.size(), tn::test::WeatherOf(w.weather).drops.size());
  EXPECT_EQ(views[0].splash, 1);
  for (const FallingDrop& d : tn::test::WeatherOf(w.weather).drops) {
    EXPECT_GE(d.life, 6);
    EXPECT_LE(d.life, 13);
    // Rows grow downwards, so a negative speed throws the splash up; the small margin allows for
    // rounding.
    EXPECT_LT(d.vy, -0.4 + 1e-12);
  }
  FakeSnow0 snow;
  // 13 ticks cover the longest life. Each move is followed by run(), because MoveDrops leaves
  // ended drops in the list and the landing pass is what takes them out.
  for (int tick = 0; tick < 13; ++tick) {
    MoveDrops(w.cells, snow, tn::test::WeatherOf(w.weather).cloudLayer, tn::test::WeatherOf(w.weather).drops, tn::test::WeatherOf(w.weather).landings);
    w.run();
  }
  EXPECT_TRUE(tn::test::WeatherOf(w.weather).drops.empty());
}

}  // namespace
}  // namespace tn::test
