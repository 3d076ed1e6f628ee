// The pump store alone: listing the pumps of a map with their hoses, the hoses' water, draining them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/map/Map.h"
#include "world/map/TileKind.h"
#include "world/pumps/PumpStore.h"

namespace {

uint64_t PackedPumpTile(int column, int row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(column); }

// A pump at (1, 4) with a hose of two pieces to its right (open end (4, 4)), a bare pump at (6, 1).
void ListPumps(Map& map, tn::PumpStore& store) {
  map.resize(8, 6);
  map.placeTile(1, 4, TilePump, 0);
  map.placeTile(2, 4, TileHoseFirst, 0);
  map.placeTile(3, 4, TileHoseFirst, 0);
  map.placeTile(6, 1, TilePump, 0);
  store.listPumps(map, {PackedPumpTile(1, 4), PackedPumpTile(6, 1)});
}

TEST(PumpStore, ListsThePumpsWithTheirTracedHoses) {
  Map map;
  tn::PumpStore store;
  ListPumps(map, store);
  ASSERT_EQ(store.pumps.size(), 2u);
  EXPECT_EQ(store.pumps[0].column, 1);
  EXPECT_EQ(store.pumps[0].row, 4);
  EXPECT_EQ(store.pumps[0].hasHose, 1);
  ASSERT_EQ(store.pumps[0].openEnds.size(), 1u);
  EXPECT_EQ(store.pumps[0].openEnds[0].x, 4);
  EXPECT_EQ(store.pumps[0].openEnds[0].distance, 2);
  EXPECT_EQ(store.pumps[1].column, 6);
  EXPECT_EQ(store.pumps[1].hasHose, 0);
  EXPECT_TRUE(store.pumps[1].openEnds.empty());
}

TEST(PumpStore, DrainingAddsTheHosesWaterAndEmptiesThem) {
  Map map;
  tn::PumpStore store;
  ListPumps(map, store);
  store.hoses[{1, 4}] = {HoseParcel{.amount = 0.5}, HoseParcel{.amount = 0.25}};
  store.hoses[{6, 1}];
  EXPECT_EQ(store.hoseWater(), 0.75);
  double water = 2.0;
  store.drain(water);
  EXPECT_EQ(water, 2.75);
  EXPECT_TRUE(store.hoses.empty());
  EXPECT_EQ(store.hoseWater(), 0.0);
  EXPECT_EQ(store.pumps.size(), 2u);  // the pumps stay
}

}  // namespace
