// Water biology: decay, algae, drying, sinking mud, nutrient spread, plankton, and closed dirt balances.
#include <gtest/gtest.h>

#include <cmath>

#include "StateAccess.h"
#include "QualityWorld.h"
#include "world/dirt/DirtBalance.h"
#include "world/quality/WaterBiology.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

constexpr double Ln2 = 0.6931471805599453;

// Biology runs on tenth ticks; every call here is one pass: with the soil and the animals of a whole
// simulation, or without soil, plankton and fish on the core alone.
void Pass(QualityWorld& w, int passes = 1) {
  CoreOf(w.core()).clockStore.tenthTick = 1;
  for (int i = 0; i < passes; ++i) w.ca->dirtBiologyTick();
}
void Pass(QualityCore& w, int passes = 1) {
  CoreOf(w.core()).clockStore.tenthTick = 1;
  for (int i = 0; i < passes; ++i) w.biology();
}

template <class World>
void ExpectBalancesClosed(const World& w) {
  const DirtTotals totals = tn::test::DirtTotalsOf(w);
  for (int k = 0; k < DirtLayerCount; ++k) {
    const double scale = 1.0 + std::fabs(totals.added[k]) + std::fabs(totals.formed[k]);
    EXPECT_NEAR(DirtUnexplained(totals, k), 0.0, 1e-12 * scale) << "layer " << k;
  }
}

float Amount(const WaterCore& core, int x, int y, int layer) {
  const DirtChunk* chunk = core.dirt().chunkOf(x, y);
  return chunk == nullptr ? 0.0f : chunk->amount[layer][tn::DirtStore::cellIndex(x, y)];
}

// Soil under row 15 of tile column 0..1: rock in row 16 and a soil index for the tiles of row 2.
void SoilBelowRow15(QualityWorld& w) {
  for (int x = 0; x < 16; ++x) w.solid(x, 16);
  const int tilesWide = w.core().gridWidth() / 8;
  tn::test::SoilOf(w.ca->soil).soilIndex[size_t(2 * tilesWide + 0)] = 0;
  tn::test::SoilOf(w.ca->soil).soilIndex[size_t(2 * tilesWide + 1)] = 1;
}

TEST(BiologyRates, DecayHalvesInTwoDaysAtTwentyAndInOneAtThirty) {
  EXPECT_DOUBLE_EQ(tn::OrganicDecayRate(20.0), Ln2 / 2);
  EXPECT_DOUBLE_EQ(tn::OrganicDecayRate(30.0), Ln2);
  EXPECT_DOUBLE_EQ(tn::OrganicDecayRate(-10.0), 0.1 * Ln2 / 2 / 8);
}

TEST(BiologyRates, AlgaeNeedWarmthAndLight) {
  EXPECT_EQ(tn::AlgaeGrowthPotential(3.99, 1.0, 0.1), 0.0);
  EXPECT_EQ(tn::AlgaeGrowthPotential(20.0, 0.0, 0.1), 0.0);
  EXPECT_DOUBLE_EQ(tn::AlgaeGrowthPotential(12.0, 1.0, 0.1), 6.0 * 0.5 * 0.1);
  EXPECT_DOUBLE_EQ(tn::AlgaeGrowthPotential(24.8, 0.5, 0.1), 6.0 * 0.5 * 1.3 * 0.1);
  EXPECT_DOUBLE_EQ(tn::AlgaeGrowthPotential(35.0, 0.5, 0.1), 6.0 * 0.5 * 1.3 * 0.1);
  // The fifth water cell (depth 4) gets half the light of the top one.
  EXPECT_DOUBLE_EQ(tn::AlgaeUptake(4, 0.3, 1.0f, 0.01f, 0.002f), 0.5 * tn::AlgaeUptake(0, 0.3, 1.0f, 0.01f, 0.002f));
  // Without algae the water itself seeds them.
  EXPECT_GT(tn::AlgaeUptake(0, 0.3, 1.0f, 0.0f, 0.002f), 0.0);
}

TEST(BiologyRates, PlanktonRegrowsSlowerInTheColdSeason) {
  const double v = 1000.0 * 10 / DayUnits / 1.5;
  EXPECT_DOUBLE_EQ(tn::PlanktonRegrowthRate(1000.0, 1.2), v);
  EXPECT_DOUBLE_EQ(tn::PlanktonRegrowthRate(1000.0, 0.5), v * 0.55);
  EXPECT_DOUBLE_EQ(tn::PlanktonRegrowthRate(1000.0, -0.3), v * 0.1);
}

