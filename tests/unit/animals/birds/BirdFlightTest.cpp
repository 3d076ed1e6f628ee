// A bird's flight on the fake world: steering and speed, the ceiling rule, climbing, arrival, new
// perches and landing in the air, a leaving bird, the stall that starts a path search, and the tile path
// around a wall on buffers that stop growing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "BirdWorld.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::BirdWorld;
using tn::test::kBirdTreeGenome;

Animal& Flyer(BirdWorld& w, double x, double y, double goalX, double goalY, int next = AnimalRest) {
  Animal& bird = w.bird(BirdBlackbird, x, y);
  tn::Birds<tn::test::FakeCells>::flyTo(bird, goalX, goalY, next);
  return bird;
}

// Solid tiles: every cell of the tile closed.
void SolidTile(BirdWorld& w, int tx, int ty) {
  for (int y = ty * 8; y < ty * 8 + 8; ++y) {
    for (int x = tx * 8; x < tx * 8 + 8; ++x) w.cells.closed.insert({x, y});
  }
}

}  // namespace

TEST(BirdFlight, ABirdSpeedsUpByAtMost006ATickTowardsItsGoal) {
  BirdWorld w;
  Animal& bird = Flyer(w, 50.5, 60.5, 60.5, 60.5);
  w.birds().birdFlightStep(bird);
  EXPECT_EQ(bird.vx, 0.06);
  EXPECT_EQ(bird.vy, 0.0);
  EXPECT_EQ(bird.x, 50.5 + 0.06);
  EXPECT_EQ(bird.steps, 1);
  EXPECT_EQ(bird.bestDistance, 10.0);
  EXPECT_EQ(bird.facingLeft, 0);
  // Close to the goal the wanted speed is 0.08 d + 0.15.
  Animal& near = Flyer(w, 50.5, 60.5, 48.5, 60.5);
  near.vx = -0.3;
  w.birds().birdFlightStep(near);
  EXPECT_DOUBLE_EQ(near.vx, -(0.08 * 2.0 + 0.15));
  EXPECT_EQ(near.facingLeft, 1);
}

TEST(BirdFlight, UnderAnOverhangFourCellsUpTheBirdSinksHalfACell) {
  struct Case {
    int solidRow;
    double y;
  } cases[] = {{56, 61.0}, {60, 60.0}, {55, -1.0}};
  for (const Case& c : cases) {
    BirdWorld w;
    w.cells.closed.insert({50, c.solidRow});
    Animal& bird = Flyer(w, 50.5, 60.5, 80.5, 60.5);
    bird.vx = 0.3;
    w.birds().birdFlightStep(bird);
    if (c.y < 0) {
      EXPECT_DOUBLE_EQ(bird.x, 50.5 + 0.36);  // five cells up is free: it flies on
      continue;
    }
    EXPECT_EQ(bird.y, c.y);
    EXPECT_EQ(bird.x, 50.5);
    EXPECT_EQ(bird.vx, 0.0);
    EXPECT_EQ(bird.steps, 1);
  }
}

TEST(BirdFlight, RockAheadMakesTheBirdClimb) {
  BirdWorld w;
  for (int y = 50; y < 160; ++y) w.cells.closed.insert({53, y});
  Animal& bird = Flyer(w, 50.5, 60.5, 80.5, 60.5);
  bird.vx = 0.45;
  w.birds().birdFlightStep(bird);
  EXPECT_DOUBLE_EQ(bird.vx, 0.45 * 0.9);
  EXPECT_DOUBLE_EQ(bird.vy, -0.12);
}

TEST(BirdFlight, ALeavingBirdNeverDescends) {
  BirdWorld w;
  Animal& bird = w.bird(BirdSparrow, 100.5, 60.5);
  tn::Birds<tn::test::FakeCells>::flyTo(bird, -4.0, 90.0, AnimalRest);
  bird.state = AnimalLeave;
  for (int t = 0; t < 50; ++t) {
    const double y = bird.y;
    w.birds().birdFlightStep(bird);
    EXPECT_LE(bird.y, y);
  }
  EXPECT_LT(bird.x, 100.5 - 5.0);
  EXPECT_EQ(bird.state, AnimalLeave);  // no arrival for a leaving bird
}

TEST(BirdFlight, AnArrivalTakesTheNextStateAndCountsALandingInTheAir) {
  struct Case {
    double goalY;
    float waterBelow;
    int landedInTheAir;
  } cases[] = {{99.99, 0.0f, 0}, {60.99, 0.0f, 1}, {60.99, 0.05f, 0}};
  for (const Case& c : cases) {
    BirdWorld w;
    w.groundFrom(100);
    if (c.waterBelow > 0.0f) w.cells.masses[w.cells.at(50, 63)] = c.waterBelow;
    Animal& bird = Flyer(w, 50.3, c.goalY - 0.2, 50.5, c.goalY, AnimalForage);
    bird.path = {10, 10};
    bird.thinkCountdown = 7;
    w.birds().birdFlightStep(bird);
    EXPECT_EQ(bird.state, AnimalForage);
    EXPECT_EQ(bird.x, 50.5);
    EXPECT_EQ(bird.y, c.goalY);
    EXPECT_EQ(bird.thinkCountdown, 0);
    EXPECT_TRUE(bird.path.empty());
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::LandedInTheAir], c.landedInTheAir) << c.goalY << " " << c.waterBelow;
  }
}

