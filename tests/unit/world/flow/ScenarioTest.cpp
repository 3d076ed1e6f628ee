// Scenario worlds over thousands of ticks: water is conserved, no cell goes negative, runs repeat exactly.
// They run the whole tick: their earth drinks, it rains, and their hashes guard every pass of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <memory>
#include <vector>

#include "FlowWorld.h"
#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "world/flow/FlowLanes.h"
#include "simulation/scenarios/Scenarios.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace tn {
// A scenario's rows are named by the scenario.
void PrintTo(Scenario scenario, std::ostream* out) { *out << ScenarioName(scenario); }
}  // namespace tn

namespace {

using tn::Scenario;

struct ScenarioWorld {
  explicit ScenarioWorld(Scenario scenario, int tilesWide = 48, int tilesHigh = 24)
      : map(std::make_unique<Map>()), ca(std::make_unique<Simulation>()) {
    tn::BuildScenario(scenario, *map, *ca, tilesWide, tilesHigh);
  }
  std::unique_ptr<Map> map;
  std::unique_ptr<Simulation> ca;
};

float SmallestMass(const Simulation& ca) {
  float smallest = 0.0f;
  for (int y = 0; y < ca.core.gridHeight(); ++y)
    for (int x = 0; x < ca.core.gridWidth(); ++x) smallest = std::min(smallest, CoreOf(ca.core).cellMass[y][x]);
  return smallest;
}

double CellWater(const Simulation& ca) { return tn::WaterInWorld(ca) - ca.core.books().reservoirTotal(); }

class EveryScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(EveryScenario, ConservesWaterAndNeverGoesNegative) {
  ScenarioWorld w(GetParam());
  const double start = tn::WaterInWorld(*w.ca);
  for (int t = 1; t <= 2500; ++t) {
    w.ca->step();
    ASSERT_GE(SmallestMass(*w.ca), 0.0f) << "tick " << t;
  }
  // Every store of the world: the start total up to the rounding of the sums.
  EXPECT_NEAR(tn::WaterInWorld(*w.ca), start, 1e-8 * start);
  EXPECT_EQ(CoreOf(w.ca->core).waterBooks.pendingRounding, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EveryScenario, ::testing::ValuesIn(tn::kAllScenarios),
                         [](const auto& info) {
                           std::string name = tn::ScenarioName(info.param);
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(Scenarios, DamBreakSpreadsIntoTheValley) {
  ScenarioWorld w(Scenario::DamBreak);
  const double water = CellWater(*w.ca);
  EXPECT_GT(water, 1000.0);
  auto rightHalf = [&] {
    double sum = 0.0;
    for (int y = 0; y < w.ca->core.gridHeight(); ++y)
      for (int x = w.ca->core.gridWidth() / 2; x < w.ca->core.gridWidth(); ++x)
        sum += CoreOf(w.ca->core).cellMass[y][x];
    return sum;
  };
  EXPECT_EQ(rightHalf(), 0.0);
  for (int t = 0; t < 1500; ++t) w.ca->step();
  EXPECT_GT(rightHalf(), 0.1 * water);
}

TEST(Scenarios, LakeSleepsAndComesToRestAgainAfterADisturbance) {
  ScenarioWorld w(Scenario::Lake);
  Simulation& ca = *w.ca;
  // On stone: earth would drink from the lake (and keep its chunks awake) until it is saturated.
  for (int row = 0; row < w.map->height; ++row) {
    for (int col = 0; col < w.map->width; ++col) {
      if (w.map->tileAt(col, row, 0) == TileEarth) w.map->putTile(col, row, TileStone, 0);
    }
  }
  // Still water: after the first ticks' settling, a calm period of 100 ticks puts it to sleep.
  for (int t = 0; t < 150; ++t) ca.step();
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.activeCount, 0u);
  EXPECT_GT(CoreOf(ca.core).chunkActivity.sleepingCount, 0u);
  EXPECT_EQ(CoreOf(ca.core).scheduler.markedChunks(), 0u);

  // A bucket of water poured onto the middle of the lake.
  const int x = ca.core.gridWidth() / 2;
  int surface = 0;
  while (CoreOf(ca.core).cellMass[surface][x] == 0.0f) ++surface;
  for (int i = -4; i < 4; ++i) ca.core.placeWater(x + i, surface - 1, 1.0f);
  int ticks = 0;
  do {
    ca.step();
  } while (++ticks < 5000 && CoreOf(ca.core).chunkActivity.activeCount > 0);
  EXPECT_LT(ticks, 5000);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.activeCount, 0u);
}

TEST(Scenarios, FountainFillsItsBasin) {
  ScenarioWorld w(Scenario::Fountain);
  EXPECT_EQ(CellWater(*w.ca), 0.0);
  for (int t = 0; t < 500; ++t) w.ca->step();
  EXPECT_GT(CellWater(*w.ca), 100.0);
}

TEST(Scenarios, IdleWorldHasTerrainAndNoWater) {
  ScenarioWorld w(Scenario::Idle, 512, 150);
  EXPECT_EQ(w.ca->core.gridWidth(), 4096);
  EXPECT_EQ(w.ca->core.gridHeight(), 1200);
  EXPECT_EQ(CellWater(*w.ca), 0.0);
  EXPECT_EQ(w.map->tileAt(0, 149, 0), TileStone);
  EXPECT_EQ(w.map->tileAt(0, 0, 0), TileEmpty);
  w.ca->step();
  EXPECT_EQ(CoreOf(w.ca->core).scheduler.markedChunks(), 0u);
}

uint64_t HashAfter(Scenario scenario, int ticks, int threads = 1) {
  ScenarioWorld w(scenario);
  CoreOf(w.ca->core)
      .scheduler.setThreads(threads, 0, /*adaptWidth=*/false);  // threads on every tick, however few chunks are marked
  for (int t = 0; t < ticks; ++t) w.ca->step();
  return tn::CellMassHash(*w.ca);
}

uint64_t SavedStateHashAfter(Scenario scenario, int ticks, int threads) {
  ScenarioWorld w(scenario);
  CoreOf(w.ca->core).scheduler.setThreads(threads, 0, /*adaptWidth=*/false);
  for (int t = 0; t < ticks; ++t) w.ca->step();
  return SavedStateHash(*w.ca);
}

TEST(Determinism, SameScenarioAndTicksGiveTheSameCellMasses) {
  for (Scenario scenario : {Scenario::DamBreak, Scenario::Fountain}) {
    const uint64_t first = HashAfter(scenario, 400);
    EXPECT_EQ(HashAfter(scenario, 400), first) << tn::ScenarioName(scenario);
  }
}

// The dam break after 600 ticks in every build (optimised, sanitizer): a change of this value
// means the flow rules, the scenario or another tick pass changed what the water does.
TEST(Determinism, DamBreakMatchesItsRecordedHash) {
  EXPECT_EQ(HashAfter(Scenario::DamBreak, 600), UINT64_C(0xd68bfddce6dfe419));
}

// The worker threads change where the work is done, never the result: cells, reservoir and
// rounding books come out bit for bit the same for every thread count (the 24-chunk-wide world
// splits into as many bands as there are threads).
TEST(Determinism, EveryThreadCountGivesTheSameWorld) {
  for (int threads : {2, 3, 5, 8}) {
    EXPECT_EQ(HashAfter(Scenario::DamBreak, 600, threads), UINT64_C(0xd68bfddce6dfe419)) << threads;
  }
  for (Scenario scenario : {Scenario::DamBreak, Scenario::Fountain}) {
    const uint64_t single = SavedStateHashAfter(scenario, 500, 1);
    // The four-lane kernels (machines without AVX2) give the same world as the eight-lane ones.
    const bool eight = tn::SetWideLanes(false);
    EXPECT_FALSE(eight);
    EXPECT_EQ(SavedStateHashAfter(scenario, 500, 1), single) << tn::ScenarioName(scenario) << " four lanes";
    EXPECT_EQ(SavedStateHashAfter(scenario, 500, 3), single) << tn::ScenarioName(scenario) << " four lanes";
    tn::SetWideLanes(true);
    for (int threads : {2, 4, 8}) {
      EXPECT_EQ(SavedStateHashAfter(scenario, 500, threads), single) << tn::ScenarioName(scenario) << " " << threads;
    }
  }
}

// In a heavy rain the drops' first look is spread over the threads; the drops, their landings and
// what they brought to the cells come out as on one thread.
TEST(Determinism, RainGivesTheSameWorldOnEveryThreadCount) {
  const uint64_t single = SavedStateHashAfter(Scenario::Rain, 150, 1);
  for (int threads : {3, 8}) EXPECT_EQ(SavedStateHashAfter(Scenario::Rain, 150, threads), single) << threads;
}

}  // namespace
