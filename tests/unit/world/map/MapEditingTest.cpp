// Tile writes, placement rules, the edit counter and the changed-tile notice of the Map.
#include <gtest/gtest.h>

#include "MapTestSupport.h"

using tn::test::CellAt;
using tn::test::MakeShapedMap;

// The default 512 by 150 tiles give the cell grid by eight cells a side: 512 * 8 = 4096 and 150 *
// 8 = 1200. Stone is still accepted here, but its mask is 0, so the cell at (26, 34) inside tile
// (3, 4) stays open.
TEST(MapConstruction, StartsEmptyAtDefaultSizeWithoutShapes) {
  Map map;
  EXPECT_EQ(map.width, 512);
  EXPECT_EQ(map.height, 150);
  EXPECT_EQ(map.cellWidth, 4096);
  EXPECT_EQ(map.cellHeight, 1200);
  EXPECT_EQ(map.cellKind.size(), size_t(4096) * 1200);
  EXPECT_EQ(map.kindCount, 0);
  EXPECT_TRUE(map.currentPath.empty());
  // Without a tile set no kind has a shape, so nothing becomes solid.
  map.placeTile(3, 4, TileStone, 0);
  EXPECT_EQ(map.kindMask(TileStone), 0u);
  EXPECT_EQ(CellAt(map, 3 * 8 + 2, 4 * 8 + 2), 0);
}

// The shaped map is 8 tiles wide and 6 high, so column 8 and row 6 are the first positions
// outside. There tileAt answers -1, which differs from an empty tile, and solidMask answers 0.
TEST(MapAccess, OutsideTheMapAndBadLayers) {
  auto map = MakeShapedMap();
  map->setTile(1, 1, TileStone, 0);
  EXPECT_EQ(map->tileAt(1, 1, 0), TileStone);
  EXPECT_EQ(map->tileAt(-1, 0, 0), -1);
  EXPECT_EQ(map->tileAt(8, 0, 0), -1);
  EXPECT_EQ(map->tileAt(0, 6, 0), -1);
  EXPECT_EQ(map->tileAt(1, 1, 4), -1);
  EXPECT_EQ(map->tileAt(1, 1, -1), -1);
  EXPECT_EQ(map->solidMask(-1, 0), 0u);
  EXPECT_EQ(map->solidMask(1, 1), tn::test::kAllCells);
  // A bad layer or position counts as not empty, so a false answer does not prove that a tile is
  // there.
  EXPECT_FALSE(map->isTileEmpty(1, 1, 7));
  EXPECT_FALSE(map->isTileEmpty(99, 1, 0));
  EXPECT_TRUE(map->isTileEmpty(2, 1, 0));
}

// One placement that must fail, with the code expected from placeTile. GoogleTest finds PrintTo by
// itself and uses it to name the case in a failure.
struct Refusal {
  int col, row, kind, layer, result;
  friend void PrintTo(const Refusal& r, std::ostream* out) {
    *out << "(" << r.col << "," << r.row << ") kind " << r.kind << " layer " << r.layer;
  }
};

class MapRefusals : public ::testing::TestWithParam<Refusal> {};

// Each case tries placeTile first and then, except for refused kinds, the two raw writes. Those
// are skipped for a refused kind because they would write it and raise the counter.
TEST_P(MapRefusals, ChangeNothing) {
  const Refusal r = GetParam();
  auto map = MakeShapedMap();
  int before = map->editCounter.load();
  EXPECT_EQ(map->placeTile(r.col, r.row, uint16_t(r.kind), r.layer), r.result);
  // The raw writes refuse the same positions and layers (they do not judge kinds).
  if (r.result != PlaceRefusedKind) {
    map->setTile(r.col, r.row, r.kind, r.layer);
    map->putTile(r.col, r.row, uint16_t(r.kind), r.layer);
  }
  EXPECT_EQ(map->editCounter.load(), before);
  // Tile (2, 2) is the target of the refused kinds and bad layers, and a neighbour for the
  // positions outside the map. It must stay empty on all four layers in either case.
  for (int layer = 0; layer < 4; ++layer) EXPECT_TRUE(map->isTileEmpty(2, 2, layer));
}

INSTANTIATE_TEST_SUITE_P(Cases, MapRefusals,
                         ::testing::Values(Refusal{2, 2, 7, 0, PlaceRefusedKind}, Refusal{2, 2, 15, 1, PlaceRefusedKind},
                                           Refusal{2, 2, 22, 3, PlaceRefusedKind}, Refusal{2, 2, TileStone, 4, PlaceBadLayer},
                                           Refusal{2, 2, TileStone, -1, PlaceBadLayer},
                                           Refusal{-1, 2, TileStone, 0, PlaceOutsideMap},
                                           Refusal{8, 2, TileStone, 0, PlaceOutsideMap},
                                           Refusal{2, 6, TileStone, 0, PlaceOutsideMap}));

