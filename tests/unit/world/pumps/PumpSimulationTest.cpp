// Pumps in the world's water core: tile lists after map edits, parcels across edits, the published
// view, and the water and dirt balances over a long pumping run.
#include <gtest/gtest.h>

#include <cmath>

#include "PumpTestWorld.h"
#include "world/pumps/PumpIntake.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

uint64_t Packed(int column, int row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(column); }

// Sets the pump rate for one test and puts the start value back.
struct PumpRate {
  explicit PumpRate(float rate) : saved(g_pumpRate) { g_pumpRate = rate; }
  ~PumpRate() { g_pumpRate = saved; }
  float saved;
};

// 8 x 6 tiles with a stone floor in row 5, a pump at (1, 4) and a hose of two pieces to its right:
// the open end is tile (4, 4), entered from its left side, distance 2.
PumpTestWorld HoseWorld() {
  PumpTestWorld w(8, 6);
  for (int tx = 0; tx < 8; ++tx) w.place(tx, 5, TileStone);
  w.place(1, 4, TilePump);
  w.place(2, 4, TileHoseFirst);
  w.place(3, 4, TileHoseFirst);
  return w;
}

// The seed tiles go to the plants and the fungi of a whole simulation.
TEST(SyncMapTiles, ListsEveryKindInMapOrder) {
  tn::test::DirtTestWorld w(6, 4);
  w.map->placeTile(3, 0, TileSpring, 0);
  w.map->placeTile(1, 1, TileSpring, 0);
  w.map->placeTile(2, 2, TileSun, 0);
  w.map->placeTile(4, 1, TileSeedBush, 0);
  w.map->placeTile(0, 1, TileSeed, 0);
  w.map->placeTile(5, 0, TileSeedDeciduous, 0);
  w.map->placeTile(2, 3, TileFungusSeed, 0);
  w.map->placeTile(4, 3, TilePump, 0);
  w.ca->syncMapTiles();
  const Simulation& ca = *w.ca;
  EXPECT_EQ(CoreOf(ca.core).tileLists.sourceTiles, (std::vector<uint64_t>{Packed(3, 0), Packed(1, 1)}));
  EXPECT_EQ(CoreOf(ca.core).tileLists.sunTiles, (std::vector<uint64_t>{Packed(2, 2)}));
  // Kinds 28, 2, 3, 4, 5 in this order, each kind's tiles in map order.
  EXPECT_EQ(tn::test::PlantsOf(ca.plants).seedTiles, (std::vector<uint64_t>{Packed(0, 1), Packed(5, 0), Packed(4, 1)}));
  EXPECT_EQ(tn::test::PlantsOf(ca.plants).seedTileKinds,
            (std::vector<uint16_t>{TileSeed, TileSeedDeciduous, TileSeedBush}));
  EXPECT_EQ(tn::test::FungiOf(ca.fungi).seedTiles, (std::vector<uint64_t>{Packed(2, 3)}));
  ASSERT_EQ(CoreOf(ca.core).pumpStore.pumps.size(), 1u);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.pumps[0].column, 4);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.pumps[0].row, 3);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.pumps[0].hasHose, 0);
  EXPECT_EQ(CoreOf(ca.core).tileLists.lastMapEdit, w.map->editCounter.load());
}

TEST(SyncMapTiles, RebuildsOnlyAfterAnEdit) {
  PumpTestWorld w = HoseWorld();
  WaterCore& core = w.core();
  w.syncMapTiles();
  ASSERT_EQ(CoreOf(core).pumpStore.pumps.size(), 1u);
  ASSERT_EQ(CoreOf(core).pumpStore.pumps[0].openEnds.size(), 1u);
  EXPECT_EQ(CoreOf(core).pumpStore.pumps[0].openEnds[0].x, 4);
  EXPECT_EQ(CoreOf(core).pumpStore.pumps[0].openEnds[0].side, HoseLeft);
  EXPECT_EQ(CoreOf(core).pumpStore.pumps[0].openEnds[0].distance, 2);
  EXPECT_EQ(CoreOf(core).pumpStore.pumps[0].hasHose, 1);

  CoreOf(core).pumpStore.pumps.clear();  // a sync without an edit leaves the lists alone
  w.syncMapTiles();
  EXPECT_TRUE(CoreOf(core).pumpStore.pumps.empty());

  // An edit that changes nothing else still rebuilds every list and republishes the view.
  core.pumpsAndHoses();
  std::vector<PumpHoseView> view;
  int version = 0;
  ASSERT_TRUE(core.pumps().fetchView(view, version));
  w.place(7, 0, TileStone);
  w.syncMapTiles();
  EXPECT_EQ(CoreOf(core).pumpStore.pumps.size(), 1u);
  core.pumpsAndHoses();
  const int before = version;
  EXPECT_TRUE(core.pumps().fetchView(view, version));
  EXPECT_EQ(version, before + 1);
  EXPECT_EQ(view.size(), 2u);
}

