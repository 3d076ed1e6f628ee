// Chunk states: wake-ups, marking of neighbours, sleep on the 100th calm tick, the edge probe.
#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "world/flow/ChunkEdges.h"
#include "world/map/TileKind.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

namespace {

using namespace tn;

// A still basin of two rows at rest, inside chunk (1, 1) of a 4 x 4-tile world.
FlowCore StillBasin() {
  FlowCore w(4, 4);
  w.box(17, 30, 20, 30);
  for (int x = 18; x < 30; ++x) {
    w.water(x, 28, 1.0f);
    w.water(x, 29, 1.0f + 0.02f * 1.0f);
  }
  return w;
}

TEST(ChunkActivity, StillBasinSleepsOnExactlyTheHundredthCalmTick) {
  FlowCore w = StillBasin();
  const size_t c = w.chunkOf(20, 28);
  w.ticks(99);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[c], ChunkActive);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.calmTicks[c], 99);
  w.ticks(1);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[c], ChunkSleeping);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.calmTicks[c], 0);
  w.ticks(150);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[c], ChunkSleeping);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.activeCount, 0u);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.sleepingCount, 1u);
  EXPECT_EQ(CoreOf(w.core()).scheduler.markedChunks(), 0u);

  CoreOf(w.core()).chunkActivity.wake(20, 28);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[c], ChunkActive);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.edges[c], EdgeAll);
}

TEST(ChunkActivity, RearmWakesOnlySleepingChunks) {
  FlowCore w = StillBasin();
  w.ticks(100);
  const size_t idle = w.chunkOf(2, 2);
  w.core().rearmChunk(2, 2);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[idle], ChunkIdle);
  w.core().rearmChunk(20, 28);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[w.chunkOf(20, 28)], ChunkActive);
  w.core().rearmChunk(-1, 5);  // outside the grid: nothing
  CoreOf(w.core()).chunkActivity.wake(5, 999);
}

TEST(ChunkActivity, ChangedWaterWakesTheBasinAfterTheCalmPeriod) {
  FlowCore w = StillBasin();
  w.ticks(50);
  // A change below the movement threshold, made directly: the comparison with the snapshot finds it.
  CoreOf(w.core()).cellMass[28][20] += 0.01f;
  CoreOf(w.core()).cellMassNext[28][20] += 0.01f;
  w.ticks(50);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[w.chunkOf(20, 28)], ChunkActive);
}

// The whole tick: the water that leaves the chunk falls as the weather's drip.
TEST(ChunkActivity, DropInEmptyWorldIsMarkedAndItsChunkGoesIdleWhenTheWaterIsGone) {
  FlowWorld w(2, 4);
  w.water(5, 20, 0.5f);
  const size_t c = w.chunkOf(5, 20);
  w.ticks(1);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.marks[c], 1);
  int ticks = 1;
  while (ticks < 200 && CoreOf(w.core()).chunkActivity.activeCount > 0) {
    w.ticks(1);
    ++ticks;
  }
  EXPECT_LT(ticks, 200);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[c], ChunkIdle);
  // Over the void the water fell as a drip; once the drip has left at the bottom, it is all back.
  while (ticks < 400 && !tn::test::WeatherOf(w.ca->weather).drops.empty()) {
    w.ticks(1);
    ++ticks;
  }
  EXPECT_TRUE(tn::test::WeatherOf(w.ca->weather).drops.empty());
  EXPECT_NEAR(w.core().books().reservoirTotal(), tn::WaterBooks::StartReservoir, 1e-9);
}

// Three chunks in a row (48 x 16 cells); states and edges set by hand.
template <class World>
struct ChunkRowOf : World {
  ChunkRowOf() : World(6, 2) {}
  void set(size_t c, uint8_t state, uint8_t edges) {
    CoreOf(this->core()).chunkActivity.state[c] = state;
    CoreOf(this->core()).chunkActivity.edges[c] = edges;
  }
};
using ChunkRow = ChunkRowOf<FlowCore>;
// With a whole simulation, for the tile wake-up that lists the changed tiles for the animals.
using ChunkRowWithAnimals = ChunkRowOf<FlowWorld>;

