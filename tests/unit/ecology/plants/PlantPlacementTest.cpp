// Where a plant may grow a cell or root, and the choice of its layer, on the tile index.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ecology/plants/PlantPlacement.h"
#include "StateAccess.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 14;

struct Placement {
  PlantPopulation population;
  std::set<std::pair<int, int>> solidTiles;

  Plant& add(int x, int y, int layer, bool seed = false) {
    Plant& p = tn::test::PlantsOf(population).plants.emplace_back();
    p.tileX = x, p.tileY = y, p.layer = layer, p.isSeed = seed ? 1 : 0;
    p.genome = 0x12345679u;  // not a flower
    return p;
  }
  void index() { population.rebuildTileIndex(kColumns, kRows); }
  bool open(int tx, int ty) const {
    return tx >= 0 && ty >= 0 && tx < kColumns && ty < kRows && !solidTiles.count({tx, ty});
  }
  size_t none() const { return population.records().size(); }
  bool cellFree(int x, int y, size_t skip, int layer) {
    return tn::PlantCellFree(population, x, y, skip, layer, [this](int tx, int ty) { return open(tx, ty); });
  }
  bool canRoot(int x, int y, size_t skip, int layer) {
    return tn::CanRootAt(population, x, y, skip, layer, [this](int tx, int ty) { return open(tx, ty); });
  }
  int choose(int x, int y, size_t skip) {
    return tn::ChooseLayer(population, x, y, skip, [this](int tx, int ty) { return open(tx, ty); });
  }
};

TEST(PlantPlacement, BasesAndCrownsBlockTheirLayer) {
  Placement w;
  Plant& tree = w.add(5, 10, 0);
  const PlantShapeList& shape = tree.shape();
  tree.shapeCells[0] = 0.5;  // the first trunk cell
  const int coveredX = 5 + shape.cells[0].dx, coveredY = 10 + shape.cells[0].dy;
  w.add(12, 10, 0, true);  // a lying seed
  w.solidTiles.insert({8, 4});
  w.index();

  EXPECT_FALSE(w.cellFree(-1, 3, w.none(), 0));
  EXPECT_FALSE(w.cellFree(8, 4, w.none(), 0));
  EXPECT_TRUE(w.cellFree(8, 5, w.none(), 0));
  // A base blocks its own layer, a lying seed both.
  EXPECT_FALSE(w.cellFree(5, 10, w.none(), 0));
  EXPECT_TRUE(w.cellFree(5, 10, w.none(), 1));
  EXPECT_FALSE(w.cellFree(12, 10, w.none(), 0));
  EXPECT_FALSE(w.cellFree(12, 10, w.none(), 1));
  EXPECT_TRUE(w.cellFree(12, 10, 1, 1));  // the seed itself skipped
  // A present cell blocks its tile in its layer, unless its own plant asks.
  EXPECT_FALSE(w.cellFree(coveredX, coveredY, w.none(), 0));
  EXPECT_TRUE(w.cellFree(coveredX, coveredY, 0, 0));
  EXPECT_TRUE(w.cellFree(coveredX, coveredY, w.none(), 1));
}

TEST(PlantPlacement, RootingKeepsANeighbourDistancePerLayer) {
  Placement w;
  w.add(5, 10, 0);
  w.add(9, 10, 0, true);
  w.index();
  EXPECT_FALSE(w.canRoot(6, 9, w.none(), 0));
  EXPECT_TRUE(w.canRoot(6, 9, w.none(), 1));  // the other layer is free beside a grown plant
  EXPECT_TRUE(w.canRoot(7, 10, w.none(), 0));
  EXPECT_TRUE(w.canRoot(6, 9, 0, 0));  // the plant itself skipped
  // A lying seed next door does not stop rooting; on its own tile it blocks both layers.
  EXPECT_TRUE(w.canRoot(10, 10, w.none(), 0));
  EXPECT_EQ(w.choose(9, 10, w.none()), -1);
  EXPECT_EQ(w.choose(6, 9, w.none()), 1);
}

TEST(PlantPlacement, LayerGoesWhereFewerCrownCellsAreElseADraw) {
  Placement w;
  Plant& back = w.add(3, 10, 1);
  back.shapeCells[0] = 0.2;
  back.shapeCells[1] = 0.2;
  Plant& front = w.add(12, 10, 0);
  front.shapeCells[0] = 0.2;
  w.index();
  const uint32_t before = w.population.random().state;
  EXPECT_EQ(w.choose(5, 10, w.none()), 0);  // two back cells within three columns
  EXPECT_EQ(w.population.random().state, before);
  // With the back plant skipped, or with no crowns around, the counts are even: a 50/50 draw.
  for (const auto& [x, y, skip] : {std::tuple{5, 10, size_t(0)}, std::tuple{16, 4, w.none()}}) {
    XorShift32 expected(w.population.random().state);
    const int drawn = w.choose(x, y, skip);
    EXPECT_EQ(drawn, expected.uniform() >= 0.5 ? 1 : 0);
    EXPECT_EQ(w.population.random().state, expected.state);
  }
}

}  // namespace
