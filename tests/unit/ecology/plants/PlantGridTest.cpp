// The plants' form: shape cells appear and vanish with the grown fraction, never into a taken tile;
// dead wood keeps its cells; grids, light behind front crowns and the minimap marks.
#include <gtest/gtest.h>

#include <set>

#include "GrownPlant.h"
#include "ecology/plants/PlantGrids.h"
#include "StateAccess.h"

namespace {

constexpr int kGridColumns = 20, kGridRows = 14;
using tn::test::kBeech;

struct GridWorld {
  PlantPopulation population;
  std::set<std::pair<int, int>> solid;
  GridWorld() { tn::test::PlantsOf(population).plants.reserve(8); }  // references to plants stay valid
  bool open(int tx, int ty) const { return tx < kGridColumns && ty < kGridRows && !solid.count({tx, ty}); }
  Plant& tree(int x, double grown, int layer = 0) {
    Plant& p = tn::test::PlantsOf(population).plants.emplace_back();
    p.tileX = x, p.tileY = 12, p.genome = kBeech, p.layer = layer, p.absorbedWater = grown * 40.0 / 0.9;
    return p;
  }
  void grow() {
    population.rebuildTileIndex(kGridColumns, kGridRows);
    tn::GrowShapeCells(population, [this](int tx, int ty) { return open(tx, ty); });
  }
  int present(const Plant& p) const {
    int n = 0;
    for (double a : p.shapeCells) n += a > 0.0;
    return n;
  }
};

TEST(PlantGrids, CellsFollowTheGrownFractionAndTheirParents) {
  GridWorld w;
  Plant& p = w.tree(5, 1.0);
  w.grow();
  const int full = w.present(p);
  EXPECT_GT(full, 0);
  EXPECT_EQ(p.gridDirty, 1);
  // Cells below their threshold vanish, and every cell whose parent is gone with them.
  p.absorbedWater = 0.2 * 40.0 / 0.9;
  w.grow();
  EXPECT_LT(w.present(p), full);
  const int32_t* links = PlantShapeLinks(p.species(), p.sizeClass());
  for (int j = 0; j < p.shape().count; ++j) {
    if (p.shapeCells[j] > 0.0 && links[j] >= 0) {
      EXPECT_GT(p.shapeCells[links[j]], 0.0) << j;
    }
  }
  // A lying seed has none.
  p.isSeed = 1;
  w.grow();
  EXPECT_EQ(w.present(p), 0);
}

TEST(PlantGrids, ANewCellNeverTakesAnotherPlantsTileButAnOldOneStays) {
  GridWorld w;
  Plant& first = w.tree(5, 1.0);
  w.grow();
  const int alone = w.present(first);
  tn::test::PlantsOf(w.population).plants.clear();
  Plant& a = w.tree(5, 1.0);
  w.tree(6, 1.0);  // list order: the first plant takes its tiles first
  w.grow();
  Plant& b = tn::test::PlantsOf(w.population).plants[1];
  EXPECT_EQ(w.present(a), alone);
  // Wherever b has a cell, a has none on that tile.
  std::set<std::pair<int, int>> taken;
  for (int j = 0; j < a.shape().count; ++j) {
    if (a.shapeCells[j] > 0.0) taken.insert({a.tileX + a.shape().cells[j].dx, a.tileY + a.shape().cells[j].dy});
  }
  for (int j = 0; j < b.shape().count; ++j) {
    if (b.shapeCells[j] > 0.0) {
      EXPECT_FALSE(taken.count({b.tileX + b.shape().cells[j].dx, b.tileY + b.shape().cells[j].dy}));
    }
  }
  // A solid tile added later does not take a present cell away.
  const int before = w.present(a);
  w.solid.insert({5, 11});
  w.grow();
  EXPECT_EQ(w.present(a), before);
}

TEST(PlantGrids, DeadWoodKeepsCellsAboveItsRemainingWoodAndGrowsNone) {
  GridWorld w;
  Plant& p = w.tree(5, 1.0);
  w.grow();
  const int grown = w.present(p);
  p.deadWood = 1, p.wood = 1.0, p.absorbedWater = 0.0;
  w.grow();
  EXPECT_EQ(w.present(p), grown);
  p.decay = 0.5;
  w.grow();
  const int half = w.present(p);
  EXPECT_LT(half, grown);
  p.decay = 0.0;  // no regrowth
  w.grow();
  EXPECT_EQ(w.present(p), half);
}

TEST(PlantGrids, GridsLightAndMarks) {
  GridWorld w;
  Plant& front = w.tree(5, 1.0, 0);
  Plant& back = w.tree(5, 0.3, 1);
  w.grow();
  // Make the back plant's present cells all lie under the front crown.
  tn::UpdatePlantGrids(w.population, true, [&](int tx, int ty) { return w.open(tx, ty); });
  const std::vector<uint8_t>& scratch = tn::test::PlantsOf(w.population).coveredScratch;
  EXPECT_EQ(front.grid[11 * Plant::GridColumns + 4], 2);
  EXPECT_EQ(front.gridDirty, 0);
  EXPECT_EQ(front.light, 1.0);
  int n = 0, k = 0;
  for (int j = 0; j < back.shape().count; ++j) {
    if (back.shapeCells[j] <= 0.0) continue;
    ++n;
    for (int i = 0; i < front.shape().count; ++i) {
      k += front.shapeCells[i] > 0.0 && front.shape().cells[i].dx == back.shape().cells[j].dx &&
           front.shape().cells[i].dy == back.shape().cells[j].dy;
    }
  }
  ASSERT_GT(n, 0);
  EXPECT_DOUBLE_EQ(back.light, 1.0 - 0.5 * k / n);
  EXPECT_TRUE(std::all_of(scratch.begin(), scratch.end(), [](uint8_t v) { return v == 0; }));
  // A lying seed's grid still marks its base.
  Plant& seed = w.tree(9, 0.0);
  seed.isSeed = 1;
  tn::RebuildPlantGrid(seed, [&](int tx, int ty) { return w.open(tx, ty); });
  EXPECT_EQ(seed.grid[11 * Plant::GridColumns + 4], 2);
  EXPECT_EQ(seed.grid[11 * Plant::GridColumns + 3], 1);

  std::vector<PlantMarkView> marks;
  tn::BuildPlantMarks(w.population, marks);
  ASSERT_EQ(marks.size(), 2u);  // the lying seed has none
  int top = 0;
  for (int j = 0; j < front.shape().count; ++j) {
    if (front.shapeCells[j] > 0.0) top = std::max(top, -front.shape().cells[j].dy);
  }
  EXPECT_EQ(marks[0].tileColumn, 5);
  EXPECT_EQ(marks[0].heightTiles, top);
}

}  // namespace
