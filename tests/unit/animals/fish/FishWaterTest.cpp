// What a fish knows of its water and how it steers: swimmable cells, water lines, random spots by
// depth, water counts, the predator tests, stalling, a tick's moves and the speed of a fleeing young fish.
#include <gtest/gtest.h>

#include "FishTestWorld.h"

using fishtest::Lake;

TEST(FishWater, SwimmableNeedsHalfACellOfOpenWater) {
  Lake lake;
  tn::FishWater water(lake.cells, lake.pop);
  lake.cells.masses[lake.cells.at(5, 20)] = 0.49f;
  lake.cells.setKind(6, 20, 2);  // ice, full of water
  EXPECT_FALSE(water.isSwimmable(5, 20));
  EXPECT_FALSE(water.isSwimmable(6, 20));
  EXPECT_TRUE(water.isSwimmable(7, 20));
  EXPECT_FALSE(water.isSwimmable(-1, 20));
  EXPECT_FALSE(water.isSwimmable(7, 48));
  // A line inside one cell tests that cell alone.
  EXPECT_TRUE(water.hasWaterLine(7.1, 20.2, 7.9, 20.8));
  EXPECT_FALSE(water.hasWaterLine(5.1, 20.2, 5.9, 20.8));
  EXPECT_FALSE(water.hasWaterLine(2.5, 20.5, 9.5, 20.5));
  // Every second of the 32 wet rows and of the 64 columns sampled, 4 cells each.
  EXPECT_EQ(water.waterCellsAround(32.0, 32.0), 16 * 32 * 4 - 4);  // less the ice at (6, 20)
  EXPECT_EQ(water.chunkWaterCells(5, 20), 256 - 2);
  EXPECT_EQ(water.chunkWaterCells(20, 20), 256);
  EXPECT_EQ(water.chunkWaterCells(20, 10), 0);
}

TEST(FishWater, RandomSpotKeepsOffTheTopTwoRowsAndTheBottomRow) {
  Lake lake;
  tn::FishWater water(lake.cells, lake.pop);
  Animal fish;
  fish.x = 32.5, fish.y = 30.5;
  int shallowest = 99, deepest = 0;
  for (int i = 0; i < 200; ++i) {
    double x, y;
    ASSERT_TRUE(water.randomWaterSpot(fish, i % 2 == 0 ? 0.0 : 1.0, 1, x, y));
    shallowest = std::min(shallowest, int(y));
    deepest = std::max(deepest, int(y));
    EXPECT_EQ(x - std::floor(x), 0.5);
  }
  EXPECT_EQ(shallowest, 18);
  EXPECT_EQ(deepest, 46);
}

TEST(FishWater, RandomSpotInAShallowColumnIsItsBottomCell) {
  tn::test::FakeCells cells(16, 16);
  AnimalPopulation pop;
  for (int x = 0; x < 16; ++x) {
    for (int y = 5; y < 8; ++y) cells.masses[cells.at(x, y)] = 1.0f;
    for (int y = 8; y < 16; ++y) cells.closed.insert({x, y});
  }
  tn::FishWater water(cells, pop);
  Animal fish;
  fish.x = 8.5, fish.y = 6.5;
  for (double depth : {0.0, 0.5, 1.0}) {
    double x, y;
    ASSERT_TRUE(water.randomWaterSpot(fish, depth, 1, x, y));
    EXPECT_EQ(y, 7.5);
  }
}

TEST(FishWater, WhoEatsWhom) {
  struct Case {
    int hunter;
    double hunterAge;
    int prey;
    double preyAge;
    bool eats;
  } cases[] = {
      {FishPike, 300000, FishRoach, 300000, true},     // 0.3 <= 0.9 x 0.5
      {FishPike, 300000, FishPerch, 300000, true},     // 0.36
      {FishPike, 300000, FishCarp, 300000, false},     // 0.75
      {FishPike, 300000, FishCarp, 0.55 * 240000, true},
      {FishPike, 300000, FishCarp, 0.57 * 240000, false},
      {FishPike, 300000, FishPike, 0.43 * 240000, true},  // a young pike is prey
      {FishPike, 300000, FishPike, 0.45 * 240000, false},
      {FishPike, 300000, FishPike, 300000, false},     // an adult pike is prey for no one
      {FishPerch, 300000, FishStickleback, 300000, true},
      {FishPerch, 300000, FishRoach, 300000, false},
      {FishPerch, 300000, FishRoach, 10000, true},     // very young fish
      {FishRoach, 300000, FishStickleback, 0, false},  // no hunter
  };
  for (const Case& c : cases) {
    Animal hunter, prey;
    hunter.kind = prey.kind = AnimalFish;
    hunter.variant = c.hunter, hunter.age = c.hunterAge;
    prey.variant = c.prey, prey.age = c.preyAge;
    EXPECT_EQ(hunter.canEat(prey), c.eats) << c.hunter << " " << c.prey << " " << c.preyAge;
  }
  Animal pike;
  pike.kind = AnimalFish, pike.variant = FishPike, pike.age = 240000;
  EXPECT_TRUE(pike.isAdultPredator());
  EXPECT_FALSE(pike.canEat(pike));
  pike.age = 239999;
  EXPECT_FALSE(pike.isAdultPredator());
}

