// The temperature pass of a tick: which chunks it steps, the sun tiles, the view and its timing.
#include <gtest/gtest.h>

#include "QualityWorld.h"
#include "world/quality/WaterTemperature.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::CoreOf;

namespace {

TEST(TemperatureTick, StepsTheChunksChosenByTheTickCounter) {
  QualityCore w(4, 4);  // chunks 0..3
  // No water is laid in this test, so a step finds the chunk dry and frees its record. A missing
  // record therefore shows which chunk was stepped.
  w.temperature(3, 3, 10.0f);   // chunk 0, dry: freed when stepped
  w.temperature(19, 3, 10.0f);  // chunk 1
  CoreOf(w.core()).clockStore.tickCounter = 21;       // 20 + 1: chunks 1, 21, 41, ...
  w.core().temperatureTick();
  EXPECT_NE(CoreOf(w.core()).temperatureStore.chunks[0], nullptr);
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.chunks[1], nullptr);
  // 40 is 0 modulo 20, so now chunk 0 has its turn.
  CoreOf(w.core()).clockStore.tickCounter = 40;
  w.core().temperatureTick();
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.chunks[0], nullptr);
}

TEST(TemperatureTick, SunTilesWarmTheFirstWaterBelowThemUpToForty) {
  QualityCore w(4, 4);
  w.clock(0.375, 12);  // full daylight, season factor 1.6
  CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;
  // With no chunk stepped, nothing but the sun changes a temperature in this tick, and the values
  // below can be exact.
  CoreOf(w.core()).clockStore.tickCounter = 5;  // steps chunk 5, which does not exist
  CoreOf(w.core()).tileLists.sunTiles.push_back(0);  // tile 0:0, columns 0..7
  w.waterRect(0, 3, 7, 9, 1.0f);
  w.temperature(0, 3, 39.9f);
  w.temperature(1, 3, 10.0f);
  w.temperature(1, 4, 10.0f);
  w.solid(4, 2);  // rock between the sun and the water
  w.temperature(4, 3, 10.0f);
  w.core().temperatureTick();
  // A day is 120000 units, so 20000 units are a sixth of it: 2.4 / 6 x 1.6 = 0.64 degrees. That
  // would bring the cell at 39.9 to 40.54, and it stops at 40.
  const float warming = float(2.4 * (1000.0 * 20 / DayUnits) * 1.0 * 1.6);
  EXPECT_EQ(w.temperatureAt(0, 3), 40.0f);
  EXPECT_EQ(w.temperatureAt(1, 3), 10.0f + warming);
  EXPECT_EQ(w.temperatureAt(1, 4), 10.0f);  // only the first wet cell
  EXPECT_EQ(w.temperatureAt(2, 3), TemperatureChunk::Unset);  // unset cells stay unset
  EXPECT_EQ(w.temperatureAt(4, 3), 10.0f);
}

TEST(TemperatureTick, SunTilesDoNothingAtNight) {
  QualityCore w(4, 4);
  // Daylight is 0 at midnight, so the sun tile has no warmth to give, whatever the season.
  w.clock(0.375, 0);
  CoreOf(w.core()).clockStore.tickCounter = 5;
  CoreOf(w.core()).tileLists.sunTiles.push_back(0);
  w.water(1, 3, 1.0f);
  w.temperature(1, 3, 10.0f);
  w.core().temperatureTick();
  EXPECT_EQ(w.temperatureAt(1, 3), 10.0f);
}

TEST(TemperatureTick, RebuildsTheViewEvery25thTickWhileSwitchedOn) {
  QualityCore w(4, 4);
  CoreOf(w.core()).clockStore.tickCounter = 5;
  w.temperature(20, 20, 12.0f);
  const int start = CoreOf(w.core()).temperatureStore.view.version();
  // The first tick runs with the view off, the second with it on but at tick 5. Neither may
  // rebuild the view, nor may the switch itself.
  w.core().temperatureTick();
  w.core().setTemperatureView(true);
  w.core().temperatureTick();
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.view.version(), start);
  // 25 is also 5 modulo 20, so again no existing chunk is stepped and the dry record at (20, 20)
  // is still there for the view.
  CoreOf(w.core()).clockStore.tickCounter = 25;
  w.core().temperatureTick();
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.view.version(), start + 1);
  EXPECT_GE(CoreOf(w.core()).temperaturePass.averageMs(), 0.0);
}

TEST(TemperatureTick, StepParametersFollowTheTimeStep) {
  float sun[256] = {};
  // One step stands for 20 ticks: 20 / 120000 = 1/6000 of a day, short enough for a single
  // sub-step. The ground's 0.5 is raised to its lower limit of 1.
  const TemperatureStepParams slow = tn::MakeTemperatureStepParams(1.0, 12.0, 0.5, sun);
  EXPECT_EQ(slow.subStepCount, 1);
  EXPECT_EQ(slow.subStepDays, float(1.0 / 6000.0));
  EXPECT_EQ(slow.groundTemperature, 1.0f);
  EXPECT_EQ(slow.airTemperature, 12.0f);
  // 20000 units are a sixth of a day, which would take 540 sub-steps of 1/3240. Both limits hold
  // at once: no more than 16 sub-steps, and none longer than 1/3240 of a day.
  const TemperatureStepParams fast = tn::MakeTemperatureStepParams(1000.0, 12.0, 55.0, sun);
  EXPECT_EQ(fast.subStepCount, 16);
  EXPECT_EQ(fast.subStepDays, float(1.0 / 3240.0));
  EXPECT_EQ(fast.groundTemperature, 40.0f);
  EXPECT_FLOAT_EQ(fast.groundFactor, float(1.0 - std::exp(-1.0 / 60.0)));
  const float* k = tn::DepthConductivityTable();
  // The part above 48 falls from 600 at depth 0 to 300 at depth 8, and next to nothing is left at
  // 255.
  EXPECT_EQ(k[0], 648.0f);
  EXPECT_EQ(k[8], 348.0f);
  EXPECT_NEAR(k[255], 48.0f, 1e-4);
  // Half the heating is left at depth 4. At depth 64 it is exactly 0, not just very small.
  tn::FillSunHeatingTable(sun, 2.0f);
  EXPECT_EQ(sun[0], 2.0f);
  EXPECT_EQ(sun[4], 1.0f);
  EXPECT_EQ(sun[64], 0.0f);
}

}  // namespace
