// The water statistics, the baseline reset and the watchdog's comparison of two checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../map/MapTestSupport.h"
#include "StateTestSupport.h"
#include "world/dirt/DirtBalance.h"
#include "world/state/WaterStatistics.h"
#include "world/state/WaterStatisticsWatchdog.h"
#include "StateAccess.h"

namespace tn::test {
namespace {

// Checks the water bookkeeping in three stages: the snapshot of a simulation, the reset of its
// baseline, and the comparison of successive snapshots. The statistics tests put known amounts
// into a StateWorld, through BuildRichState or straight into its state, and read them back with
// Take. Most watchdog tests need no simulation: they pass handmade records to
// CompareWaterBalances, whose WatchdogState carries the outcome of one call to the next, so the
// order of calls matters. The last test runs the whole path through the globals g_ca and
// g_watchdog into the log.
TEST(Statistics, EveryStoreIsSummedAndTheRichWorldBalancesAfterTheReset) {
  StateWorld w;
  Simulation& ca = *w.ca;
  BuildRichState(ca);
  ca.resetWaterBaseline();
  const WaterStatistics s = Take(ca);
  EXPECT_EQ(s.balanceBaseline, TotalWater(s));
  EXPECT_EQ(Unexplained(s), 0.0);
  EXPECT_EQ(s.bookedRounding, 0.0);
  // Doubles near 499123.5 lie about 5.8e-11 apart, so adding 3e-12 rounds back to 499123.5.
  EXPECT_EQ(s.reservoirWater, 499123.5 + 3e-12);
  EXPECT_EQ(s.airWater, 12.0 + 3.0 + 0.125);
  EXPECT_EQ(s.dropWater, 0.1);
  EXPECT_EQ(s.hoseWater, 0.75);
  EXPECT_EQ(s.plantWater, 17.5 + 2.25 + 0.125);
  EXPECT_EQ(s.soilWater, 2.25);
  EXPECT_EQ(s.fungusWater, 0.6);
  EXPECT_EQ(s.snowWater, 0.4);
  EXPECT_EQ(s.iceWater, 0.9);
  EXPECT_EQ(s.animalWater, 0.81);
  EXPECT_EQ(s.snowCells, 1);
  EXPECT_EQ(s.iceCells, 1);
  EXPECT_EQ(s.plantCount, 2);
  EXPECT_EQ(s.deadWoodPlants, 1);
  EXPECT_EQ(s.backLayerPlants, 1);
  EXPECT_EQ(s.seedCount, 1);
  EXPECT_EQ(s.fungusCount, 1);
  EXPECT_EQ(s.animalsByKind[AnimalHare], 1);
  EXPECT_EQ(s.totalChunks, 6);
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(s.dirtTotals, k), 0.0, 1e-12) << k;

  // Pouring from the reservoir into a cell leaves the balance where it was.
  ca.core.addToReservoir(-0.375);
  // 0.375 is exact in binary, so the double taken out and the float put in are the same amount.
  CoreOf(ca.core).cellMass[10][10] += 0.375f;
  EXPECT_NEAR(Unexplained(Take(ca)), 0.0, 1e-9);
}

TEST(Statistics, NegativeCellsCountOnlyInTheCellWater) {
  StateWorld w;
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellMass[1][1] = -0.25f;
  CoreOf(ca.core).cellMass[2][2] = 0.5f;
  CoreOf(ca.core).cellMass[3][3] = 0.75f;
  CoreOf(ca.core).cellKind[3][3] = 1;
  const WaterStatistics s = Take(ca);
  // The negative cell lowers the sum, -0.25 + 0.5 + 0.75 = 1.0, but is not among the two wet
  // cells.
  EXPECT_EQ(s.cellWater, 1.0);
  EXPECT_EQ(s.wetCells, 2);
  EXPECT_EQ(s.maxCellMass, 0.75f);
  // Of the two wet cells, the one of kind 1 at [3][3] makes up the ground water.
  EXPECT_EQ(s.groundWater, 0.75);
}

TEST(Statistics, DropKindsAreCountedApart) {
  StateWorld w;
  Simulation& ca = *w.ca;
  auto drop = [](uint8_t splash, uint8_t drip, uint8_t snow, uint8_t forming) {
    FallingDrop d;
    d.splash = splash, d.drip = drip, d.snow = snow, d.forming = forming, d.water = 0.25;
    return d;
  };
  tn::test::WeatherOf(ca.weather).drops = {drop(0, 0, 0, 0), drop(0, 0, 0, 1), drop(1, 0, 0, 0), drop(1, 1, 0, 0),
              drop(0, 1, 0, 0), drop(1, 0, 1, 0), drop(0, 0, 1, 0)};
  const WaterStatistics s = Take(ca);
  EXPECT_EQ(s.rainDrops, 2);  // a forming droplet is a rain drop
  // Two drops carry the drip flag, but one of them is also a splash, and the count is one.
  EXPECT_EQ(s.drips, 1);
  EXPECT_EQ(s.snowflakes, 2);  // splash snow included
  EXPECT_EQ(s.dropWater, 7 * 0.25);
}

TEST(Statistics, BaselineResetRestartsTheDirtBalanceAndKeepsTheSourceTotals) {
  StateWorld w;
  Simulation& ca = *w.ca;
  BuildRichState(ca);
  // Gives the reset something to act on: the source total must survive it, the booked rounding
  // must return to zero.
  CoreOf(ca.core).dirtStore.sourceTotals[DirtFromErosion] = 3.0;
  CoreOf(ca.core).waterBooks.bookedRounding = 0.5;
  ca.resetWaterBaseline();
  const DirtTotals present = ca.dirtTotals();
  // The reset books the dirt already present as added, with nothing out or formed, so the new
  // balance starts closed.
  EXPECT_EQ(CoreOf(ca.core).dirtStore.accounts.added[DirtMud], present.inCells[DirtMud] + present.inAir[DirtMud]);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.accounts.added[DirtNutrient],
            present.inCells[DirtNutrient] + present.inEarth[DirtNutrient]);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.accounts.out[DirtOrganic], 0.0);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.accounts.formed[DirtAlgae], 0.0);
  EXPECT_EQ(CoreOf(ca.core).dirtStore.sourceTotals[DirtFromErosion], 3.0);
  EXPECT_EQ(CoreOf(ca.core).waterBooks.bookedRounding, 0.0);
}

