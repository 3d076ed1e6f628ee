// What animals do to plants and seeds, through the plants' own operations: exactly what a plant loses
// leaves it, the limits hold and a full population refuses a dropped seed.
#include <gtest/gtest.h>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantSeeds.h"
#include "StateAccess.h"

namespace {

TEST(PlantFood, EatenWholeTheWaterLeavesAndTheRecordIsMarked) {
  PlantPopulation plants;
  Plant& p = tn::test::PlantsOf(plants).plants.emplace_back();
  p.absorbedWater = 0.3, p.reserve = 0.1;
  const PlantPopulation::EatenWater eaten = plants.eatWhole(0);
  EXPECT_EQ(eaten.absorbed, 0.3);
  EXPECT_EQ(eaten.reserve, 0.1);
  // The amounts handed back must be gone from the plant, otherwise the same water would exist
  // twice.
  EXPECT_EQ(p.absorbedWater + p.reserve, 0.0);
  // The record is only marked and stays in the list, so the indices of other plants remain valid
  // for now.
  EXPECT_EQ(p.removeMark, 1);
}

TEST(PlantFood, ABiteTakesExactlyWhatTheAbsorbedWaterLost) {
  struct Case {
    // The expected bite is written as the difference before and after, since in floating point 0.5
    // - (0.5 - 0.2) need not equal 0.2 to the last bit and the comparison is exact.
    double absorbed, health, bitten, left, healthLeft;
  } cases[] = {
      {0.5, 0.35, 0.5 - (0.5 - 0.2), 0.5 - 0.2, 0.35 - 0.15},
      {0.1, 0.1, 0.1, 0.0, 0.0},  // less than a bite; health not below 0
  };
  for (const Case& c : cases) {
    PlantPopulation plants;
    Plant& p = tn::test::PlantsOf(plants).plants.emplace_back();
    p.absorbedWater = c.absorbed, p.health = c.health;
    EXPECT_EQ(plants.biteOff(0, 0.2, 0.15), c.bitten) << c.absorbed;
    EXPECT_EQ(p.absorbedWater, c.left) << c.absorbed;
    EXPECT_EQ(p.health, c.healthLeft) << c.absorbed;
  }
}

TEST(PlantFood, ACarriedSeedTakesAtMostOneAndIsRefusedAtTheLimit) {
  PlantPopulation plants;
  Plant& p = tn::test::PlantsOf(plants).plants.emplace_back();
  p.absorbedWater = 2.5;
  // One seed carries at most 1.0 of water: 2.5 leaves 1.5, while a plant with only 0.4 gives all
  // of it.
  EXPECT_EQ(plants.takeSeedWater(0), 1.0);
  EXPECT_EQ(p.absorbedWater, 1.5);
  p.absorbedWater = 0.4;
  EXPECT_EQ(plants.takeSeedWater(0), 0.4);
  EXPECT_EQ(p.absorbedWater, 0.0);

  Seed seed;
  seed.water = 0.4;
  EXPECT_TRUE(plants.dropCarriedSeed(seed));
  EXPECT_EQ(plants.seedsInFlight().size(), 1u);
  EXPECT_EQ(plants.eventCounts()[tn::CountThrown], 1);
  // Seeds in flight count towards the limit together with the plants. The resize may move the
  // records, so p must not be used after it.
  tn::test::PlantsOf(plants).plants.resize(size_t(PlantPopulation::PlantLimit) - 1);  // with the seed: at the limit
  EXPECT_FALSE(plants.dropCarriedSeed(seed));
  EXPECT_EQ(plants.seedsInFlight().size(), 1u);
  // The refused seed is not lost silently but counted here, and the list of seeds in flight stays
  // as it was.
  EXPECT_EQ(plants.eventCounts()[tn::CountEdge], 1);
}

TEST(PlantFood, CrownInsectsStayBetweenNoneAndAFullCrown) {
  PlantPopulation plants;
  Plant& p = tn::test::PlantsOf(plants).plants.emplace_back();
  p.insects = 0.5;
  plants.regrowInsects(0, 0.25);
  EXPECT_EQ(p.insects, 0.75);
  plants.regrowInsects(0, 0.5);
  // 0.75 + 0.5 would be 1.25 and is held at a full crown of 1.
  EXPECT_EQ(p.insects, 1.0);
  plants.eatInsects(0, 1000.0);
  EXPECT_EQ(p.insects, 0.0);
}

}  // namespace
