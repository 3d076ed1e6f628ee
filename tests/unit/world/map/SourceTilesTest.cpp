// The map's tile lists alone: read once per map edit, again after the edit is forgotten, and each kind
// into its list in the order of a search per kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/map/Map.h"
#include "world/map/SourceTiles.h"
#include "world/map/TileKind.h"

namespace {

// Drives SourceTiles against a small map and checks when it reads and what it lists. A read
// happens when the map's edit counter differs from the remembered one or that memory was cleared;
// otherwise the lists stay as they were. Expected tiles are packed with the row in the upper 32
// bits, so reading order is also numeric order.
uint64_t PackedTile(int col, int row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }

struct TileReading {
  // Kept between calls, so a skipped read can be seen to leave earlier results in place.
  std::vector<uint64_t> plantSeeds, fungusSeeds, pumps;
  std::vector<uint16_t> plantSeedKinds;
  bool readFrom(tn::SourceTiles& tiles, const Map& map) {
    return tiles.read(map, plantSeeds, plantSeedKinds, fungusSeeds, pumps);
  }
};

TEST(SourceTiles, ReadOncePerEditAndAgainAfterTheEditIsForgotten) {
  Map map;
  map.resize(6, 4);
  tn::SourceTiles tiles;
  TileReading reading;
  struct Step {
    const char* what;
    void (*before)(Map&, tn::SourceTiles&);
    bool read;
  };
  // The steps share one map and one reader and depend on their order: "unchanged" means unchanged
  // since the row before.
  const Step steps[] = {
      {"first read", [](Map&, tn::SourceTiles&) {}, true},
      {"unchanged map", [](Map&, tn::SourceTiles&) {}, false},
      {"edit forgotten", [](Map&, tn::SourceTiles& t) { t.forgetMapEdit(); }, true},
      {"map edited", [](Map& m, tn::SourceTiles&) { m.editCounter.fetch_add(1); }, true},
      {"unchanged again", [](Map&, tn::SourceTiles&) {}, false},
  };
  for (const Step& step : steps) {
    step.before(map, tiles);
    EXPECT_EQ(reading.readFrom(tiles, map), step.read) << step.what;
    EXPECT_EQ(tiles.lastMapEdit, map.editCounter.load()) << step.what;
  }
}

TEST(SourceTiles, EachKindGoesToItsListAndAnUnchangedMapLeavesThem) {
  Map map;
  map.resize(6, 4);
  map.layers[0][map.tileIndex(4, 2)] = TileSpring;
  map.layers[0][map.tileIndex(1, 0)] = TileSpring;
  map.layers[2][map.tileIndex(3, 1)] = TileSun;
  map.layers[0][map.tileIndex(5, 3)] = TilePump;
  map.layers[1][map.tileIndex(2, 2)] = TileFungusSeed;
  map.layers[1][map.tileIndex(0, 3)] = TileSeedFlower;
  map.layers[1][map.tileIndex(5, 0)] = TileSeed;
  tn::SourceTiles tiles;
  TileReading reading;
  ASSERT_TRUE(reading.readFrom(tiles, map));

  // (1, 0) packs to 1 and (4, 2) to 0x200000004, so the upper row comes first although it was set
  // second.
  EXPECT_EQ(tiles.sourceTiles, (std::vector<uint64_t>{PackedTile(1, 0), PackedTile(4, 2)}));
  EXPECT_EQ(tiles.sunTileList(), (std::vector<uint64_t>{PackedTile(3, 1)}));
  EXPECT_EQ(reading.pumps, (std::vector<uint64_t>{PackedTile(5, 3)}));
  EXPECT_EQ(reading.fungusSeeds, (std::vector<uint64_t>{PackedTile(2, 2)}));
  EXPECT_EQ(reading.plantSeeds, (std::vector<uint64_t>{PackedTile(5, 0), PackedTile(0, 3)}));
  EXPECT_EQ(reading.plantSeedKinds, (std::vector<uint16_t>{TileSeed, TileSeedFlower}));

  // Writing to `layers` directly leaves editCounter alone, which is what the reader compares.
  map.layers[0][map.tileIndex(4, 2)] = 0;  // not counted as an edit: the lists stay
  EXPECT_FALSE(reading.readFrom(tiles, map));
  EXPECT_EQ(tiles.sourceTiles.size(), 2u);

  // Lists the springs anew without asking the counter, so the removed one at (4, 2) now
  // disappears.
  tiles.listSprings(map);
  EXPECT_EQ(tiles.sourceTiles, (std::vector<uint64_t>{PackedTile(1, 0)}));
}

}  // namespace
