// Water entering a cell from outside the flow mixes its temperature in by mass.
#include <gtest/gtest.h>

#include "QualityWorld.h"
#include "world/quality/WaterTemperature.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// The three numbers after the cell are the mass already there, the mass added and the temperature
// of the added water. The mass is passed in by the caller, so these tests need no water in the
// grid.
TEST(Mixing, DryCellTakesTheInflowTemperatureExactly) {
  QualityCore w(4, 4);
  CoreOf(w.core()).temperatureStore.mix(5, 6, 0.0, 0.25, 8.0);
  EXPECT_EQ(w.temperatureAt(5, 6), 8.0f);
  // A cell below 1e-4 counts as dry even with an old temperature.
  w.temperature(7, 6, 30.0f);
  // A plain weighted mean would give about 12.5017 here, since 30 degrees at mass 0.00005 still
  // pulls a little. The exact comparison shows that the old temperature has no weight at all.
  CoreOf(w.core()).temperatureStore.mix(7, 6, 0.00005, 0.5, 12.5);
  EXPECT_EQ(w.temperatureAt(7, 6), 12.5f);
}

TEST(Mixing, WaterWithATemperatureTakesTheMassWeightedMean) {
  QualityCore w(4, 4);
  w.temperature(3, 3, 20.0f);
  // (20 x 0.75 + 8 x 0.25) / 1.0 = 17.
  CoreOf(w.core()).temperatureStore.mix(3, 3, 0.75, 0.25, 8.0);
  EXPECT_EQ(w.temperatureAt(3, 3), 17.0f);
  // Starts from the 17 just stored: (17 x 1 + 0 x 1) / 2 = 8.5. An inflow of 0 degrees is a real
  // temperature and must not be taken for an unset one.
  CoreOf(w.core()).temperatureStore.mix(3, 3, 1.0, 1.0, 0.0);
  EXPECT_EQ(w.temperatureAt(3, 3), 8.5f);
}

TEST(Mixing, UnsetCellWithWaterTakesTheInflow) {
  QualityCore w(4, 4);
  // The 0.9 of water already there has no known temperature, so it cannot enter a mean. The cell
  // takes the inflow's 4 degrees whole, however small the inflow.
  CoreOf(w.core()).temperatureStore.mix(3, 3, 0.9, 0.1, 4.0);
  EXPECT_EQ(w.temperatureAt(3, 3), 4.0f);
}

TEST(Mixing, NothingHappensForNoInflowUnsetInflowOrCellsOutside) {
  QualityCore w(4, 4);
  w.temperature(1, 1, 10.0f);
  struct Case { int x, y; double added; double t; };
  // Each case breaks one condition on the inflow: no mass, negative mass, an unset temperature,
  // not a number. The cell keeps its 10 degrees through all four.
  for (Case c : {Case{1, 1, 0.0, 30.0}, Case{1, 1, -0.5, 30.0}, Case{1, 1, 0.5, TemperatureChunk::Unset},
                 Case{1, 1, 0.5, std::numeric_limits<double>::quiet_NaN()}}) {
    CoreOf(w.core()).temperatureStore.mix(c.x, c.y, 0.5, c.added, c.t);
    EXPECT_EQ(w.temperatureAt(1, 1), 10.0f);
  }
  // Four tiles of 8 cells make a grid of 32, so -1 and 32 are the first coordinates outside. The
  // one record counted below is the one made for cell (1, 1); a call outside must not create
  // another.
  CoreOf(w.core()).temperatureStore.mix(-1, 0, 0.0, 0.5, 20.0);
  CoreOf(w.core()).temperatureStore.mix(0, 32, 0.0, 0.5, 20.0);
  CoreOf(w.core()).temperatureStore.mix(32, 0, 0.0, 0.5, 20.0);
  EXPECT_EQ(w.temperatureRecords(), 1);
}

TEST(Mixing, SpringWaterEntersAtEightDegrees) {
  QualityCore w(1, 2);
  CoreOf(w.core()).tileLists.sourceTiles.push_back(0);  // spring tile 0:0, nozzles (3, 7) and (4, 7)
  CoreOf(w.core()).cellMass[7][3] = 0.5f;
  w.temperature(3, 7, 20.0f);
  w.core().feedSprings();
  // Each nozzle adds 0.25 at 8 degrees: (20 x 0.5 + 8 x 0.25) / 0.75 = 16. The other nozzle's cell
  // was dry and takes the 8 degrees unmixed.
  EXPECT_EQ(w.temperatureAt(3, 7), float((20.0 * 0.5 + 8.0 * 0.25) / 0.75));
  EXPECT_EQ(w.temperatureAt(4, 7), 8.0f);
}

