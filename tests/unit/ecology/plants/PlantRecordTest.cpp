// The plant record: species, size class and lifetime from the hashes, shapes and their parent links,
// the foliage of the seasons.
#include <gtest/gtest.h>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/TimeUnits.h"

namespace {

Plant At(int x, int y, uint32_t genome = 0) {
  Plant p;
  p.tileX = x;
  p.tileY = y;
  p.genome = genome;
  return p;
}

// Species, size class and lifetime worked out by hand from the position hash of each tile.
struct TileTraits {
  int x, y;
  uint32_t hash;
  int species, sizeClass;
  double lifetime;
};

TEST(PlantRecord, SpeciesSizeClassAndLifetimeFollowFromTheTile) {
  const TileTraits cases[] = {
      {0, 0, 0x0u, 6, 0, 13938352.025635157},          // fir, small, factor 1.0559
      {3, 5, 0x184bc3ebu, 1, 0, 15100773.632410163},   // oak
      {10, 2, 0x29233f84u, 7, 2, 12451476.310368504},  // pine, large
      {17, 9, 0xf6114410u, 0, 1, 7891490.043488212},   // beech, medium, factor 0.822
      {100, 50, 0xd3639d22u, 1, 1, 14955971.61821927},
  };
  for (const TileTraits& c : cases) {
    const Plant p = At(c.x, c.y);
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(p.effectiveGenome(), c.hash);
    EXPECT_EQ(p.species(), c.species);
    EXPECT_EQ(p.sizeClass(), c.sizeClass);
    EXPECT_EQ(PlantSizeClass(c.x, c.y), c.sizeClass);
    EXPECT_DOUBLE_EQ(p.lifetime(), c.lifetime);
  }
  // The genome decides the species, the position the size and the lifetime factor.
  const Plant flower = At(17, 9, 0xf1a00123u);
  EXPECT_EQ(flower.species(), 8);
  EXPECT_EQ(flower.sizeClass(), 1);
  EXPECT_DOUBLE_EQ(flower.lifetime(), 20 * DayUnits * (7891490.043488212 / (80 * DayUnits)));
}

TEST(PlantRecord, SenescenceBiomassAndFlowering) {
  Plant p = At(17, 9);  // beech, lifetime 7891490.04
  const double life = p.lifetime();
  p.age = 0.8 * life;
  EXPECT_DOUBLE_EQ(p.senescence(), 0.0);
  p.age = 0.9 * life;
  EXPECT_NEAR(p.senescence(), 0.5, 1e-12);
  p.age = 2 * life;
  EXPECT_EQ(p.senescence(), 1.0);

  p.age = 0;
  p.absorbedWater = 20.0;  // growth 0.9: grown 0.45
  EXPECT_DOUBLE_EQ(p.biomass(), 0.45);
  p.isSeed = 1;
  EXPECT_EQ(p.biomass(), 0.0);
  p.isSeed = 0;
  p.deadWood = 1;
  p.wood = 0.8;
  p.decay = 0.25;
  EXPECT_DOUBLE_EQ(p.biomass(), 0.6);
}

TEST(PlantShapes, ListSizesAndMapleSharesBeech) {
  const int counts[9][3] = {{11, 21, 29}, {12, 21, 29}, {10, 16, 21}, {11, 21, 29}, {8, 15, 22},
                            {14, 26, 36}, {11, 23, 35}, {15, 23, 33}, {1, 3, 5}};
  for (int s = 0; s < 9; ++s) {
    for (int z = 0; z < 3; ++z) EXPECT_EQ(PlantShapeOf(s, z).count, counts[s][z]) << s << " " << z;
  }
  for (int z = 0; z < 3; ++z) EXPECT_EQ(&PlantShapeOf(3, z), &PlantShapeTable[3 * 3 + z]);
  const PlantShapeList& maple = PlantShapeOf(3, 2);
  const PlantShapeList& beech = PlantShapeOf(0, 2);
  for (int i = 0; i < beech.count; ++i) {
    EXPECT_EQ(maple.cells[i].dx, beech.cells[i].dx);
    EXPECT_EQ(maple.cells[i].dy, beech.cells[i].dy);
    EXPECT_EQ(maple.cells[i].threshold, beech.cells[i].threshold);
  }
  // A pair entry gives the left cell first; the flower's medium shape stands beside its base.
  const PlantShapeList& oakSmall = PlantShapeOf(1, 0);
  EXPECT_EQ(oakSmall.cells[2].dx, -1);
  EXPECT_EQ(oakSmall.cells[3].dx, 1);
  EXPECT_EQ(oakSmall.cells[3].part, PlantFoliage);
  EXPECT_EQ(oakSmall.cells[3].threshold, 0.42);
  EXPECT_EQ(PlantShapeOf(8, 1).cells[0].dy, 0);
  EXPECT_EQ(PlantShapeOf(5, 2).cells[35].dy, -10);  // spruce's top
  EXPECT_EQ(PlantShapeOf(42, -1).count, PlantShapeOf(8, 0).count);  // clamped
}

TEST(PlantShapes, ParentLinksFollowTrunkAndBranches) {
  // Beech, small: 0 -1 W; 0 -2 W; 0 -3 W; -1 -3 F; 1 -3 F; 0 -4 F; -1 -4 F; 1 -4 F; -1 -2 F; 1 -2 F; 0 -5 F.
  // A broadleaf side cell hangs on the trunk cell one step in and one row lower.
  const int32_t beech[11] = {-1, 0, 1, 1, 1, 2, 2, 2, 0, 0, 5};
  const int32_t* links = PlantShapeLinks(0, 0);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(links[i], beech[i]) << i;
  for (int i = 11; i < 36; ++i) EXPECT_EQ(links[i], -1);
  // Spruce, small: a conifer side cell hangs on the trunk cell of its own row.
  // 0 -1 W; 0 -2 W; -1 -1 F; 1 -1 F; 0 -3 W; -1 -2 F; 1 -2 F; ...
  const int32_t* spruce = PlantShapeLinks(5, 0);
  EXPECT_EQ(spruce[1], 0);
  EXPECT_EQ(spruce[2], 0);
  EXPECT_EQ(spruce[3], 0);
  EXPECT_EQ(spruce[5], 1);
  // Flower, medium: the cells beside the base grow from it.
  const int32_t* flower = PlantShapeLinks(8, 1);
  EXPECT_EQ(flower[0], -1);
  EXPECT_EQ(flower[1], -1);
  EXPECT_EQ(flower[2], -1);
}

TEST(PlantShapes, FoliageOfTheSeasons) {
  const struct {
    int32_t group;
    double year, foliage;
  } cases[] = {
      {PlantBroadleaf, 0.02, 0.0},  {PlantBroadleaf, 0.05, 0.2},  {PlantBroadleaf, 0.07, 0.3},
      {PlantBroadleaf, 0.09, 0.5},  {PlantBroadleaf, 0.3, 1.0},   {PlantBush, 0.64, 0.5},
      {PlantFlowers, 0.7, 0.0},     {PlantBroadleaf, 1.3, 1.0},   {PlantConifer, 0.375, 1.0},
      {PlantConifer, 0.875, 0.15},  {PlantConifer, 0.625, 0.35},
  };
  for (const auto& c : cases) EXPECT_NEAR(FoliageFactor(c.group, c.year), c.foliage, 1e-12) << c.group << " " << c.year;
}

}  // namespace
