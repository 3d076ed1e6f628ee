// The short soak: the living default landscape under time-lapse for a simulated day and more, with a
// save and load in the middle; the water and every dirt balance stay at rounding level (the long form,
// a simulated year, is scripts/soak).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "StateTestSupport.h"
#include "TileShapes.h"
#include "world/dirt/DirtBalance.h"
#include "simulation/scenarios/Scenarios.h"
#include "simulation/scenarios/ScenariosLandscape.h"

namespace tn::test {
namespace {

// x100: a simulated day is 1200 ticks.
constexpr double kTimeLapse = 100.0;
constexpr int kTicksEachHalf = 900;

void ExpectClosed(const WaterStatistics& s, const char* when) {
  EXPECT_NEAR(Unexplained(s), 0.0, 1e-6) << when;
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(s.dirtTotals, k), 0.0, 1e-9) << when << " " << k;
}

TEST(LandscapeSoak, LivingLandscapeKeepsItsBalancesUnderTimeLapseAcrossASaveAndLoad) {
  auto map = std::make_unique<Map>();
  auto ca = std::make_unique<Simulation>();
  ASSERT_GT(InstallGeneratedTileShapes(*map), 0);
  BuildScenario(Scenario::Landscape, *map, *ca);
  const WaterStatistics start = Take(*ca);
  EXPECT_GE(start.plantCount, 10);
  ExpectClosed(start, "built");

  ca->setTimeStep(kTimeLapse);
  bool rained = false;
  for (int tick = 0; tick < kTicksEachHalf; ++tick) {
    ca->step();
    if (tick % 10 == 0) rained = rained || RainFalling(*ca);
  }
  const WaterStatistics mid = Take(*ca);
  EXPECT_EQ(CoreOf(ca->core).tileLists.sourceTiles.size(), 2u);
  EXPECT_EQ(CoreOf(ca->core).tileLists.sunTiles.size(), 1u);
  // With the atlas's shapes the pump finds its hose's end on the hill and pumps.
  ASSERT_EQ(mid.pumpCount, 1);
  EXPECT_EQ(mid.pumpsWithOpenEnd, 1);
  EXPECT_GT(mid.pumpFlowAverage, 0.0);
  EXPECT_GT(mid.airWater, 0.0);  // the sun has raised clouds
  EXPECT_GT(mid.soilWater, 0.0);
  EXPECT_GE(mid.plantCount, 10);
  EXPECT_GE(AnimalsAlive(mid), 20);
  ExpectClosed(mid, "after the first half");

  std::vector<uint8_t> blob;
  ca->saveState(blob);
  ASSERT_TRUE(ca->loadState(blob).whole());
  std::vector<uint8_t> again;
  ca->saveState(again);
  EXPECT_EQ(again, blob);
  const WaterStatistics reloaded = Take(*ca);
  EXPECT_EQ(Unexplained(reloaded), Unexplained(mid));
  for (int k = 0; k < DirtLayerCount; ++k) {
    EXPECT_EQ(DirtUnexplained(reloaded.dirtTotals, k), DirtUnexplained(mid.dirtTotals, k));
  }

  for (int tick = 0; tick < kTicksEachHalf; ++tick) {
    ca->step();
    if (tick % 10 == 0) rained = rained || RainFalling(*ca);
  }
  const WaterStatistics end = Take(*ca);
  EXPECT_TRUE(rained);
  EXPECT_GT(end.animalWater, 0.0);
  EXPECT_GE(end.plantCount, 10);
  ExpectClosed(end, "at the end");
}

}  // namespace
}  // namespace tn::test