TEST(RainTemperature, SnowIsZeroADropKeepsItsOwnElseTheClampedAir) {
  QualityWorld w(2, 2);
  FallingDrop drop;
  drop.snow = 1;
  drop.temperature = 15.0f;
  // Snow is tested first: the drop's own 15 degrees must not show through.
  EXPECT_EQ(w.ca->cloudRainTemperature(drop), 0.0f);
  drop.snow = 0;
  EXPECT_EQ(w.ca->cloudRainTemperature(drop), 15.0f);
  drop.temperature = TemperatureChunk::Unset;
  // By the season curve, 7 - 13 - 4 = -10 here and 7 + 13 + 4 = 24 at the next clock. The first is
  // raised to 0; the second lies within the limits and passes unchanged.
  w.clock(0.875, 3);  // -10 degrees
  EXPECT_EQ(w.ca->cloudRainTemperature(drop), 0.0f);
  w.clock(0.375, 15);  // 24 degrees
  EXPECT_FLOAT_EQ(w.ca->cloudRainTemperature(drop), 24.0f);
  EXPECT_EQ(tn::RainTemperature(false, TemperatureChunk::Unset, 55.0), 40.0f);
}

TEST(ColdFish, TopOfTheWaterColumnDecides) {
  QualityCore w(4, 4);
  w.clock(0.375, 15);  // summer afternoon: the fallback says warm
  w.waterRect(0, 10, 7, 20, 1.0f);
  EXPECT_FALSE(w.core().isTooColdForFish(3, 20));  // no temperature: fallback
  // The question is asked at the bottom cell (3, 20), whose 15 degrees would say warm. The answer
  // must come from row 10, where the column of water begins. 2 degrees counts as too cold and 4
  // does not.
  w.temperature(3, 10, 2.0f);                   // the top cell of the column is cold
  w.temperature(3, 20, 15.0f);
  EXPECT_TRUE(w.core().isTooColdForFish(3, 20));
  w.temperature(3, 10, 4.0f);
  EXPECT_FALSE(w.core().isTooColdForFish(3, 20));
}

TEST(ColdFish, WithoutATemperatureTheSeasonAnswers) {
  QualityCore w(4, 4);
  w.waterRect(0, 10, 7, 20, 1.0f);
  struct Case { double year; double hour; bool cold; };
  // The season curve gives air of 24, -2, about -6.2 and about 12.2 degrees at these four times.
  for (Case c : {Case{0.375, 15, false}, Case{0.875, 15, true}, Case{0.0, 3, true}, Case{0.25, 3, false}}) {
    w.clock(c.year, c.hour);
    EXPECT_EQ(w.core().isTooColdForFish(3, 15), c.cold) << c.year << " " << c.hour;
    // A column outside the map has no water to look at and gets the same seasonal answer.
    EXPECT_EQ(w.core().isTooColdForFish(-1, 15), c.cold);
  }
}

}  // namespace

namespace {

TEST(ChunkMean, OnlySetCellsEnterTheMeanElseTheFallback) {
  QualityCore w(4, 4);
  // Four tiles a side are 2 x 2 chunks, so the valid keys are 0 to 3, and both -1 and 4 must
  // return the fallback.
  EXPECT_EQ(w.core().temperatures().chunkMean(0, 17.5), 17.5);   // no record
  EXPECT_EQ(w.core().temperatures().chunkMean(-1, 17.5), 17.5);  // no chunk
  EXPECT_EQ(w.core().temperatures().chunkMean(4, 17.5), 17.5);
  CoreOf(w.core()).temperatureStore.chunkAt(0, 0);
  EXPECT_EQ(w.core().temperatures().chunkMean(0, 17.5), 17.5);  // a record with every cell unset
  w.temperature(1, 1, 10.0f);
  w.temperature(2, 1, 13.0f);
  // (10 + 13) / 2 = 11.5: the other 254 cells are unset and count neither in the sum nor in the
  // divisor.
  EXPECT_EQ(w.core().temperatures().chunkMean(0, 17.5), 11.5);
}

}  // namespace
