// Finding the soil of a map and the soil's entry points on a real simulation object: soil tiles,
// contacts, edits that take soil away, the root draw, the fungus water and the published soil view.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "SimWorld.h"
#include "TileShapes.h"
#include "world/map/TileKind.h"

using tn::test::CoreOf;

namespace {

using tn::test::SimWorld;

struct SoilWorld : SimWorld {
  SoilWorld() : SimWorld(6, 6, tn::test::InstallFullCellShapes) {}
  void Sync() { ca->syncMapTiles(); }
  int32_t Tile(int tx, int ty) const { return ty * 6 + tx; }
};

TEST(SoilRebuild, EarthAndPassagesHoldSoilStoneDoesNot) {
  SoilWorld w;
  w.map->placeTile(1, 2, TileEarth, 0);
  w.map->placeTile(3, 2, TileCulvertOpenTop, 0);
  w.map->placeTile(5, 2, TileStone, 0);
  w.Sync();
  const SoilState& soil = w.ca->soil;
  ASSERT_EQ(tn::test::SoilOf(soil).soilTiles.size(), 2u);
  EXPECT_EQ(w.ca->soil.soilTileAt(1, 2), w.Tile(1, 2));
  EXPECT_EQ(w.ca->soil.soilTileAt(3, 2), w.Tile(3, 2));
  EXPECT_EQ(w.ca->soil.soilTileAt(5, 2), -1);
  EXPECT_EQ(w.ca->soil.soilTileAt(-1, 2), -1);
  EXPECT_EQ(w.ca->soil.soilTileAt(6, 2), -1);
  // A lone full tile: eight cells above (side 0), eight on each side (1), eight below (2), in bit order.
  const SoilTile& tile = tn::test::SoilOf(soil).soilTiles[0];
  ASSERT_EQ(tile.endContact - tile.firstContact, 32);
  int sides[3] = {};
  for (int c = tile.firstContact; c < tile.endContact; ++c) ++sides[tn::test::SoilOf(soil).soilContacts[size_t(c)].side];
  EXPECT_EQ(sides[0], 8);
  EXPECT_EQ(sides[1], 16);
  EXPECT_EQ(sides[2], 8);
  const SoilContact& first = tn::test::SoilOf(soil).soilContacts[size_t(tile.firstContact)];
  EXPECT_EQ(std::tuple(first.x, first.y, int(first.side)), std::tuple(8, 15, 0));
  EXPECT_EQ(tn::test::SoilOf(soil).soilTiles[1].firstContact, tile.endContact);
  EXPECT_EQ(tn::test::SoilOf(soil).openToppedTiles, (std::vector<int32_t>{0, 1}));
}

TEST(SoilRebuild, BuriedSoilHasNoContactsAndLostSoilGoesBack) {
  SoilWorld w;
  for (int tx = 1; tx <= 3; ++tx) {
    for (int ty = 1; ty <= 3; ++ty) w.map->placeTile(tx, ty, TileEarth, 0);
  }
  w.Sync();
  const SoilState& soil = w.ca->soil;
  ASSERT_EQ(tn::test::SoilOf(soil).soilTiles.size(), 9u);
  const SoilTile& middle = tn::test::SoilOf(soil).soilTiles[size_t(tn::test::SoilOf(soil).soilIndex[size_t(w.Tile(2, 2))])];
  EXPECT_EQ(middle.firstContact, middle.endContact);
  // Only the top row of tiles lies open to the air.
  EXPECT_EQ(tn::test::SoilOf(soil).openToppedTiles, (std::vector<int32_t>{0, 1, 2}));

  tn::test::SoilOf(w.ca->soil).soilMoisture[size_t(w.Tile(2, 1))] = 1.5;
  tn::test::SoilOf(w.ca->soil).earthNutrient[size_t(w.Tile(2, 1))] = 0.25;
  const double reservoir = w.ca->core.books().reservoirTotal();
  w.map->placeTile(2, 1, TileStone, 0);
  w.Sync();
  EXPECT_EQ(w.ca->soil.soilTileAt(2, 1), -1);
  EXPECT_EQ(tn::test::SoilOf(w.ca->soil).soilMoisture[size_t(w.Tile(2, 1))], 0.0);
  EXPECT_EQ(w.ca->core.books().reservoirTotal(), reservoir + 1.5);
  EXPECT_EQ(CoreOf(w.ca->core).dirtStore.accounts.removed[DirtNutrient], 0.25);
  EXPECT_EQ(tn::test::SoilOf(w.ca->soil).soilTiles.size(), 8u);
  EXPECT_EQ(tn::test::SoilOf(w.ca->soil).soilMoistureDelta.size(), 8u);
}

TEST(SoilRoots, DrawFromTheWettestTileBelowWithItsNutrient) {
  SoilWorld w;
  for (int tx = 1; tx <= 3; ++tx) w.map->placeTile(tx, 3, TileEarth, 0);
  w.map->placeTile(2, 4, TileEarth, 0);
  w.Sync();
  SoilState& soil = w.ca->soil;
  tn::test::SoilOf(soil).soilMoisture[size_t(w.Tile(1, 3))] = 0.5;
  tn::test::SoilOf(soil).soilMoisture[size_t(w.Tile(3, 3))] = 0.5;  // as wet, but later: the first keeps it
  tn::test::SoilOf(soil).soilMoisture[size_t(w.Tile(2, 4))] = 0.4;
  tn::test::SoilOf(soil).earthNutrient[size_t(w.Tile(1, 3))] = 0.1;
  double nutrient = 0.0;
  EXPECT_EQ(w.ca->drawSoilWater(2, 2, 0.2, &nutrient), 0.2);
  EXPECT_DOUBLE_EQ(tn::test::SoilOf(soil).soilMoisture[size_t(w.Tile(1, 3))], 0.3);
  EXPECT_DOUBLE_EQ(nutrient, 0.04);
  EXPECT_DOUBLE_EQ(CoreOf(w.ca->core).dirtStore.accounts.plants[DirtNutrient], 0.04);
  // Now the tile to the right is the wettest; it gives all it has when asked for more.
  EXPECT_EQ(w.ca->drawSoilWater(2, 2, 1.0, nullptr), 0.5);
  EXPECT_EQ(tn::test::SoilOf(soil).soilMoisture[size_t(w.Tile(3, 3))], 0.0);
  // A root in the bottom row has no tiles below it.
  EXPECT_EQ(w.ca->drawSoilWater(2, 5, 1.0, nullptr), 0.0);
}

// Taking all the water takes all the nutrient, never more: 1.844736e-06 x 0.01 / 0.01 rounds above
// 1.844736e-06, and the negative rest it left made the whole saved state unreadable.
TEST(SoilRoots, DrawingATileDryTakesExactlyItsNutrient) {
  SoilWorld w;
  w.map->placeTile(2, 3, TileEarth, 0);
  w.Sync();
  SoilState& soil = w.ca->soil;
  const size_t tile = size_t(w.Tile(2, 3));
  tn::test::SoilOf(soil).soilMoisture[tile] = 0.01;
  tn::test::SoilOf(soil).earthNutrient[tile] = 1.844736e-06;
  double nutrient = 0.0;
  EXPECT_EQ(w.ca->drawSoilWater(2, 2, 1.0, &nutrient), 0.01);
  EXPECT_EQ(nutrient, 1.844736e-06);
  EXPECT_EQ(tn::test::SoilOf(soil).earthNutrient[tile], 0.0);
  std::vector<uint8_t> blob;
  w.ca->saveState(blob);
  EXPECT_TRUE(w.ca->loadState(blob).whole());
}

TEST(SoilFungus, WaterGoesIntoTheSoilBelowOrTheReservoir) {
  SoilWorld w;
  w.map->placeTile(2, 4, TileEarth, 0);
  w.Sync();
  Fungus fungus;
  fungus.tileX = 2;
  fungus.tileY = 3;
  fungus.size = 0.75;
  w.ca->fungusWaterToSoil(fungus);
  EXPECT_EQ(tn::test::SoilOf(w.ca->soil).soilMoisture[size_t(w.Tile(2, 4))], 0.75);
  const double reservoir = w.ca->core.books().reservoirTotal();
  fungus.tileY = 5;
  w.ca->fungusWaterToSoil(fungus);
  EXPECT_EQ(w.ca->core.books().reservoirTotal(), reservoir + 0.75);
}

TEST(SoilView, PublishedEveryFiftiethTickAndFetchedOncePerVersion) {
  SoilWorld w;
  w.map->placeTile(1, 5, TileEarth, 0);
  w.map->placeTile(2, 5, TileEarth, 0);
  w.Sync();
  tn::test::SoilOf(w.ca->soil).soilMoisture[size_t(w.Tile(1, 5))] = 1.0;
  CoreOf(w.ca->core).clockStore.tickCounter = 49;
  w.ca->publishSoilView();
  std::vector<SoilTileView> list;
  int version = 0;
  EXPECT_TRUE(w.ca->fetchSoilView(list, version));
  EXPECT_TRUE(list.empty());
  CoreOf(w.ca->core).clockStore.tickCounter = 50;
  w.ca->publishSoilView();
  EXPECT_TRUE(w.ca->fetchSoilView(list, version));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::tuple(list[0].tileX, list[0].tileY, list[0].wetness), std::tuple(1, 5, 2));
  list[0].wetness = 99;
  EXPECT_FALSE(w.ca->fetchSoilView(list, version));
  EXPECT_EQ(list[0].wetness, 99);
}

}  // namespace