TEST(MapPlacement, PlacedKindReportsDone) {
  auto map = MakeShapedMap();
  int before = map->editCounter.load();
  EXPECT_EQ(map->placeTile(2, 2, TileStone, 1), PlaceDone);
  EXPECT_EQ(map->tileAt(2, 2, 1), TileStone);
  // A placement has to raise the counter, but by how much is left open here; the exact step of one
  // is checked for putTile and resize.
  EXPECT_GT(map->editCounter.load(), before);
  // Cell (16, 16) is the top left cell of tile (2, 2), so the solid cells follow a stone on layer
  // 1 as well.
  EXPECT_EQ(CellAt(*map, 16, 16), 1);
}

// Erasing works in two steps when a tile has a hose piece: the first erase removes the hose from
// layer 2 although layer 0 was asked, and the second one reaches the stone on layer 0.
TEST(MapPlacement, EraseTakesTheHoseWhateverLayerWasAsked) {
  auto map = MakeShapedMap();
  map->putTile(2, 2, TileStone, 0);
  map->putTile(2, 2, TileHoseFirst, 2);
  map->placeTile(2, 2, TileEmpty, 0);
  EXPECT_EQ(map->tileAt(2, 2, 0), TileStone);
  EXPECT_EQ(map->tileAt(2, 2, 2), TileEmpty);
  map->placeTile(2, 2, TileEmpty, 0);
  EXPECT_EQ(map->tileAt(2, 2, 0), TileEmpty);
}

// The search for the hose's new layer starts after its old one: from layer 1 it passes the earth
// on 2 and takes 3, although layer 0 is free too.
TEST(MapPlacement, AKindPlacedOnTheHoseLayerMovesTheHoseAside) {
  auto map = MakeShapedMap();
  map->putTile(2, 2, TileHoseFirst, 1);
  map->putTile(2, 2, TileEarth, 2);
  map->placeTile(2, 2, TileStone, 1);
  EXPECT_EQ(map->tileAt(2, 2, 1), TileStone);
  EXPECT_EQ(map->tileAt(2, 2, 2), TileEarth);
  EXPECT_EQ(map->tileAt(2, 2, 3), TileHoseFirst);
  EXPECT_EQ(map->hoseLayerAt(2, 2), 3);
}

// With no free layer left for the hose to move to, it is lost and hoseLayerAt answers -1. The
// other three layers must not be pushed out for it.
TEST(MapPlacement, WithAllLayersFullTheKindReplacesTheHose) {
  auto map = MakeShapedMap();
  map->putTile(2, 2, TileHoseFirst, 0);
  map->putTile(2, 2, TileEarth, 1);
  map->putTile(2, 2, TileSun, 2);
  map->putTile(2, 2, TileSeed, 3);
  map->placeTile(2, 2, TileStone, 0);
  EXPECT_EQ(map->tileAt(2, 2, 0), TileStone);
  EXPECT_EQ(map->hoseLayerAt(2, 2), -1);
  EXPECT_EQ(map->tileAt(2, 2, 3), TileSeed);
}

TEST(MapPlacement, HosePiecesFindTheirLayer) {
  auto map = MakeShapedMap();
  // The requested layer is taken: the next free one after it.
  map->putTile(2, 2, TileEarth, 3);
  map->placeTile(2, 2, TileHoseFirst, 3);
  // The search wraps around: after the taken layer 3 comes layer 0.
  EXPECT_EQ(map->hoseLayerAt(2, 2), 0);
  // A tile that already has a hose piece keeps it in its layer.
  map->placeTile(2, 2, TileHoseFirst + 1, 2);
  EXPECT_EQ(map->hoseLayerAt(2, 2), 0);
  EXPECT_TRUE(map->isTileEmpty(2, 2, 2));
  // All layers full: the requested layer is overwritten.
  map->putTile(4, 2, TileEarth, 0);
  map->putTile(4, 2, TileStone, 1);
  map->putTile(4, 2, TileSun, 2);
  map->putTile(4, 2, TileSeed, 3);
  map->placeTile(4, 2, TileHoseFirst, 2);
  EXPECT_EQ(map->hoseLayerAt(4, 2), 2);
  EXPECT_EQ(map->tileAt(4, 2, 3), TileSeed);
}