TEST(Biology, OrganicMatterHalvesInTwoDaysAtTwentyDegrees) {
  for (float temperature : {20.0f, 30.0f}) {
    QualityCore w(4, 4);
    w.clock(0.375, 0);  // night: no algae
    CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;  // b = 1/12 day
    w.water(5, 5, 1.0f);
    w.temperature(5, 5, temperature);
    w.core().addDirtFromSource(5, 5, DirtOrganic, 0.2, DirtFromConsole);
    Pass(w, 24);  // two days
    const double expected = temperature == 20.0f ? 0.1 : 0.05;
    EXPECT_NEAR(Amount(w.core(), 5, 5, DirtOrganic), expected, 1e-6) << temperature;
    EXPECT_NEAR(Amount(w.core(), 5, 5, DirtNutrient), 0.2 - expected, 1e-6);
    EXPECT_GT(CoreOf(w.core()).dirtStore.accounts.decayed[DirtOrganic], 0.0);
    ExpectBalancesClosed(w);
  }
}

TEST(Biology, DecayInWaterAsksForOxygen) {
  QualityCore w(4, 4);
  w.clock(0.375, 0);
  CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;
  w.waterRect(0, 8, 15, 15, 1.0f);
  for (int x = 0; x < 16; ++x) w.solid(x, 7);  // no air contact
  w.core().addDirtFromSource(3, 12, DirtOrganic, 1.0, DirtFromConsole);
  Pass(w);
  EXPECT_LT(w.core().oxygenLevel(3, 12), 0.999);
  EXPECT_TRUE(CoreOf(w.core()).oxygenStore.demand.empty());
}

TEST(Biology, AlgaeGrowAtNoonNotAtNightNorInTheCold) {
  struct Case { double hour; float temperature; bool grows; };
  for (Case c : {Case{12, 20.0f, true}, Case{0, 20.0f, false}, Case{12, 3.0f, false}}) {
    QualityCore w(4, 4);
    w.clock(0.375, c.hour);
    CoreOf(w.core()).currentTickInputs.timeStep = 100.0;
    w.waterRect(0, 4, 15, 15, 1.0f);
    for (int y = 4; y <= 15; ++y)
      for (int x = 0; x < 16; ++x) w.temperature(x, y, c.temperature);
    w.core().addDirtFromSource(5, 4, DirtNutrient, 0.01, DirtFromConsole);
    Pass(w);
    EXPECT_EQ(CoreOf(w.core()).dirtStore.accounts.algae[DirtNutrient] > 0.0, c.grows) << c.hour << " " << c.temperature;
    EXPECT_EQ(Amount(w.core(), 5, 4, DirtAlgae) > 0.0f, c.grows);
    ExpectBalancesClosed(w);
  }
}

TEST(Biology, DryCellOnSoilTurnsAlgaeIntoOrganicAndHandsNutrientToTheEarth) {
  QualityWorld w(4, 4);
  SoilBelowRow15(w);
  w.clock(0.375, 0);
  CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;
  w.core().addDirtFromSource(3, 15, DirtAlgae, 0.05, DirtFromConsole);
  w.core().addDirtFromSource(3, 15, DirtNutrient, 0.02, DirtFromConsole);
  w.core().addDirtFromSource(9, 15, DirtOrganic, 0.04, DirtFromConsole);
  Pass(w);
  // The algae became organic matter; the nutrient went into the soil of tile 0:2 (index 2 x 4 + 0).
  EXPECT_EQ(Amount(w.core(), 3, 15, DirtAlgae), 0.0f);
  EXPECT_EQ(Amount(w.core(), 3, 15, DirtOrganic), 0.05f);
  EXPECT_EQ(Amount(w.core(), 3, 15, DirtNutrient), 0.0f);
  EXPECT_DOUBLE_EQ(CoreOf(w.core()).dirtStore.accounts.decayed[DirtAlgae], double(0.05f));
  EXPECT_EQ(tn::test::SoilOf(w.ca->soil).earthNutrient[8], double(0.02f));
  // Organic matter on dry soil decays three times as fast as in water at the air temperature.
  const double air = w.core().clocks().season().airTemperature();
  const double dry = std::exp(-3.0 * Ln2 / 2 * std::pow(2.0, (air - 20) / 10) / 12);
  EXPECT_NEAR(Amount(w.core(), 9, 15, DirtOrganic), 0.04 * dry, 1e-8);
  EXPECT_NEAR(tn::test::SoilOf(w.ca->soil).earthNutrient[9], 0.04 * (1 - dry), 1e-8);
  Pass(w);
  EXPECT_NEAR(Amount(w.core(), 3, 15, DirtOrganic), 0.05 * dry, 1e-8);
  EXPECT_NEAR(tn::test::SoilOf(w.ca->soil).earthNutrient[8], 0.02 + 0.05 * (1 - dry), 1e-8);
  ExpectBalancesClosed(w);
}

