// The decisions of a fish on the fake lake: sleep at night, spawning and its brake, schooling, and a
// long run of a mixed lake in which every fish stays in the water.
#include <gtest/gtest.h>

#include "FishTestWorld.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

using fishtest::Lake;
using fishtest::Values;

TEST(FishThink, AtNightAFishSwimsDownToSleep) {
  Lake lake;
  Animal& fish = lake.add(FishCarp, 30.5, 20.5);
  AnimalTickValues night = Values(1.0);
  night.daylight = 0.0;
  lake.life().fishThink(fish, night);
  EXPECT_EQ(fish.state, AnimalSwim);
  EXPECT_EQ(fish.nextState, AnimalSleep);
  EXPECT_GE(fish.goalY, 40.0);  // depth 0.95 +- 0.15 of rows 18..46
  fish.state = AnimalSwim;
  fish.steps = 2000;
  lake.life().fishThink(fish, night);
  EXPECT_EQ(fish.state, AnimalSleep);  // a long swim ends asleep where it is
}

TEST(FishThink, AFemaleSpawnsAtTheBottomWhenTheWaterHasRoom) {
  Lake lake;
  Animal& female = lake.add(FishRoach, 30.5, 25.5);
  female.female = 1;
  lake.add(FishRoach, 40.5, 30.5);  // a grown male
  lake.life().fishThink(female, Values(1.0, 0.15));
  EXPECT_EQ(female.homeX, 30);
  EXPECT_EQ(female.homeY, 47);
  EXPECT_EQ(female.breedPeriod, 2);
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::SpawnLaid], 1);
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::FishSpawned + FishRoach], 1);

  // Outside her window, or with five fish of her kind near (5 x 400 < 2048 fails at 6), she does not.
  Lake late;
  Animal& other = late.add(FishRoach, 30.5, 25.5);
  other.female = 1;
  late.add(FishRoach, 40.5, 30.5);
  late.life().fishThink(other, Values(1.0, 0.25));
  EXPECT_EQ(other.homeX, -1);
  Lake full;
  Animal& crowded = full.add(FishRoach, 30.5, 25.5);
  crowded.female = 1;
  for (int i = 0; i < 5; ++i) full.add(FishRoach, 35.5 + i, 30.5);
  full.life().fishThink(crowded, Values(1.0, 0.15));
  EXPECT_EQ(crowded.homeX, -1);
  EXPECT_EQ(AnimalsOf(full.pop).counters[AnimalCounter::FishBrakeRefused + FishRoach], 1);
}

TEST(FishThink, RoachCloseInOnEachOtherWithin96CellsDownTo3) {
  tn::test::FakeCells cells(256, 64);
  AnimalPopulation pop;
  for (int y = 16; y < 48; ++y) {
    for (int x = 0; x < 256; ++x) cells.masses[cells.at(x, y)] = 1.0f;
  }
  fishtest::FishHooks hooks;
  hooks.pop = &pop;
  hooks.vapour.resize(32);
  tn::FishLife life(cells, pop, hooks);
  struct Case {
    double otherX;
    bool swims;
  } cases[] = {{50.5, true}, {200.5, false}, {22.5, false}};
  for (const Case& c : cases) {
    AnimalsOf(pop).animals.clear();
    Animal roach;
    roach.kind = AnimalFish, roach.variant = FishRoach, roach.age = 300000, roach.food = 1.0, roach.id = 3;
    roach.x = 20.5, roach.y = 30.5;
    AnimalsOf(pop).animals.push_back(roach);
    roach.x = c.otherX, roach.id = 4;
    AnimalsOf(pop).animals.push_back(roach);
    AnimalsOf(pop).rng.state = 1;  // first draw 0.0005: it schools
    life.fishThink(AnimalsOf(pop).animals[0], Values(1.0));
    EXPECT_EQ(AnimalsOf(pop).animals[0].state == AnimalSwim, c.swims) << c.otherX;
    if (c.swims) {
      EXPECT_NEAR(AnimalsOf(pop).animals[0].goalX, 50.5, 3.0);
    }
  }
}

TEST(FishThink, AMixedLakeKeepsItsFishInTheWater) {
  Lake lake;
  AnimalsOf(lake.pop).animals.reserve(200);
  for (int i = 0; i < 24; ++i) {
    Animal& fish = lake.add(i % 5, 4.5 + 2.5 * i, 20.5 + i % 20, 100000.0 + 20000.0 * i);
    fish.female = uint8_t(i % 2);
    fish.food = 0.3 + 0.02 * i;
  }
  auto life = lake.life();
  for (int tick = 0; tick < 3000; ++tick) {
    const AnimalTickValues values = Values(40.0, 0.05 + tick * 0.0001);
    for (size_t i = 0; i < AnimalsOf(lake.pop).animals.size(); ++i) {
      Animal& fish = AnimalsOf(lake.pop).animals[i];
      if (fish.dead) continue;
      fish.age += values.dt;
      life.fishTick(fish, values);
    }
    std::erase_if(AnimalsOf(lake.pop).animals, [](const Animal& a) { return a.dead != 0; });
    AnimalFields& stores = AnimalsOf(lake.pop);
    stores.animals.insert(stores.animals.end(), stores.newborns.begin(), stores.newborns.end());
    stores.newborns.clear();
  }
  for (const Animal& fish : AnimalsOf(lake.pop).animals) {
    EXPECT_GE(fish.y, 16.0);
    EXPECT_LT(fish.y, 48.0);
    EXPECT_GE(fish.x, 0.0);
    EXPECT_LT(fish.x, 64.0);
  }
  // Hunters struck at least once, and the grazers grazed the lake's chunks.
  EXPECT_GT(AnimalsOf(lake.pop).counters[AnimalCounter::FishStrikes], 0);
  EXPECT_FALSE(AnimalsOf(lake.pop).fishGrazing.empty());
}