TEST(FishWater, AFishThatGetsNoCloserGivesUpAfter60Ticks) {
  Lake lake;
  Animal& fish = lake.add(FishRoach, 10.5, 30.05);  // right under the wall
  fish.state = AnimalSwim;
  fish.goalX = 10.5, fish.goalY = 10.5;  // in the air above a wall of ground
  for (int x = 0; x < 64; ++x) lake.cells.closed.insert({x, 29});
  tn::FishWater water(lake.cells, lake.pop);
  int ticks = 0;
  while (fish.state == AnimalSwim && ticks < 200) {
    water.fishMove(fish);
    ++ticks;
  }
  EXPECT_EQ(ticks, 62);  // the first tick sets the best distance, then 61 without progress
  EXPECT_EQ(fish.state, AnimalRest);
  EXPECT_EQ(fish.vx, 0.0);
}

TEST(FishWater, ATicksMovesAtOnceEqualSingleMoves) {
  // A swimming fish moves on while it swims; a grazing fish drifts once whatever the moves.
  struct Case {
    const char* what;
    int state;
    double goalX, goalY;
    bool wall;  // ground right above the fish
    int moves;
    int stateAfter;
  } cases[] = {{"part of the way", AnimalSwim, 16.5, 30.5, false, 5, AnimalSwim},
               {"to the goal and into the next state", AnimalSwim, 16.5, 30.5, false, 100, AnimalForage},
               {"stalled under a wall", AnimalSwim, 10.5, 10.5, true, 100, AnimalRest},
               {"grazing", AnimalForage, 16.5, 30.5, false, 10, AnimalForage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lake lake;
    if (c.wall) {
      for (int x = 0; x < 64; ++x) lake.cells.closed.insert({x, 29});
    }
    Animal& fish = lake.add(FishPerch, 10.5, 30.05);
    fish.state = c.state;
    fish.nextState = AnimalForage;
    fish.goalX = c.goalX, fish.goalY = c.goalY;
    Animal one = fish;
    tn::FishWater water(lake.cells, lake.pop);
    for (int move = 0; move < c.moves && (move == 0 || one.state == AnimalSwim); ++move) water.fishMove(one);
    water.fishMove(fish, c.moves);
    EXPECT_EQ(one.state, c.stateAfter);
    EXPECT_EQ(fish.state, one.state);
    EXPECT_EQ(fish.x, one.x);
    EXPECT_EQ(fish.y, one.y);
    EXPECT_EQ(fish.vx, one.vx);
    EXPECT_EQ(fish.vy, one.vy);
    EXPECT_EQ(fish.steps, one.steps);
    EXPECT_EQ(fish.stallSteps, one.stallSteps);
    EXPECT_EQ(fish.facingLeft, one.facingLeft);
  }
}

TEST(FishWater, AFleeingYoungFishSwimsAtTwiceSixTenthsOfItsSpeed) {
  Lake lake;
  Animal& fish = lake.add(FishPerch, 10.5, 30.5, 1000.0);
  fish.state = AnimalSwim;
  fish.running = 1;
  fish.goalX = 50.5, fish.goalY = 30.5;
  fish.vx = 0.18;
  tn::FishWater(lake.cells, lake.pop).fishMove(fish);
  EXPECT_DOUBLE_EQ(fish.vx, 2 * 0.6 * 0.16);
  EXPECT_DOUBLE_EQ(fish.x, 10.5 + 2 * 0.6 * 0.16);
  EXPECT_EQ(fish.facingLeft, 0);
}