TEST(Biology, DryCellWithoutSoilKeepsItsNutrient) {
  QualityCore w(4, 4);
  w.clock(0.375, 0);
  w.core().addDirtFromSource(3, 5, DirtNutrient, 0.02, DirtFromConsole);
  Pass(w);
  EXPECT_EQ(Amount(w.core(), 3, 5, DirtNutrient), 0.02f);
}

TEST(Biology, SettledMudSinksIntoSoilOutsideTheColdSeason) {
  for (double year : {0.375, 0.875}) {
    QualityWorld w(4, 4);
    SoilBelowRow15(w);
    w.clock(year, 0);
    CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;
    CoreOf(w.core()).dirtStore.chunkAt(3, 15).deposit[15 * 16 + 3] = 0.5f;
    CoreOf(w.core()).dirtStore.accounts.added[DirtMud] += 0.5;
    Pass(w, 12);  // one day
    const float left = w.core().dirt().chunkOf(3, 15)->deposit[15 * 16 + 3];
    if (year < 0.5) {
      EXPECT_NEAR(left, 0.25f, 1e-6);
      EXPECT_NEAR(CoreOf(w.core()).dirtStore.accounts.toEarth[DirtMud], 0.25, 1e-6);
    } else {
      EXPECT_EQ(left, 0.5f);  // cold season
    }
    ExpectBalancesClosed(w);
  }
}

TEST(Biology, TinyAmountsVanishAndTheEmptyChunkIsFreed) {
  QualityWorld w(4, 4);
  SoilBelowRow15(w);
  w.clock(0.375, 0);
  CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;  // a deposit keeps 0.944 of itself per pass
  CoreOf(w.core()).dirtStore.chunkAt(3, 15).deposit[15 * 16 + 3] = 1.05e-9f;
  CoreOf(w.core()).dirtStore.accounts.added[DirtMud] += double(1.05e-9f);
  ASSERT_EQ(CoreOf(w.core()).dirtStore.list.size(), 1u);
  Pass(w);
  EXPECT_EQ(CoreOf(w.core()).dirtStore.chunks[0], nullptr);
  EXPECT_TRUE(CoreOf(w.core()).dirtStore.list.empty());
  ExpectBalancesClosed(w);
}

TEST(Biology, NutrientSpreadsBetweenWetNeighboursAndIntoChunksWithoutRecord) {
  QualityCore w(4, 4);
  w.waterRect(14, 5, 17, 5, 1.0f);
  w.core().addDirtFromSource(15, 5, DirtNutrient, 0.01, DirtFromConsole);
  const double rate = 0.25;
  SpreadNutrient(w.core(), rate);
  ASSERT_NE(CoreOf(w.core()).dirtStore.chunks[1], nullptr);  // created by the exchange across the chunk edge
  // Cell 14 comes first and draws from 15 (its right neighbour); then 15 gives to 16.
  const float toLeft = float(0.01f * rate * 0.25);
  EXPECT_EQ(Amount(w.core(), 14, 5, DirtNutrient), toLeft);
  EXPECT_EQ(Amount(w.core(), 16, 5, DirtNutrient), float(double(0.01f - toLeft) * rate * 0.25));
  EXPECT_EQ(Amount(w.core(), 17, 5, DirtNutrient), 0.0f);  // chunk 1 was not visited in this pass
  ExpectBalancesClosed(w);
}

TEST(Biology, NutrientSpreadsLeftAndUpIntoChunksWithoutRecord) {
  // The first cell of chunk (1, 1) with wet neighbours to its left and above only, in chunks that hold
  // no record yet: its pairs with them make the records, left first, then up.
  QualityCore w(4, 4);
  w.water(16, 16, 1.0f);
  w.water(15, 16, 1.0f);
  w.water(16, 15, 1.0f);
  w.core().addDirtFromSource(16, 16, DirtNutrient, 0.01, DirtFromConsole);
  ASSERT_EQ(CoreOf(w.core()).dirtStore.chunks[1], nullptr);
  ASSERT_EQ(CoreOf(w.core()).dirtStore.chunks[2], nullptr);
  const double rate = 0.25;
  SpreadNutrient(w.core(), rate);
  const float toLeft = float(0.01f * rate * 0.25);
  EXPECT_EQ(Amount(w.core(), 15, 16, DirtNutrient), toLeft);
  EXPECT_EQ(Amount(w.core(), 16, 15, DirtNutrient), float(double(0.01f - toLeft) * rate * 0.25));
  ExpectBalancesClosed(w);
}

