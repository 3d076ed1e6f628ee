// The fungus scene and its pictures: which fungi are drawn where, the tile entries and their keys, the
// lookup by cell, the cell and quarter-cell pictures of every kind pinned by checksums, and wilting.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "ecology/fungi/FungusLife.h"
#include "ecology/fungi/FungusScene.h"
#include "StateAccess.h"

namespace {

// The foot is fixed at cell (20, 31), and several tests below write cell and quarter-cell
// coordinates out from it as plain numbers, so moving it here breaks them. The default seed is
// part of the pinned checksums in the same way.
FungusDrawItem Item(int kind, float size, float ageFade = 0.0f, uint32_t seed = 12345, int dir = 0) {
  FungusDrawItem item;
  item.x = 20, item.y = 31, item.kind = kind, item.dir = dir, item.size = size, item.ageFade = ageFade;
  item.seed = seed;
  return item;
}

// Red goes into the top byte and the low byte is a full alpha of 255, as in Rgba(242, 239, 230) =
// 0xf2efe6ff. A painted colour is therefore never 0, which leaves 0 free to mean that nothing is
// drawn. The channels are not masked, so each must lie in 0..255.
uint32_t Rgba(int r, int g, int b) { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 255u; }

// FNV-1a over the quarter-cell picture of a 16 x 16-cell window around the foot, and the count painted.
std::pair<uint64_t, int> FineChecksum(const FungusDrawItem& item) {
  uint64_t hash = 1469598103934665603ull;
  int painted = 0;
  // Quarter coordinates are twice the cell coordinates. With the foot at (20, 31) the rows run
  // from 34 to 65 and the columns from 24 to 55, 32 x 32 quarters in all.
  for (int hy = 2 * (item.y - 14); hy < 2 * (item.y + 2); ++hy) {
    for (int hx = 2 * (item.x - 8); hx < 2 * (item.x + 8); ++hx) {
      const uint32_t c = FungusScene::finePixel(item, hx, hy, 2);
      painted += c != 0;
      // Empty quarters are hashed as four zero bytes too, so a picture that only moves within the
      // window still changes the checksum. Taking the bytes by shifts, lowest first, keeps the
      // result the same on machines of either byte order.
      for (int k = 0; k < 4; ++k) hash = (hash ^ ((c >> (8 * k)) & 0xffu)) * 1099511628211ull;
    }
  }
  return {hash, painted};
}

// Hashes 14 rows by 13 columns of whole cells, from 12 above the foot to 1 below it. It gives no
// painted count, so a test for an empty picture has to compare two checksums.
uint64_t CellChecksum(const FungusDrawItem& item) {
  uint64_t hash = 1469598103934665603ull;
  for (int row = item.y - 12; row <= item.y + 1; ++row) {
    for (int col = item.x - 6; col <= item.x + 6; ++col) {
      const uint32_t c = FungusScene::itemPixel(item, col, row);
      for (int k = 0; k < 4; ++k) hash = (hash ^ ((c >> (8 * k)) & 0xffu)) * 1099511628211ull;
    }
  }
  return hash;
}

TEST(FungusPixels, GoldenPicturesOfEveryKindAtCellAndQuarterResolution) {
  struct Case {
    FungusDrawItem item;
    uint64_t fine;
    uint64_t cell;
  };
  // The tree fungus stands here once for each side, since dir decides where its shelves lie, and
  // the last case pins a small fungus that is half way through wilting.
  const Case cases[] = {
      {Item(FungusFlyAgaric, 0.9f), UINT64_C(0x9825ff61fec14f9c), UINT64_C(0xadd78fc11e423df1)},
      {Item(FungusPorcini, 0.9f), UINT64_C(0x1d0b08f964479b0f), UINT64_C(0x30890415e9dc825d)},
      {Item(FungusCaps, 0.9f), UINT64_C(0x9461eed58d5663df), UINT64_C(0x57101eb6d10cfaf4)},
      {Item(FungusTree, 0.9f, 0.0f, 12345, -1), UINT64_C(0x87356aee0e0d9efa), UINT64_C(0x3a17d5893177e31a)},
      {Item(FungusTree, 0.9f, 0.0f, 777, 1), UINT64_C(0x478807cca6a02101), UINT64_C(0x305cca93867a2a8e)},
      {Item(FungusFlyAgaric, 0.4f, 0.5f, 99), UINT64_C(0x64501275d97da39), UINT64_C(0x8ef0556de649594c)},
  };
  for (const Case& c : cases) {
    const auto [fine, painted] = FineChecksum(c.item);
    // Without a least painted count, the checksum of an empty window could be pinned as a golden
    // picture unnoticed.
    EXPECT_GT(painted, 20) << c.item.kind;
    // A failure prints the checksum found in hex, in the form the table above takes when a picture
    // is changed on purpose.
    EXPECT_EQ(fine, c.fine) << c.item.kind << " " << std::hex << fine;
    EXPECT_EQ(CellChecksum(c.item), c.cell) << c.item.kind << " " << std::hex << CellChecksum(c.item);
  }
}

TEST(FungusPixels, TooSmallAfterWiltingDrawsNothing) {
  for (int kind = 0; kind < 4; ++kind) {
    const FungusDrawItem item = Item(kind, 0.15f, 1.0f, 12345, kind == FungusTree ? 1 : 0);  // 0.075 left
    EXPECT_EQ(FineChecksum(item).second, 0) << kind;
    // The reference for an empty cell window is the same kind at size 0, as its checksum covers
    // the same cells around the same foot.
    EXPECT_EQ(CellChecksum(item), CellChecksum(Item(kind, 0.0f))) << kind;
  }
}

TEST(FungusPixels, AFlyAgaricAtCellResolutionHasAWhiteStemAndASpottedRedCap) {
  const FungusDrawItem item = Item(FungusFlyAgaric, 1.0f, 0.0f, 1);
  // The stem fills rows 31, 30 and 29 of the foot column, and the cap begins in row 28.
  for (int h = 0; h < 3; ++h) EXPECT_EQ(FungusScene::itemPixel(item, 20, 31 - h), Rgba(242, 239, 230)) << h;
  EXPECT_EQ(FungusScene::itemPixel(item, 21, 31), 0u);
  // The lower cap row spans -3..3 (white where 3 dx + 24 + seed has its low two bits 0), the top row -2..2.
  EXPECT_EQ(FungusScene::itemPixel(item, 17, 28), Rgba(250, 244, 234));
  // With seed 1 the sum is 3 x -3 + 24 + 1 = 16 at column 17, hence white, and 25 at column 20,
  // whose low bits are 01, hence red.
  EXPECT_EQ(FungusScene::itemPixel(item, 20, 28), Rgba(212, 42, 28));
  EXPECT_EQ(FungusScene::itemPixel(item, 24, 28), 0u);
  // The lit channels are cut down to whole numbers, not rounded: 1.15 x 212 = 243.8 gives 243.
  EXPECT_EQ(FungusScene::itemPixel(item, 19, 27), Rgba(243, 48, 32));  // the lit top, 1.15 x red
  EXPECT_EQ(FungusScene::itemPixel(item, 23, 27), 0u);

  const FungusDrawItem wilted = Item(FungusPorcini, 1.0f, 1.0f);
  EXPECT_EQ(FungusScene::itemPixel(wilted, 20, 31), Rgba(110, 85, 60));
  EXPECT_EQ(FungusScene::itemPixel(wilted, 21, 31), 0u);  // half size: a one-cell stem
}

TEST(FungusPixels, ATreeFungusGrowsOnItsSideOfTheWood) {
  for (const int dir : {-1, 1}) {
    const FungusDrawItem item = Item(FungusTree, 0.9f, 0.0f, 4242, dir);
    EXPECT_NE(FungusScene::itemPixel(item, 20 + dir, 31), 0u);
    EXPECT_EQ(FungusScene::itemPixel(item, 20 - dir, 31), 0u);
    int left = 0, right = 0;
    for (int hy = 2 * 20; hy < 2 * 33; ++hy) {
      for (int hx = 2 * 12; hx < 2 * 29; ++hx) {
        if (FungusScene::finePixel(item, hx, hy, 2) == 0) continue;
        // The window covers cells 12 to 28, eight on either side of the foot, so neither count is
        // favoured.
        if (hx < 2 * 20) ++left;  // the foot cell itself (hx 40, 41) may carry either side's shelf
        if (hx > 2 * 20 + 1) ++right;
      }
    }
    EXPECT_GT(dir < 0 ? left : right, 10) << dir;
    // The far side must be exactly empty, while the near side only needs more than 10 quarters, as
    // its shape varies with the seed.
    EXPECT_EQ(dir < 0 ? right : left, 0) << dir;
  }
}

TEST(FungusPixels, AFullyWiltedFungusIsUniformlyBrown) {
  for (int kind = 0; kind < 4; ++kind) {
    const FungusDrawItem item = Item(kind, 1.0f, 1.0f, 31337, kind == FungusTree ? 1 : 0);
    int painted = 0;
    for (int hy = 2 * (item.y - 14); hy < 2 * (item.y + 2); ++hy) {
      for (int hx = 2 * (item.x - 8); hx < 2 * (item.x + 8); ++hx) {
        const uint32_t c = FungusScene::finePixel(item, hx, hy, 2);
        if (c == 0) continue;
        ++painted;
        // The channels are unpacked from the top byte down, and one step of tolerance allows for
        // rounding when the colours are mixed.
        EXPECT_NEAR(int(c >> 24), 110, 1);
        EXPECT_NEAR(int((c >> 16) & 0xff), 85, 1);
        EXPECT_NEAR(int((c >> 8) & 0xff), 60, 1);
      }
    }
    // The loop skips empty quarters, so a fungus that drew nothing would pass every colour check
    // without this count.
    EXPECT_GT(painted, 10) << kind;
  }
}

TEST(FungusScene, WaitingFungiAreNotDrawnAndEntriesReachNeighbouringTilesWithMaskedKeys) {
  FungusPopulation population;
  Fungus& edge = tn::test::FungiOf(population).fungi.emplace_back();
  // All fields of edge are set before the next emplace_back, which may move the vector's storage
  // and leave this reference dangling.
  edge.tileX = 0, edge.tileY = 3, edge.kind = FungusCaps, edge.seed = 3, edge.size = 0.5;
  Fungus& waiting = tn::test::FungiOf(population).fungi.emplace_back();
  waiting.tileX = 5, waiting.tileY = 3, waiting.waiting = 1, waiting.size = 0.5;
  // The spore lies in cell column 12 and row -1. At 8 cells to a tile that is tile (1, -1): the
  // row has to round down, as rounding towards zero would put it in tile row 0.
  tn::test::FungiOf(population).spores.push_back(Spore{12.5, -0.5, 0, 0, 0, 0});
  population.buildScene(8);
  population.adoptScene();
  const FungusScene& scene = *tn::test::FungiOf(population).scenes.drawn();
  ASSERT_EQ(scene.items.size(), 1u);
  // Tile row 3 covers cell rows 24 to 31, and the foot stands in the lowest, 3 x 8 + 7.
  EXPECT_EQ(scene.items[0].y, 31);
  EXPECT_GE(scene.items[0].x, 2);
  EXPECT_LE(scene.items[0].x, 5);
  std::set<uint64_t> keys;
  for (const FungusSceneEntry& e : scene.entries) keys.insert(e.key);
  EXPECT_TRUE(keys.count(tn::FungusTileKey(-1, 3)));  // five cells to the left reach tile column -1
  EXPECT_TRUE(keys.count(tn::FungusTileKey(0, 3)));
  EXPECT_TRUE(keys.count(tn::FungusTileKey(1, -1)));  // the spore above the grid
  EXPECT_TRUE(std::is_sorted(scene.entries.begin(), scene.entries.end()));
  EXPECT_EQ(population.pixelAtCell(12, -1), FungusScene::SporeColour);
  uint32_t quarters[4];
  EXPECT_EQ(population.quartersAtCell(12, -1, quarters), 1);
  EXPECT_EQ(quarters[0], FungusScene::SporeColour);
  EXPECT_EQ(quarters[3], 0u);
  // Far from every entry the answer is -1, which is distinct from a count of painted quarters.
  EXPECT_EQ(population.quartersAtCell(100, 100, quarters), -1);
}

TEST(FungusScene, TheRendererSeesANewSceneOnlyOnceItIsAdopted) {
  FungusPopulation population;
  Fungus& f = tn::test::FungiOf(population).fungi.emplace_back();
  f.tileX = 2, f.tileY = 3, f.kind = FungusPorcini, f.seed = 8, f.size = 1.0;
  population.buildScene(8);
  // The item is returned by value, because the scene it lies in is replaced by the builds and
  // adoptions that follow.
  const FungusDrawItem item = [&] {
    population.adoptScene();
    return tn::test::FungiOf(population).scenes.drawn()->items[0];
  }();
  EXPECT_EQ(population.pixelAtCell(item.x, item.y), Rgba(217, 199, 160));
  tn::test::FungiOf(population).fungi.clear();
  population.buildScene(8);
  EXPECT_EQ(population.pixelAtCell(item.x, item.y), Rgba(217, 199, 160));  // still the adopted one
  population.adoptScene();
  EXPECT_EQ(population.pixelAtCell(item.x, item.y), 0u);
  // Later scenes are built in the storage of the first one and keep nothing of it.
  for (int build = 0; build < 3; ++build) {
    population.buildScene(8);
    population.adoptScene();
    EXPECT_TRUE(tn::test::FungiOf(population).scenes.drawn()->items.empty());
    EXPECT_TRUE(tn::test::FungiOf(population).scenes.drawn()->entries.empty());
    EXPECT_EQ(population.pixelAtCell(item.x, item.y), 0u);
  }
}

TEST(FungusScene, FungusQuartersStandInFrontOfThePlants) {
  const uint32_t fungus[4] = {0, 7, 0, 9};
  uint32_t plants[4] = {1, 2, 0, 0};
  // A fungus quarter of 0 is transparent and any other replaces the plant's, written into the
  // plant array. Quarter 1 is covered (2 becomes 7) and quarter 3 is filled with 9, so the result
  // is 3 painted quarters and not 2 + 2, as quarter 1 was painted in both.
  EXPECT_EQ(tn::FungusInFront(fungus, 2, plants, 2), 3);
  EXPECT_EQ(plants[0], 1u);
  EXPECT_EQ(plants[1], 7u);
  EXPECT_EQ(plants[2], 0u);
  EXPECT_EQ(plants[3], 9u);
}

}  // namespace
