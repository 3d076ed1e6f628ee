// The water balance of a long mixed run stays closed, also across a save and a load.
#include <gtest/gtest.h>

#include <cmath>

#include "MixedWorld.h"
#include "StateAccess.h"
#include "StateTestSupport.h"
#include "animals/walkers/WalkerParams.h"
#include "world/dirt/DirtBalance.h"

using tn::test::AnimalsOf;

namespace tn::test {
namespace {

TEST(WaterBalance, MixedRunStaysAtRoundingLevelAcrossASaveAndLoad) {
  Map map;
  Simulation ca;
  BuildMixedWorld(map, ca);
  ASSERT_EQ(AnimalsOf(ca.animals).animals.size(), 15u);
  for (int tick = 0; tick < 1500; ++tick) ca.step();

  WaterStatistics mid = Take(ca);
  // The animals drank from the reservoir, breathed out, hatched, died and left a seed behind.
  EXPECT_GE(mid.animalCounters[int(AnimalCounter::Born)], 2);
  EXPECT_EQ(mid.animalCounters[int(AnimalCounter::DiedOfAge)], 1);
  EXPECT_EQ(mid.animalCounters[int(AnimalCounter::DiedOfThirst)], 1);
  EXPECT_EQ(mid.animalCounters[int(AnimalCounter::SeedsDropped)], 1);
  // The walkers fell into the flood and got out of it, dug burrows, and the fox caught its mouse.
  EXPECT_GE(mid.animalCounters[int(AnimalCounter::FledFromWater)], 1);
  EXPECT_GE(mid.animalCounters[int(AnimalCounter::BurrowsDug)], 1);
  EXPECT_GE(mid.animalCounters[int(AnimalCounter::FoxPounces)], 1);
  EXPECT_EQ(mid.animalCounters[int(AnimalCounter::CaughtByFox)], 1);
  EXPECT_EQ(mid.animalCounters[int(AnimalCounter::Eaten)], 1);
  ASSERT_EQ(mid.pumpCount, 1);
  ASSERT_EQ(mid.pumpsWithOpenEnd, 1);
  ASSERT_GT(mid.pumpFlowAverage, 0.0);
  ASSERT_EQ(CoreOf(ca.core).tileLists.sourceTiles.size(), 2u);
  ASSERT_GT(mid.dirtTotals.inCells[DirtMud], 0.0);
  ASSERT_EQ(CoreOf(ca.core).tileLists.sunTiles.size(), 1u);
  ASSERT_GT(mid.airWater, 0.0);
  ASSERT_GT(mid.dropWater, 0.0);  // it rains
  // Midwinter: snow lies, the lake has begun to freeze, the earth holds water.
  ASSERT_GT(mid.snowCells, 0);
  ASSERT_GT(mid.iceCells, 0);
  ASSERT_GT(mid.soilWater, 0.0);
  EXPECT_NEAR(Unexplained(mid), 0.0, 1e-6);
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(mid.dirtTotals, k), 0.0, 1e-9) << k;

  // Saved and read back, the world writes the same blob and keeps its balance (chunk activity and the
  // tick's work grids are not saved: every loaded chunk with water starts active).
  std::vector<uint8_t> blob;
  ca.saveState(blob);
  ASSERT_TRUE(ca.loadState(blob).whole());
  std::vector<uint8_t> again;
  ca.saveState(again);
  EXPECT_EQ(again, blob);
  WaterStatistics reloaded = Take(ca);
  EXPECT_EQ(Unexplained(reloaded), Unexplained(mid));
  for (int k = 0; k < DirtLayerCount; ++k) {
    EXPECT_EQ(DirtUnexplained(reloaded.dirtTotals, k), DirtUnexplained(mid.dirtTotals, k));
  }

  // Late spring: nothing freezes any more and the lake's ice thaws.
  ca.setYearFraction(0.3);
  for (int tick = 0; tick < 1500; ++tick) ca.step();
  const WaterStatistics end = Take(ca);
  EXPECT_LT(end.iceCells, mid.iceCells);
  EXPECT_NEAR(Unexplained(end), 0.0, 1e-6);
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(end.dirtTotals, k), 0.0, 1e-9) << k;
}

// FNV-1a over the saved-state bytes.
uint64_t BlobHash(const std::vector<uint8_t>& blob) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t byte : blob) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// The saved state of the mixed world after a fixed run is pinned, in the optimised and the sanitizer
// build alike: a change in any subsystem's arithmetic or in the order its generators are drawn shows
// here. Change the value only on purpose, saying why in the commit.
TEST(WaterBalance, MixedWorldSavesTheRecordedStateAfterAFixedRun) {
  Map map;
  Simulation ca;
  BuildMixedWorld(map, ca);
  for (int tick = 0; tick < 600; ++tick) ca.step();
  std::vector<uint8_t> blob;
  ca.saveState(blob);
  EXPECT_EQ(BlobHash(blob), UINT64_C(0x2bbb6c5d423e5a43)) << std::hex << BlobHash(blob);
}

}  // namespace
}  // namespace tn::test
