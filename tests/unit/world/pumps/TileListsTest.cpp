// The tile lists a map edit brings up to date: springs, sun, seeds by kind, fungus seeds and pumps in one pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SimWorld.h"
#include "world/map/TileKind.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

std::vector<uint64_t> TilesOf(const Map& map, int kind) {
  std::vector<uint64_t> tiles;
  map.findTiles(kind, tiles);
  return tiles;
}

// Every list in the order a search per kind gives it (layer, row, column), seeds grouped by kind.
TEST(TileLists, OnePassGivesTheListsOfASearchPerKind) {
  tn::test::SimWorld w(12, 6);
  Map& map = *w.map;
  struct Placed {
    int col, row;
    uint16_t kind;
    int layer;
  } placed[] = {
      {5, 1, TileSeedFlower, 1}, {2, 1, TileSeed, 1},         {9, 4, TileSpring, 0}, {1, 2, TileSpring, 0},
      {3, 0, TileSun, 2},        {7, 3, TileSeedConifer, 1},  {0, 5, TileSeed, 3},   {4, 4, TileFungusSeed, 1},
      {8, 2, TilePump, 0},       {6, 5, TileSeedDeciduous, 1}, {10, 1, TileSeedBush, 1}, {11, 0, TileSun, 2},
  };
  for (const Placed& p : placed) map.layers[size_t(p.layer)][map.tileIndex(p.col, p.row)] = p.kind;
  map.editCounter.fetch_add(1);
  Simulation& ca = *w.ca;
  ca.syncMapTiles();

  EXPECT_EQ(CoreOf(ca.core).tileLists.sourceTiles, TilesOf(map, TileSpring));
  EXPECT_EQ(CoreOf(ca.core).tileLists.sourceTiles.size(), 2u);
  EXPECT_EQ(CoreOf(ca.core).tileLists.sunTiles, TilesOf(map, TileSun));
  EXPECT_EQ(tn::test::FungiOf(ca.fungi).seedTiles, TilesOf(map, TileFungusSeed));
  std::vector<uint64_t> seeds;
  std::vector<uint16_t> seedKinds;
  for (uint16_t kind : {TileSeed, TileSeedDeciduous, TileSeedConifer, TileSeedBush, TileSeedFlower}) {
    for (uint64_t tile : TilesOf(map, kind)) {
      seeds.push_back(tile);
      seedKinds.push_back(kind);
    }
  }
  EXPECT_EQ(tn::test::PlantsOf(ca.plants).seedTiles, seeds);
  EXPECT_EQ(tn::test::PlantsOf(ca.plants).seedTileKinds, seedKinds);
  ASSERT_EQ(CoreOf(ca.core).pumpStore.pumps.size(), 1u);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.pumps[0].column, 8);
  EXPECT_EQ(CoreOf(ca.core).pumpStore.pumps[0].row, 2);
}

}  // namespace