TEST(ChunkActivity, WaterOnTheRightEdgeMarksTheIdleNeighbour) {
  ChunkRow w;
  w.set(0, ChunkActive, EdgeRight);
  w.core().rebuildChunkActivity();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.marks[0], 1);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.marks[1], 1);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.marks[2], 0);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[1], ChunkIdle);  // marking leaves the state alone
  EXPECT_EQ(CoreOf(w.core()).scheduler.markedChunks(), 2u);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.activeCount, 1u);
}

TEST(ChunkActivity, SleepingNeighbourWithWaterOnTheCommonEdgeIsMarked) {
  ChunkRow w;
  w.set(0, ChunkActive, EdgeLeft | EdgeTop);
  w.set(1, ChunkSleeping, EdgeLeft);
  w.set(2, ChunkSleeping, EdgeLeft);
  w.core().rebuildChunkActivity();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.marks[1], 1);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.marks[2], 0);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.sleepingCount, 2u);
}

TEST(ChunkActivity, ReloadWakesSleepingChunksButNoIdleOne) {
  ChunkRowWithAnimals w;
  w.set(1, ChunkSleeping, EdgeBottom);
  w.map->rebuildCellMasks();
  w.ca->wakeChangedTiles();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[0], ChunkIdle);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[1], ChunkActive);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.edges[1], EdgeAll);
  EXPECT_TRUE(AnimalsOf(w.ca->animals).changedTiles.empty());
}

TEST(ChunkActivity, ChangedTileWakesItsChunkAndIsListedForTheAnimals) {
  ChunkRowWithAnimals w;
  InstallBlockShapes(*w.map);
  w.ca->wakeChangedTiles();  // the rebuild of the shapes
  w.map->putTile(5, 1, TileStone, 0);
  w.ca->wakeChangedTiles();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[2], ChunkActive);
  ASSERT_EQ(AnimalsOf(w.ca->animals).changedTiles.size(), 1u);
  EXPECT_EQ(AnimalsOf(w.ca->animals).changedTiles[0], std::make_pair(5, 1));
}

TEST(ChunkActivity, ChunkThatRunsDryLosesItsMomentum) {
  ChunkRow w;
  w.set(0, ChunkActive, EdgeAll);
  CoreOf(w.core()).chunkActivity.marks[0] = 1;
  CoreOf(w.core()).horizontalFlux[3][4] = 0.3f;
  CoreOf(w.core()).scheduler.planMarkedPieces(w.core().chunks().marking());
  w.core().updateChunkActivity();
  EXPECT_EQ(CoreOf(w.core()).horizontalFlux[3][4], 0.0f);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[0], ChunkIdle);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.edges[0], 0);
}

TEST(ChunkActivity, EdgeFlagsFollowTheWetCells) {
  ChunkRow w;
  CoreOf(w.core()).chunkActivity.marks[1] = 1;
  CoreOf(w.core()).wetFlags[0][20] = 1;   // top row
  CoreOf(w.core()).wetFlags[7][31] = 1;   // right column
  CoreOf(w.core()).chunkActivity.maxFlux[1] = 0.5f;
  CoreOf(w.core()).scheduler.planMarkedPieces(w.core().chunks().marking());
  w.core().updateChunkActivity();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.edges[1], EdgeTop | EdgeRight);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[1], ChunkActive);
}

TEST(EdgeProbe, WaterPressingOnAnUnmarkedChunkKeepsItsChunkAwakeAndMovesNothing) {
  ChunkRow w;
  w.solid(0, 48, 10, 11);
  w.water(15, 9, 1.0f);
  CoreOf(w.core()).chunkActivity.edges[0] = 0;  // the edge flags do not mark the neighbour
  WaterCore& core = w.core();
  core.rebuildChunkActivity();
  ASSERT_EQ(CoreOf(core).chunkActivity.marks[1], 0);
  core.computeHead();
  core.horizontalPhase();
  core.probeInactiveEdges();
  EXPECT_EQ(CoreOf(core).chunkActivity.edgeFlux[4 * 0 + EdgeIndexRight], 0.2f);
  EXPECT_GE(CoreOf(core).chunkActivity.maxFlux[0], 0.2f);
  EXPECT_EQ(CoreOf(core).chunkActivity.maxFlux[1], 0.0f);
  EXPECT_EQ(CoreOf(core).cellMassNext[9][16], 0.0f);
  EXPECT_EQ(CoreOf(core).chunkActivity.edgeFlux[4 * 1 + EdgeIndexLeft], 0.0f);
}

}  // namespace