// The counter counts writes, while the changed list follows changes of the solid cells. A rewrite
// with the same kind therefore raises the counter by one, lists no tile and leaves the weathering
// record valid.
TEST(MapPlacement, SameKindRewriteCountsButListsNothing) {
  auto map = MakeShapedMap();
  map->putTile(2, 2, TileEarth, 0);
  map->weathering.assign(size_t(map->width) * map->height, TileWeathering{1.0f, 1.0f, 5.0, true});
  std::vector<TilePosition> changed;
  bool all = false;
  // This empties the notice left by building the map and by the first earth, so that the later
  // call shows the rewrite alone.
  map->takeChangedTiles(changed, all);
  int before = map->editCounter.load();
  map->putTile(2, 2, TileEarth, 0);
  EXPECT_EQ(map->editCounter.load(), before + 1);
  map->takeChangedTiles(changed, all);
  EXPECT_TRUE(changed.empty());
  EXPECT_FALSE(all);
  EXPECT_TRUE(map->weathering[map->tileIndex(2, 2)].valid);
  // A different weathering kind starts the record afresh.
  map->putTile(2, 2, TileStone, 0);
  EXPECT_FALSE(map->weathering[map->tileIndex(2, 2)].valid);
}

TEST(MapCells, SpringOutletStaysOpen) {
  auto map = MakeShapedMap();
  map->placeTile(1, 1, TileSpring, 0);
  // Bit row * 8 + column stands for a cell of the tile, so the two outlet cells in the bottom row
  // are 7 * 8 + 3 = 59 and 7 * 8 + 4 = 60.
  EXPECT_EQ(map->kindMask(TileSpring), tn::test::kAllCells & ~((uint64_t(1) << 59) | (uint64_t(1) << 60)));
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      bool outlet = r == 7 && (c == 3 || c == 4);
      EXPECT_EQ(CellAt(*map, 8 + c, 8 + r), outlet ? 0 : 1) << "cell " << c << "," << r;
    }
}

TEST(MapCells, ShapeRulesOfOpenKinds) {
  auto map = MakeShapedMap();
  for (int kind : {0, 1, 2, 5, 7, 22, 27, 28, 29, 30, 40}) EXPECT_EQ(map->kindMask(uint16_t(kind)), 0u) << kind;
  for (int kind : {23, 24, 25}) EXPECT_EQ(map->kindMask(uint16_t(kind)), tn::test::kAllCells) << kind;
  EXPECT_EQ(map->kindMask(TileCulvert), tn::test::kCulvertShape);
  EXPECT_EQ(map->kindMask(42), 0u);  // beyond the tile set
}

// A cell byte of 0 is open, 1 is solid and 2 is ice. Placing a shapeless kind keeps the ice in
// cell (19, 21), while a solid kind overwrites it with 1.
TEST(MapCells, IceSurvivesOpenPlacementAndBecomesSolidUnderStone) {
  auto map = MakeShapedMap();
  const int x = 2 * 8 + 3, y = 2 * 8 + 5;
  map->cellKind[map->cellIndex(x, y)] = 2;
  map->placeTile(2, 2, TileSun, 0);
  EXPECT_EQ(CellAt(*map, x, y), 2);
  map->placeTile(2, 2, TileStone, 1);
  EXPECT_EQ(CellAt(*map, x, y), 1);
  map->rebuildCellMasks();
  EXPECT_EQ(CellAt(*map, x, y), 1);
  map->placeTile(2, 2, TileEmpty, 1);
  // The ice is put back by hand after the stone is gone. A full rebuild derives each cell from the
  // tile shapes alone and so clears it to 0, unlike a single placement.
  map->cellKind[map->cellIndex(x, y)] = 2;
  map->rebuildCellMasks();
  EXPECT_EQ(CellAt(*map, x, y), 0);
}

TEST(MapChanges, ListAndAllChangedFlag) {
  auto map = MakeShapedMap();
  // The list starts with a stray entry to prove that takeChangedTiles replaces what the caller
  // passes in and does not append to it.
  std::vector<TilePosition> changed{{9, 9}};
  bool all = false;
  map->takeChangedTiles(changed, all);
  EXPECT_TRUE(all);  // from the rebuild of the tile set
  EXPECT_TRUE(changed.empty());
  map->placeTile(3, 1, TileStone, 0);
  map->placeTile(3, 1, TileEmpty, 0);
  map->placeTile(4, 2, TileSun, 0);  // no shape: no cell byte changes
  map->takeChangedTiles(changed, all);
  EXPECT_FALSE(all);
  // The list keeps the order of the writes and does not merge repeats: placing and erasing the
  // stone gives (3, 1) twice. The second take below finds it empty, since taking it also clears
  // it.
  EXPECT_EQ(changed, (std::vector<TilePosition>{{3, 1}, {3, 1}}));
  map->takeChangedTiles(changed, all);
  EXPECT_TRUE(changed.empty());
}