TEST(BirdFlight, ABirdArrivingOnNothingLooksForANewPerchInItsTreeAtMostThreeTimes) {
  BirdWorld w;
  w.plant(kBirdTreeGenome[0], 5, 14);
  // Bound to the tree, arriving in the open sky.
  Animal& bird = Flyer(w, 150.5, 20.5, 150.5, 20.5, AnimalRest);
  bird.treeIndex = 0, bird.treeX = 5, bird.treeY = 14;
  for (int n = 1; n <= 3; ++n) {
    w.birds().birdFlightStep(bird);
    ASSERT_EQ(bird.state, AnimalFly);
    EXPECT_EQ(bird.reperchCount, n);
    EXPECT_EQ(bird.bestDistance, 1e30);
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::NewPerches], n);
    EXPECT_TRUE(w.birds().isHeldAt(bird.goalX, bird.goalY, -1, -1));
    bird.goalX = 150.5, bird.goalY = 20.5;  // and again nothing there
  }
  w.birds().birdFlightStep(bird);
  EXPECT_EQ(bird.state, AnimalRest);
  EXPECT_EQ(bird.x, 150.5);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::NewPerches], 3);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::LandedInTheAir], 1);
}

TEST(BirdFlight, FortyTicksWithoutProgressStartOnePathSearch) {
  BirdWorld w;
  Animal& bird = Flyer(w, 20.5, 60.5, 120.5, 60.5);
  bird.bestDistance = 50.0;  // far better than now: no progress
  bird.stallSteps = 38;
  w.birds().birdFlightStep(bird);
  EXPECT_EQ(bird.stallSteps, 39);
  EXPECT_TRUE(bird.path.empty());
  w.birds().birdFlightStep(bird);
  EXPECT_EQ(bird.stallSteps, 0);
  // Open sky: thirteen tile steps from tile (2, 7) to (15, 7), the twelve between them on the path.
  ASSERT_EQ(bird.path.size(), 24u);
  EXPECT_EQ(bird.path[0], 14 * 8 + 4);
  EXPECT_LE(std::abs(bird.path[1] - (7 * 8 + 6)), 8);
  EXPECT_EQ(bird.path[22], 3 * 8 + 4);
  EXPECT_EQ(bird.steps, 2);
}

TEST(BirdFlight, AGoalWalledInMakesTheNextDecisionChooseAnew) {
  BirdWorld w;
  // The goal's tile (14, 7) inside a ring of rock tiles.
  for (int tx = 13; tx <= 15; ++tx) {
    for (int ty = 6; ty <= 8; ++ty) {
      if (tx != 14 || ty != 7) SolidTile(w, tx, ty);
    }
  }
  Animal& bird = Flyer(w, 20.5, 60.5, 116.5, 60.5);
  bird.bestDistance = 1.0;
  bird.stallSteps = 39;
  w.birds().birdFlightStep(bird);
  EXPECT_TRUE(bird.path.empty());
  EXPECT_EQ(bird.steps, 2000);
  EXPECT_EQ(bird.state, AnimalFly);
  w.birds().birdThink(bird);
  EXPECT_NE(bird.goalX, 116.5);
}

TEST(BirdFlight, ThePathGoesAroundAWallOfRockTiles) {
  BirdWorld w;
  for (int ty = 0; ty <= 2; ++ty) SolidTile(w, 2, ty);
  Animal& bird = Flyer(w, 12.5, 12.5, 28.5, 12.5);  // tile (1, 1) to (3, 1)
  ASSERT_TRUE(w.birds().findFlightPath(bird));
  // Six steps: down past the wall's foot and up again; points at (tile x 8 + 4, tile y 8 + 6).
  ASSERT_EQ(bird.path.size(), 10u);
  int lastX = 3, lastY = 1;  // from the goal's side
  for (size_t i = 0; i < bird.path.size(); i += 2) {
    const int tx = (bird.path[i] - 4) / 8, ty = (bird.path[i + 1] - 6) / 8;
    EXPECT_EQ(bird.path[i], tx * 8 + 4);
    EXPECT_EQ(bird.path[i + 1], ty * 8 + 6);
    EXPECT_FALSE(tx == 2 && ty <= 2);
    EXPECT_LE(std::abs(tx - lastX), 1);
    EXPECT_LE(std::abs(ty - lastY), 1);
    lastX = tx, lastY = ty;
  }
  EXPECT_LE(std::abs(lastX - 1), 1);
  EXPECT_LE(std::abs(lastY - 1), 1);
  // The same tile as the goal, or no way at all: no path.
  Animal& here = Flyer(w, 12.5, 12.5, 13.5, 9.5);
  EXPECT_FALSE(w.birds().findFlightPath(here));
  EXPECT_TRUE(here.path.empty());
}

TEST(BirdFlight, PathSearchesReuseTheirBuffers) {
  BirdWorld w(480, 160);
  Animal& bird = Flyer(w, 12.5, 12.5, 460.5, 140.5);
  ASSERT_TRUE(w.birds().findFlightPath(bird));
  const auto* queue = w.paths.queue.data();
  const auto* parent = w.paths.parent.data();
  const size_t capacity = w.paths.queue.capacity();
  for (int n = 0; n < 5; ++n) {
    bird.goalX = 100.5 + 60 * n, bird.goalY = 20.5 + 20 * n;
    w.birds().findFlightPath(bird);
    EXPECT_EQ(w.paths.queue.data(), queue);
    EXPECT_EQ(w.paths.parent.data(), parent);
    EXPECT_EQ(w.paths.queue.capacity(), capacity);
  }
}