TEST(PumpsInTheWorld, EndEightTilesUpMovesAQuarterATick) {
  PumpRate rate(0.5f);
  PumpTestWorld w(3, 12);
  w.place(0, 10, TilePump);
  for (int ty = 10; ty >= 3; --ty) w.place(1, ty, TileHoseFirst);  // 8 pieces up to row 3
  w.fillTile(0, 10, 1.0f);
  w.pumpTick();
  ASSERT_EQ(CoreOf(w.core()).pumpStore.pumps.size(), 1u);
  ASSERT_EQ(CoreOf(w.core()).pumpStore.pumps[0].openEnds.size(), 1u);
  EXPECT_EQ(CoreOf(w.core()).pumpStore.pumps[0].openEnds[0].y, 2);  // the tile beyond the top piece, 8 tiles up
  const auto& queue = CoreOf(w.core()).pumpStore.hoses.at({0, 10});
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_NEAR(queue[0].amount, 0.25, 1e-6);
  EXPECT_EQ(queue[0].delay, 16);
}

TEST(PumpsInTheWorld, StrayEndIndicesGoToTheFirstEndAtTheNextSync) {
  PumpTestWorld w = HoseWorld();
  WaterCore& core = w.core();
  w.syncMapTiles();
  CoreOf(core).pumpStore.hoses[{1, 4}] = {HoseParcel{.amount = 0.5, .end = 1, .delay = 3},
                        HoseParcel{.amount = 0.5, .end = -2147483647 - 1, .delay = 3},
                        HoseParcel{.amount = 0.5, .end = 0, .delay = 3}};
  w.markAll();
  core.pumpsAndHoses();  // stray parcels neither pour nor break anything
  w.place(7, 0, TileStone);
  w.syncMapTiles();
  for (const HoseParcel& parcel : CoreOf(core).pumpStore.hoses.at({1, 4})) EXPECT_EQ(parcel.end, 0);
}

TEST(PumpsInTheWorld, RemovedPumpReturnsItsWaterAndBooksItsDirt) {
  PumpTestWorld w = HoseWorld();
  WaterCore& core = w.core();
  w.fillTile(1, 4, 1.0f);
  w.pumpTick();
  for (int i = 0; i < 64; ++i) core.addDirtFromSource(8 + i % 8, 32 + i / 8, DirtMud, 0.01, DirtFromConsole);
  const double water = w.totalWater();
  w.pumpTick();
  w.pumpTick();
  ASSERT_GT(w.parcelCount(1, 4), 0u);
  const double inHoses = core.pumps().hoseWater();
  const DirtTotals carried = tn::test::DirtTotalsOf(w);
  ASSERT_GT(carried.inHoses[DirtMud], 0.0);

  w.place(1, 4, TileEmpty);
  const double reservoir = core.books().reservoirTotal();
  w.syncMapTiles();
  EXPECT_TRUE(CoreOf(core).pumpStore.pumps.empty());
  EXPECT_EQ(CoreOf(core).pumpStore.hoses.count({1, 4}), 0u);
  EXPECT_NEAR(core.books().reservoirTotal() - reservoir, inHoses, 1e-12);
  EXPECT_NEAR(CoreOf(core).dirtStore.accounts.removed[DirtMud], carried.inHoses[DirtMud], 1e-15);
  EXPECT_NEAR(w.totalWater(), water, 1e-9);
  EXPECT_LT(w.worstUnexplained(), 1e-12);
}

