// The water balance of a long mixed run stays closed, also across a save and a load.
#include <gtest/gtest.h>

#include <cmath>

#include "StateTestSupport.h"
#include "world/dirt/DirtBalance.h"
#include "world/scenarios/Scenarios.h"

namespace tn::test {
namespace {

// A dam break with springs above the valley, a pump with a hose, and muddy water in the basin.
void BuildMixedWorld(Map& map, WaterCA& ca) {
  constexpr int kTilesWide = 40, kTilesHigh = 24;
  BuildScenario(Scenario::DamBreak, map, ca, kTilesWide, kTilesHigh);
  const int valleyFloor = kTilesHigh - 2;  // as the dam break lays its valley
  map.placeTile(30, valleyFloor - 8, TileSpring, 0);
  map.placeTile(34, valleyFloor - 6, TileSpring, 0);
  map.placeTile(22, valleyFloor - 1, TilePump, 0);
  for (int col = 23; col < 27; ++col) map.placeTile(col, valleyFloor - 1, TileHoseFirst, 0);
  for (int x = 10; x < 30; x += 3) ca.addDirtFromSource(x, 8 * (valleyFloor - 4), DirtMud, 0.01, DirtFromErosion);
  ca.addDirtFromSource(12, 8 * (valleyFloor - 3), DirtOrganic, 0.02, DirtFromConsole);
  ca.resetWaterBaseline();
}

TEST(WaterBalance, MixedRunStaysAtRoundingLevelAcrossASaveAndLoad) {
  Map map;
  WaterCA ca;
  BuildMixedWorld(map, ca);
  for (int tick = 0; tick < 1500; ++tick) ca.step();

  WaterStatistics mid = Take(ca);
  ASSERT_EQ(mid.pumpCount, 1);
  ASSERT_EQ(mid.pumpsWithOpenEnd, 1);
  ASSERT_GT(mid.pumpFlowAverage, 0.0);
  ASSERT_EQ(ca.sourceTiles.size(), 2u);
  ASSERT_GT(mid.dirtTotals.inCells[DirtMud], 0.0);
  EXPECT_NEAR(Unexplained(mid), 0.0, 1e-6);
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(mid.dirtTotals, k), 0.0, 1e-9) << k;

  // Saved and read back, the world writes the same blob and keeps its balance (chunk activity and the
  // tick's work grids are not saved: every loaded chunk with water starts active).
  std::vector<uint8_t> blob;
  ca.saveState(blob);
  ASSERT_TRUE(ca.loadState(blob));
  std::vector<uint8_t> again;
  ca.saveState(again);
  EXPECT_EQ(again, blob);
  WaterStatistics reloaded = Take(ca);
  EXPECT_EQ(Unexplained(reloaded), Unexplained(mid));
  for (int k = 0; k < DirtLayerCount; ++k) {
    EXPECT_EQ(DirtUnexplained(reloaded.dirtTotals, k), DirtUnexplained(mid.dirtTotals, k));
  }

  for (int tick = 0; tick < 1500; ++tick) ca.step();
  const WaterStatistics end = Take(ca);
  EXPECT_NEAR(Unexplained(end), 0.0, 1e-6);
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(end.dirtTotals, k), 0.0, 1e-9) << k;
}

}  // namespace
}  // namespace tn::test