// A record whose unexplained water is u (and the given dirt unexplained as mud).
WaterStatistics Record(double baseline, double unexplained, double mud = 0.0) {
  WaterStatistics s;
  s.balanceBaseline = baseline;
  // A positive unexplained amount means missing water: Record(100.0, 0.5) leaves 99.5 in the
  // reservoir against a baseline of 100.
  s.reservoirWater = baseline - unexplained;
  // Mud is booked as added while none is recorded as present, so the whole amount is unexplained.
  s.dirtTotals.added[DirtMud] = mud;
  return s;
}

struct WatchdogCase {
  const char* name;
  WaterStatistics second;
  const char* message;  // null: nothing to report
};

TEST(Watchdog, ComparesTwoChecks) {
  // A change of 0.05 stays quiet, while 0.5 and -0.25 are reported. A baseline that moves from 100
  // to 200 suspends the comparison with the previous check, so 0.5 passes and 5.0 is caught by the
  // absolute limit of 1.0. The last case matters because a comparison with NaN is false, so a
  // plain "greater than" test would let it through.
  const WatchdogCase cases[] = {
      {"closed balance", Record(100.0, 0.0), nullptr},
      {"small change", Record(100.0, 0.05), nullptr},
      {"water lost", Record(100.0, 0.5),
       "Water balance changed by 0.500 since the last check (unexplained now 0.500, water lost)"},
      {"water created", Record(100.0, -0.25),
       "Water balance changed by -0.250 since the last check (unexplained now -0.250, water created)"},
      {"dirt", Record(100.0, 0.0, 0.002),
       "Dirt balance (mud) changed by 0.002000 since the last check (unexplained now 0.002000)"},
      {"water before dirt", Record(100.0, 0.5, 0.002),
       "Water balance changed by 0.500 since the last check (unexplained now 0.500, water lost)"},
      {"new baseline only records", Record(200.0, 0.5, 1.0), nullptr},
      {"new baseline already off", Record(200.0, 5.0), "Water balance is off by 5.000 (limit 1.0)"},
      {"no number", Record(100.0, std::nan("")), "Water balance drifted to nan (limit 1.0)"},
  };
  for (const WatchdogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own state: the first call then has no earlier check to compare with, and
    // the counters start at zero.
    WatchdogState state;
    char message[256] = "";
    EXPECT_TRUE(CompareWaterBalances(state, Record(100.0, 0.0), message, sizeof message));
    EXPECT_EQ(CompareWaterBalances(state, c.second, message, sizeof message), c.message == nullptr);
    if (c.message) {
      EXPECT_STREQ(message, c.message);
    }
    EXPECT_EQ(state.checks.load(), 2);
    EXPECT_EQ(state.warnings.load(), c.message ? 1 : 0);
  }
}

TEST(Watchdog, DriftIsReportedOnceUntilItComesBack) {
  WatchdogState state;
  char message[256];
  // Each step adds 0.08, too little to be reported as a change, and the last one, 0.96, is still
  // under the limit of 1.0.
  const double steps[] = {0.0, 0.08, 0.16, 0.24, 0.32, 0.40, 0.48, 0.56, 0.64, 0.72, 0.80, 0.88, 0.96};
  for (double u : steps) EXPECT_TRUE(CompareWaterBalances(state, Record(100.0, u), message, sizeof message)) << u;
  EXPECT_FALSE(CompareWaterBalances(state, Record(100.0, 1.04), message, sizeof message));
  EXPECT_STREQ(message, "Water balance drifted to 1.040 (limit 1.0)");
  // Still over the limit, but already reported, so nothing new is said.
  EXPECT_TRUE(CompareWaterBalances(state, Record(100.0, 1.10), message, sizeof message));
  EXPECT_TRUE(CompareWaterBalances(state, Record(100.0, 1.02), message, sizeof message));
  // 0.98 is back under the limit and arms the report again, so 1.03 gives the second warning.
  EXPECT_TRUE(CompareWaterBalances(state, Record(100.0, 0.98), message, sizeof message));
  EXPECT_FALSE(CompareWaterBalances(state, Record(100.0, 1.03), message, sizeof message));
  EXPECT_EQ(state.warnings.load(), 2);
}

TEST(Watchdog, CheckLogsTheMessageOfTheRunningSimulation) {
  StateWorld w;
  CA* previous = g_ca;
  g_ca = w.ca.get();
  // The watchdog is global and may hold a baseline from an earlier check; clearing the flag makes
  // the next check start afresh.
  g_watchdog.hasBaseline = false;
  LogCapture log;
  CheckWaterBalance();
  w.ca->core.addToReservoir(-0.5);  // water vanishes
  CheckWaterBalance();
  // Restored before w goes out of scope, or the global would point to a destroyed simulation.
  g_ca = previous;
  const std::string text = log.text();
  EXPECT_NE(text.find(" ../../src/TarnvelEngine:667: CheckWaterBalance error: WATER-WATCHDOG: Water balance changed by "
                      "0.500 since the last check (unexplained now 0.500, water lost)\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace tn::test
