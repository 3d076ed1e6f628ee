// Springs and pumps in the tick: waking their chunks on the water core, and a spring-fed basin pumped over its wall
// into open air for a few thousand ticks with the water and dirt balances closed throughout.
#include <gtest/gtest.h>

#include <cmath>

#include "world/map/Map.h"
#include "SimWorld.h"
#include "WaterCoreWorld.h"
#include "simulation/Simulation.h"
#include "world/flow/ChunkEdges.h"
#include "world/dirt/DirtBalance.h"
#include "world/pumps/PumpIntake.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/state/WaterStatistics.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

using namespace tn;

// Block-shaped tiles over the water core alone (CoreTickWorld) or a whole simulation (TickWorld).
template <class World>
struct TickCells : World {
  TickCells(int tilesWide, int tilesHigh) : World(tilesWide, tilesHigh, tn::InstallBlockShapes) {}
  using World::core;
  using World::map;
  void place(int tx, int ty, uint16_t kind) { map->placeTile(tx, ty, kind, 0); }
  size_t chunkOf(int x, int y) const { return size_t(core().chunks().indexOfCell(x, y)); }
};
using CoreTickWorld = TickCells<tn::test::WaterCoreWorld>;

struct TickWorld : TickCells<tn::test::SimWorld> {
  using TickCells::TickCells;
  WaterStatistics statistics() const {
    WaterStatistics stats{};
    ca->statistics(stats);
    return stats;
  }
};

TEST(SourceWaking, SpringBelowFullWakesItsNozzleChunk) {
  CoreTickWorld w(4, 4);
  w.place(1, 1, TileSpring);
  w.syncMapTiles();
  const size_t chunk = w.chunkOf(11, 15);
  CoreOf(w.core()).chunkActivity.state[chunk] = ChunkSleeping;
  w.core().wakeSourceChunks();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[chunk], ChunkActive);
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.edges[chunk], EdgeAll);
}

TEST(SourceWaking, FullNozzlesDryReservoirOrClosedSpringsWakeNothing) {
  CoreTickWorld w(4, 4);
  w.place(1, 1, TileSpring);
  w.syncMapTiles();
  const size_t chunk = w.chunkOf(11, 15);
  CoreOf(w.core()).cellMass[15][11] = 1.0f;
  CoreOf(w.core()).cellMass[15][12] = 1.0f;
  w.core().wakeSourceChunks();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[chunk], ChunkIdle);

  CoreOf(w.core()).cellMass[15][12] = 0.5f;
  CoreOf(w.core()).currentTickInputs.sourceRate = 0.0f;
  w.core().wakeSourceChunks();
  CoreOf(w.core()).currentTickInputs.sourceRate = g_sourceRate;
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[chunk], ChunkIdle);

  CoreOf(w.core()).waterBooks.reservoir = 0.0;
  CoreOf(w.core()).waterBooks.reservoirCompensation = 0.0;
  w.core().wakeSourceChunks();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[chunk], ChunkIdle);
}

TEST(PumpWaking, WetPumpRearmsItsSleepingChunk) {
  CoreTickWorld w(4, 4);
  w.place(1, 2, TilePump);
  w.place(2, 2, TileHoseFirst);
  w.syncMapTiles();
  const size_t chunk = w.chunkOf(8, 16);
  CoreOf(w.core()).chunkActivity.state[chunk] = ChunkSleeping;
  w.core().wakePumpsAndHoses();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[chunk], ChunkSleeping);  // dry
  CoreOf(w.core()).cellMass[20][12] = 0.01f;
  w.core().wakePumpsAndHoses();
  EXPECT_EQ(CoreOf(w.core()).chunkActivity.state[chunk], ChunkActive);
}

// 12 x 8 tiles: a stone basin (tiles 1..5 of rows 2..5, walls in columns 0 and 6, floor in row 6) fed by a
// spring above it; a pump on the basin floor lifts its water four tiles up and over the wall, where it
// falls through open air out of the bottom of the world.
template <class World = CoreTickWorld>
World PumpedBasin() {
  World w(12, 8);
  for (int ty = 2; ty <= 5; ++ty) {
    w.place(0, ty, TileStone);
    w.place(6, ty, TileStone);
  }
  for (int tx = 0; tx <= 6; ++tx) w.place(tx, 6, TileStone);
  w.place(2, 1, TileSpring);
  w.place(3, 5, TilePump);
  for (int ty = 4; ty >= 1; --ty) w.place(3, ty, TileHoseFirst);
  for (int tx = 4; tx <= 7; ++tx) w.place(tx, 1, TileHoseFirst);
  return w;
}

TEST(PumpedBasin, HoseReachesOverTheWall) {
  CoreTickWorld w = PumpedBasin();
  w.syncMapTiles();
  ASSERT_EQ(CoreOf(w.core()).pumpStore.pumps.size(), 1u);
  const Pump& pump = CoreOf(w.core()).pumpStore.pumps[0];
  ASSERT_EQ(pump.openEnds.size(), 1u);
  EXPECT_EQ(pump.openEnds[0].x, 8);
  EXPECT_EQ(pump.openEnds[0].y, 1);
  EXPECT_EQ(pump.openEnds[0].side, HoseLeft);
  EXPECT_EQ(pump.openEnds[0].distance, 8);
  EXPECT_EQ(pump.cells.size(), 8u);
}

// The whole tick: the water leaves through open air, and the balance is the statistics' over every store.
TEST(PumpedBasin, BalancesStayClosedOverThousandsOfTicks) {
  TickWorld w = PumpedBasin<TickWorld>();
  Simulation& ca = *w.ca;
  ca.step();
  ca.resetWaterBaseline();
  double pumped = 0.0;
  int ticksWithParcels = 0;
  for (int tick = 1; tick <= 4000; ++tick) {
    if (tick % 100 == 0) {
      for (int x = 26; x < 32; ++x) ca.core.addDirtFromSource(x, 47, x % DirtLayerCount, 0.002, DirtFromConsole);
    }
    ca.step();
    pumped += CoreOf(ca.core).pumpStore.flowAverage;
    if (!CoreOf(ca.core).pumpStore.hoses.at({3, 5}).empty()) ++ticksWithParcels;
    if (tick % 250 == 0) {
      const WaterStatistics stats = w.statistics();
      ASSERT_NEAR(Unexplained(stats), 0.0, 1e-6) << "tick " << tick;
      for (int k = 0; k < DirtLayerCount; ++k)
        ASSERT_NEAR(DirtUnexplained(stats.dirtTotals, k), 0.0, 1e-9) << "tick " << tick << " layer " << k;
    }
  }
  EXPECT_GT(ticksWithParcels, 2000);
  EXPECT_GT(pumped, 10.0);
  const WaterStatistics stats = w.statistics();
  EXPECT_EQ(stats.pumpCount, 1);
  EXPECT_EQ(stats.pumpsWithOpenEnd, 1);
  // Dirt went through the hose and out of the world with the water.
  double out = 0.0;
  for (int k = 0; k < DirtLayerCount; ++k) out += stats.dirtTotals.out[k];
  EXPECT_GT(out, 0.0);
}

}  // namespace