TEST(PumpsInTheWorld, WaterKeepsItsTemperatureThroughTheHose) {
  PumpTestWorld w = HoseWorld();
  WaterCore& core = w.core();
  w.fillTile(1, 4, 0.5f);
  for (int y = 32; y < 40; ++y)
    for (int x = 8; x < 16; ++x) CoreOf(core).temperatureStore.mix(x, y, 0.0, 0.5, x < 12 ? 10.0 : 14.0);
  w.pumpTick();
  const auto& queue = CoreOf(core).pumpStore.hoses.at({1, 4});
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_FLOAT_EQ(queue[0].temperature, 12.0f);
  EXPECT_EQ(queue[0].delay, 4);
  for (int tick = 0; tick < 4; ++tick) w.pumpTick();
  // Left face of the end tile (4, 4).
  EXPECT_GT(CoreOf(core).cellMass[35][32], 0.0f);
  EXPECT_FLOAT_EQ(core.temperatures().cell(32, 35), 12.0f);
  EXPECT_FLOAT_EQ(core.temperatures().cell(32, 36), 12.0f);
}

TEST(PumpsInTheWorld, TwoPumpsSharingAHosePublishItOnce) {
  PumpTestWorld w(8, 3);
  w.place(1, 1, TilePump);
  w.place(2, 1, TileHoseFirst);
  w.place(3, 1, TileHoseFirst);
  w.place(4, 1, TileHoseFirst);
  w.place(5, 1, TilePump);
  w.syncMapTiles();
  w.core().pumpsAndHoses();
  std::vector<PumpHoseView> view;
  int version = 0;
  ASSERT_TRUE(w.core().pumps().fetchView(view, version));
  EXPECT_FALSE(w.core().pumps().fetchView(view, version));
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[0].distance, 1);
  EXPECT_EQ(view[1].distance, 2);
  EXPECT_EQ(view[2].distance, 1);
  EXPECT_EQ(CoreOf(w.core()).pumpStore.pumps[0].hasHose, 0);  // a hose between two pumps has no open end
}

TEST(PumpsInTheWorld, ViewFollowsTheCarryFlagOnly) {
  PumpTestWorld w = HoseWorld();
  WaterCore& core = w.core();
  std::vector<PumpHoseView> view;
  int version = 0;
  w.pumpTick();
  ASSERT_TRUE(core.pumps().fetchView(view, version));
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[0].carrying, 0);  // a dry pump carries nothing
  w.pumpTick();
  EXPECT_FALSE(core.pumps().fetchView(view, version));
  w.fillTile(1, 4, 1.0f);
  w.pumpTick();
  ASSERT_TRUE(core.pumps().fetchView(view, version));
  EXPECT_EQ(view[0].carrying, 1);
  EXPECT_EQ(view[1].carrying, 1);
}

// A long run: a spring-like refill of the pump tile from the reservoir and a drain of the outflow cells
// back into it, both booked exactly; the pump moves water and mud through its hose all the while, and
// the pump is taken away and put back in between.
TEST(PumpsInTheWorld, BalancesStayClosedOverALongRun) {
  PumpRate rate(0.5f);
  PumpTestWorld w = HoseWorld();
  WaterCore& core = w.core();
  const double water = w.totalWater();
  double poured = 0.0;
  for (int tick = 1; tick <= 3000; ++tick) {
    if (tick % 40 == 1) {
      for (int y = 32; y < 40; ++y) {
        for (int x = 8; x < 16; ++x) {
          const float old = CoreOf(core).cellMass[y][x];
          w.setWater(x, y, 0.9f);
          core.addToReservoir(-(double(0.9f) - double(old)));
          core.addDirtFromSource(x, y, (x + y) % DirtLayerCount, 1e-3, DirtFromConsole);
        }
      }
    }
    if (tick == 1000) w.place(1, 4, TileEmpty);
    if (tick == 1100) w.place(1, 4, TilePump);
    w.pumpTick();
    for (int y = 32; y < 40; ++y) {
      const float m = CoreOf(core).cellMass[y][32];
      poured += m;
      CoreOf(core).dirtStore.flush(32, y);
      core.addToReservoir(m);
      w.setWater(32, y, 0.0f);
    }
    ASSERT_NEAR(w.totalWater(), water, 1e-7) << "tick " << tick;
    ASSERT_LT(w.worstUnexplained(), 1e-9) << "tick " << tick;
  }
  EXPECT_GT(poured, 100.0);
  EXPECT_GT(CoreOf(core).pumpStore.flowAverage, 0.0);
  const DirtTotals totals = tn::test::DirtTotalsOf(w);
  EXPECT_GT(totals.out[DirtMud] + totals.out[DirtOrganic], 0.0);
  EXPECT_GT(totals.removed[DirtMud] + totals.removed[DirtOrganic], 0.0);
}

}  // namespace