// The search goes layer by layer, then row by row, then by column. Each hit is packed as row in
// the upper 32 bits and column in the lower, so (5, 0) on layer 1 is plain 5, after both hits of
// layer 0.
TEST(MapTiles, FindTilesOrderPackingAndAppend) {
  auto map = MakeShapedMap();
  map->putTile(5, 0, TilePump, 1);
  map->putTile(2, 3, TilePump, 0);
  map->putTile(1, 3, TilePump, 0);
  map->putTile(2, 3, TilePump, 2);
  std::vector<uint64_t> found;
  map->findTiles(TilePump, found);
  const std::vector<uint64_t> expected{(uint64_t(3) << 32) | 1, (uint64_t(3) << 32) | 2, 5, (uint64_t(3) << 32) | 2};
  EXPECT_EQ(found, expected);
  map->findTiles(TilePump, found);
  // The second search appends its four hits to the four already there; a caller that reuses the
  // vector has to clear it first.
  EXPECT_EQ(found.size(), 8u);
}

// An unchanged size is no shortcut: tiles, occupancy, cell bytes and wet flags are all cleared,
// and the counter rises by one.
TEST(MapTiles, ResizeToTheSameSizeZeroesAndCounts) {
  auto map = MakeShapedMap();
  map->putTile(1, 1, TileStone, 0);
  map->setOccupancy(1, 1, 7);
  map->wetFlags[5] = 1;
  int before = map->editCounter.load();
  map->resize(8, 6);
  EXPECT_EQ(map->editCounter.load(), before + 1);
  EXPECT_TRUE(map->isTileEmpty(1, 1, 0));
  EXPECT_TRUE(map->isCellFree(1, 1));
  EXPECT_EQ(CellAt(*map, 8, 8), 0);
  EXPECT_EQ(map->wetFlags[5], 0);
}

TEST(MapSurface, SurfaceEarthNeedsTopGroundAndOpenAir) {
  auto map = MakeShapedMap();
  for (int col = 0; col < 8; ++col) map->putTile(col, 3, TileEarth, 0);
  map->putTile(2, 3, TileStone, 1);  // another solid kind in the tile
  map->putTile(3, 3, TileSun, 1);    // a shapeless kind does not matter
  map->putTile(4, 2, TileCulvert, 0);
  map->computeSurfaceRows(0, 7);
  // Each entry is the row of the topmost solid tile in its column, which is 3 except for column 4,
  // where the culvert stands at row 2. Stone counts here too, although it is no surface earth.
  EXPECT_EQ(map->surfaceRows, (std::vector<int32_t>{3, 3, 3, 3, 2, 3, 3, 3}));
  EXPECT_TRUE(map->isSurfaceEarth(0, 3));
  EXPECT_FALSE(map->isSurfaceEarth(2, 3));
  EXPECT_TRUE(map->isSurfaceEarth(3, 3));
  EXPECT_TRUE(map->isSurfaceEarth(4, 2));
  EXPECT_FALSE(map->isSurfaceEarth(4, 3));  // below the culvert
  // Water or ice three cells above the middle column closes it.
  map->wetFlags[map->cellIndex(5 * 8 + 4, 3 * 8 - 3)] = 1;
  map->cellKind[map->cellIndex(6 * 8 + 4, 3 * 8 - 3)] = 2;
  // The surface rows were not computed again after the two cells were set, so this check reads the
  // water and ice directly. For column 5 the cell is (44, 21), three above the tile's top cell row
  // 24.
  EXPECT_FALSE(map->isSurfaceEarth(5, 3));
  EXPECT_FALSE(map->isSurfaceEarth(6, 3));
  EXPECT_TRUE(map->isOpenAboveSurface(6, 0));  // above the grid
}

// The question is about the tile above the given one. Row 0 has nothing above it and counts as
// open, a stone above closes (1, 2), and a culvert above leaves (2, 2) open.
TEST(MapSurface, TileBelowOpen) {
  auto map = MakeShapedMap();
  map->putTile(1, 1, TileStone, 0);
  map->putTile(2, 1, TileCulvert, 0);
  EXPECT_TRUE(map->isTileBelowOpen(1, 0));
  EXPECT_FALSE(map->isTileBelowOpen(1, 2));
  EXPECT_TRUE(map->isTileBelowOpen(2, 2));
  EXPECT_TRUE(map->isTileBelowOpen(3, 2));
}

TEST(MapDump, PrintsLayerZero) {
  auto map = MakeShapedMap(3, 2);
  map->putTile(0, 0, TileStone, 0);
  map->putTile(2, 1, TileCulvert, 0);
  map->putTile(1, 1, TileEarth, 1);
  testing::internal::CaptureStdout();
  map->dumpLayer0();
  // Kinds are printed as four hexadecimal digits, each followed by a space, also at the end of a
  // row. The earth on layer 1 does not show up.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "W: 3   H: 2\n0017 0000 0000 \n0000 0000 0029 \n");
}