TEST(Biology, NutrientDoesNotSpreadIntoDryOrSolidCellsNorAtRateZero) {
  QualityCore w(4, 4);
  w.water(5, 5, 1.0f);
  w.water(5, 6, 0.00005f);
  w.solid(6, 5);
  w.water(4, 5, 1.0f);
  w.core().addDirtFromSource(5, 5, DirtNutrient, 0.01, DirtFromConsole);
  SpreadNutrient(w.core(), 0.0);
  EXPECT_EQ(Amount(w.core(), 5, 5, DirtNutrient), 0.01f);
  SpreadNutrient(w.core(), 0.25);
  EXPECT_EQ(Amount(w.core(), 5, 6, DirtNutrient), 0.0f);
  EXPECT_EQ(Amount(w.core(), 6, 5, DirtNutrient), 0.0f);
  EXPECT_EQ(Amount(w.core(), 4, 5, DirtNutrient), float(0.01f * 0.25 * 0.25));  // as the right pair of cell 4
}

TEST(Biology, PlanktonRegrowsFromNutrientAndNeverAboveOne) {
  QualityWorld w(4, 4);
  w.clock(0.375, 0);
  CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;
  w.waterRect(0, 4, 15, 15, 1.0f);
  for (int x = 0; x < 16; ++x) w.core().addDirtFromSource(x, 10, DirtNutrient, 0.5, DirtFromConsole);
  AnimalsOf(w.ca->animals).fishGrazing[0] = 0.2;
  AnimalsOf(w.ca->animals).fishGrazing[3] = 0.2;   // no dirt there: unchanged
  AnimalsOf(w.ca->animals).fishGrazing[99] = 0.2;  // not a chunk: unchanged
  Pass(w);
  const double v = 1000.0 * 10 / DayUnits / 1.5;
  EXPECT_NEAR(AnimalsOf(w.ca->animals).fishGrazing[0], 0.2 + 2 * v, 1e-12);
  EXPECT_EQ(AnimalsOf(w.ca->animals).fishGrazing[3], 0.2);
  EXPECT_EQ(AnimalsOf(w.ca->animals).fishGrazing[99], 0.2);
  EXPECT_NEAR(CoreOf(w.core()).dirtStore.accounts.plankton[DirtNutrient], 0.004 * 2 * v * 192 * 0.5, 1e-6);
  Pass(w, 20);
  EXPECT_EQ(AnimalsOf(w.ca->animals).fishGrazing.count(0), 0u);  // back to 1: erased
  ExpectBalancesClosed(w);
}

// A lake on soil with every substance, through day and night, with fish grazing: the books stay closed.
TEST(Biology, DirtBalancesStayClosedThroughManyPasses) {
  QualityWorld w(4, 4);
  SoilBelowRow15(w);
  for (int x = 16; x < 32; ++x) w.solid(x, 16);
  CoreOf(w.core()).currentTickInputs.timeStep = 700.0;
  w.waterRect(0, 6, 31, 15, 1.0f);
  w.waterRect(10, 6, 12, 9, 0.0f);  // a dry pocket
  for (int y = 6; y <= 15; ++y)
    for (int x = 0; x < 32; ++x) w.temperature(x, y, float(4 + (x + y) % 20));
  for (int y = 6; y <= 15; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double f = double((x * 31 + y * 17) % 23) / 23.0;
      w.core().addDirtFromSource(x, y, DirtOrganic, 0.03 * f, DirtFromConsole);
      w.core().addDirtFromSource(x, y, DirtNutrient, 0.002 * f, DirtFromConsole);
      w.core().addDirtFromSource(x, y, DirtAlgae, 0.01 * (1 - f), DirtFromConsole);
      w.core().addDirtFromSource(x, y, DirtMud, 0.05 * f, DirtFromConsole);
    }
  }
  for (int x = 0; x < 16; ++x) {
    CoreOf(w.core()).dirtStore.chunkAt(x, 15).deposit[15 * 16 + x] = 0.1f * float(x + 1);
    CoreOf(w.core()).dirtStore.accounts.added[DirtMud] += double(0.1f * float(x + 1));
  }
  AnimalsOf(w.ca->animals).fishGrazing[0] = 0.1;
  AnimalsOf(w.ca->animals).fishGrazing[1] = 0.6;
  for (int pass = 0; pass < 150; ++pass) {
    w.clock(0.2 + pass * 0.004, double(pass % 24));
    if (pass == 60) w.waterRect(0, 6, 31, 8, 0.0f);  // the level drops: cells fall dry
    Pass(w);
  }
  EXPECT_GT(CoreOf(w.core()).dirtStore.accounts.algae[DirtNutrient], 0.0);
  EXPECT_GT(CoreOf(w.core()).dirtStore.accounts.decayed[DirtAlgae], 0.0);
  EXPECT_GT(CoreOf(w.core()).dirtStore.accounts.toEarth[DirtMud], 0.0);
  EXPECT_GT(CoreOf(w.core()).dirtStore.accounts.plankton[DirtNutrient], 0.0);
  ExpectBalancesClosed(w);
}

}  // namespace
