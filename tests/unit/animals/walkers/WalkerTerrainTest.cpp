// The walkers' terrain on the fake world: the parameter rows, standing, steps with climbs, walls and
// drops, the path search's rules, tie order and reused buffers, following a path, water depth, falling.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WalkerFixture.h"

namespace {

using tn::test::WalkerWorld;

// 64 x 48 cells with the ground's top at row 40: a walker stands in row 39.
struct Flat : WalkerWorld {
  Flat() : WalkerWorld(64, 48) { ground(0, 64, 40); }
};

TEST(WalkerParams, RowsFollowKindAndVariant) {
  EXPECT_EQ(WalkerRow(AnimalMouse, 2), 0);
  EXPECT_EQ(WalkerRow(AnimalHare, 0), 1);
  EXPECT_EQ(WalkerRow(AnimalHare, 1), 2);
  EXPECT_EQ(WalkerRow(AnimalDeer, 0), 3);
  EXPECT_EQ(WalkerRow(AnimalFox, 0), 4);
  const WalkerParams& deer = WalkerParamsOf(AnimalDeer, 0);
  EXPECT_EQ(deer.bodyHeight, 11);
  EXPECT_EQ(deer.drop, 20);
  EXPECT_EQ(deer.range, 20);
  EXPECT_EQ(deer.grazeImpact, 12.0);
  EXPECT_EQ(deer.tilesPerAnimal, 60);
  const WalkerParams& rabbit = WalkerParamsOf(AnimalHare, 1);
  EXPECT_EQ(rabbit.bodyHeight, 4);
  EXPECT_EQ(rabbit.runSpeed, 0.35);
  EXPECT_EQ(rabbit.den, 1);
  EXPECT_EQ(rabbit.breedingPeriods, 6);
  EXPECT_EQ(WalkerParamsOf(AnimalFox, 0).youngWater, 0.15);
  EXPECT_EQ(WalkerParamsOf(AnimalMouse, 0).alertRange, 0);
}

TEST(WalkerTerrain, CanStand) {
  Flat w;
  w.solid(12, 36);   // in the body of a walker of 5 at column 12
  w.water(14, 39, 0.3f);
  w.solid(20, 5);    // a ledge high up: a body of 5 reaches row 0 exactly
  struct Case {
    int a, r, h;
    float limit;
    bool stands;
  } cases[] = {
      {10, 39, 5, 0.3f, true},   {10, 38, 5, 0.3f, false},  // nothing to stand on
      {-1, 39, 5, 0.3f, false},  {64, 39, 5, 0.3f, false},  {10, 47, 5, 0.3f, false},  // the last row
      {12, 39, 5, 0.3f, false},  {12, 39, 3, 0.3f, true},   {12, 39, 0, 0.3f, true},
      {14, 39, 5, 0.3f, false},  {14, 39, 5, 0.31f, true},  {20, 4, 5, 0.3f, true},
      {20, 4, 6, 0.3f, false},   {10, 40, 5, 0.3f, false},  // inside the ground
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tn::CanStand(w.cells, c.a, c.r, c.h, c.limit), c.stands) << c.a << "," << c.r << " h " << c.h;
  }
}

TEST(WalkerTerrain, StepClimbsWallsUpToTheClimb) {
  Flat w;
  for (int y = 37; y < 40; ++y) w.solid(11, y);  // a wall 3 high
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 12, 0.3f), 36);
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 2, 12, 0.3f), -1);  // needs 3 rows
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, -1, 5, 10, 12, 0.3f), 39);
  for (int y = 29; y < 37; ++y) w.solid(11, y);  // now 11 high: its top needs 11 rows
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 12, 0.3f), -1);
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 11, 12, 0.3f), 28);
  w.solid(10, 31);  // no head room in the own column above row 32
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 11, 12, 0.3f), -1);
  EXPECT_EQ(tn::StepTarget(w.cells, 0, 39, -1, 5, 10, 12, 0.3f), -1);  // the grid's edge
}

TEST(WalkerTerrain, StepDropsOntoLowerGroundNotIntoWaterOrPastAWall) {
  Flat w;
  for (int y = 40; y < 47; ++y) w.open(11, y);  // column 11 stands at row 46
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 12, 0.3f), 46);
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 6, 0.3f), -1);  // deeper than the drop
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 7, 0.3f), 46);
  w.water(11, 43, 0.5f);
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 12, 0.3f), -1);
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 10, 12, 1e9f), 46);
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 2, 12, 1e9f), 46);
  w.solid(11, 36);  // a ledge at head height, too high to climb onto: a wall
  EXPECT_EQ(tn::StepTarget(w.cells, 10, 39, 1, 5, 2, 12, 1e9f), -1);
}

std::vector<int32_t> Search(WalkerWorld& w, PathSearchBuffers& buffers, double x, double y, int radius,
                            auto goal, bool& found) {
  Animal a;
  a.x = x, a.y = y;
  std::vector<int32_t> path = {99, 99};
  found = tn::FindPath(w.cells, buffers, a, 5, 10, 12, radius, goal, path, 0.3f);
  return path;
}

TEST(WalkerPath, NeverTestsTheStartAndTakesTheLeftOnTies) {
  Flat w;
  PathSearchBuffers buffers;
  bool found = true;
  auto path = Search(w, buffers, 10.5, 39.99, 2, [](int x, int y) { return x == 10 && y == 39; }, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(path, (std::vector<int32_t>{99, 99}));  // untouched
  path = Search(w, buffers, 10.5, 39.99, 2, [](int x, int) { return x == 5 || x == 15; }, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(path, (std::vector<int32_t>{5, 39, 6, 39, 7, 39, 8, 39, 9, 39}));
}

TEST(WalkerPath, RoutesOverAWallWithTheFewestStepsInsideTheWindow) {
  Flat w;
  for (int y = 37; y < 40; ++y) w.solid(12, y);
  PathSearchBuffers buffers;
  bool found = false;
  auto path = Search(w, buffers, 10.5, 39.99, 1, [](int x, int y) { return x == 14 && y == 39; }, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(path, (std::vector<int32_t>{14, 39, 13, 39, 12, 36, 11, 39}));
  // 8 cells to each side with radius 1: column 19 lies outside.
  Search(w, buffers, 10.5, 39.99, 1, [](int x, int) { return x == 19; }, found);
  EXPECT_FALSE(found);
  Search(w, buffers, 10.5, 39.99, 1, [](int x, int) { return x == 18; }, found);
  EXPECT_TRUE(found);
}

TEST(WalkerPath, StartsOnTheNearestStandingRow) {
  Flat w;
  PathSearchBuffers buffers;
  bool found = false;
  // Row 37 and the rows tried after it (38, 36) do not stand; 39 does.
  auto path = Search(w, buffers, 10.5, 37.5, 1, [](int x, int) { return x == 11; }, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(path, (std::vector<int32_t>{11, 39}));
  Search(w, buffers, 10.5, 30.5, 1, [](int, int) { return true; }, found);
  EXPECT_FALSE(found);  // no row within two stands
}

TEST(WalkerPath, ReusedBuffersAllocateNothingAndGiveTheSameRoutes) {
  Flat w;
  for (int y = 35; y < 40; ++y) w.solid(30, y);
  const auto goal = [](int x, int y) { return x == 34 && y == 39; };
  PathSearchBuffers reused;
  bool found = false;
  const auto first = Search(w, reused, 20.5, 39.99, 2, goal, found);
  ASSERT_TRUE(found);
  const uint32_t* marks = reused.marks.data();
  const int32_t* queue = reused.queue.data();
  const std::vector<int32_t> untouched = {99, 99};
  for (int i = 0; i < 20; ++i) {
    const bool small = i % 2 != 0;  // 14 columns away: outside a window of radius 1
    EXPECT_EQ(Search(w, reused, 20.5, 39.99, small ? 1 : 2, goal, found), small ? untouched : first);
  }
  EXPECT_EQ(reused.marks.data(), marks);
  EXPECT_EQ(reused.queue.data(), queue);
  reused.search = UINT32_MAX;  // the visit marks wrap around: all are forgotten once
  EXPECT_EQ(Search(w, reused, 20.5, 39.99, 2, goal, found), first);
  PathSearchBuffers fresh;
  EXPECT_EQ(Search(w, fresh, 20.5, 39.99, 2, goal, found), first);
}

TEST(WalkerPath, FollowingConsumesThePathFromTheEndThenTakesTheNextState) {
  Flat w;
  Animal a;
  a.kind = AnimalMouse;
  a.x = 10.5, a.y = 39.99;
  a.path = {12, 39, 11, 39};
  a.nextState = AnimalForage;
  a.state = AnimalWalk;
  a.running = 1;
  a.thinkCountdown = 9;
  tn::FollowPath(w.cells, a, 0.4);
  EXPECT_DOUBLE_EQ(a.x, 10.9);
  EXPECT_EQ(a.path.size(), 4u);
  tn::FollowPath(w.cells, a, 0.6);  // reaches the cell exactly
  EXPECT_EQ(a.x, 11.5);
  EXPECT_EQ(a.path, (std::vector<int32_t>{12, 39}));
  tn::FollowPath(w.cells, a, 1.0);
  EXPECT_TRUE(a.path.empty());
  EXPECT_EQ(a.state, AnimalWalk);
  tn::FollowPath(w.cells, a, 1.0);
  EXPECT_EQ(a.state, AnimalForage);
  EXPECT_EQ(a.thinkCountdown, 0);
  EXPECT_EQ(a.running, 0);
  EXPECT_EQ(a.steps, 4);
  // A next cell that cannot be stood on any more drops the path.
  a.state = AnimalWalk;
  a.path = {14, 39, 13, 39};
  w.solid(13, 38);
  tn::FollowPath(w.cells, a, 0.1);
  EXPECT_TRUE(a.path.empty());
  EXPECT_EQ(a.state, AnimalRest);
}

TEST(WalkerPath, ATicksMovesAtOnceEqualSingleMoves) {
  // Over a climb of one cell to the end of the path and into the next state, or into a cell that has
  // turned solid, which drops the path.
  struct Case {
    const char* what;
    int moves;
    bool wallRises;
    int state;  // after the moves
  } cases[] = {{"part of the way", 7, false, AnimalWalk},
               {"to the end and on", 30, false, AnimalForage},
               {"into a wall risen since the search", 30, true, AnimalRest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flat w;
    w.solid(13, 39);
    if (c.wallRises) w.solid(15, 39);
    Animal a;
    a.kind = AnimalMouse;
    a.x = 10.5, a.y = 39.99;
    a.path = {15, 39, 14, 39, 13, 38, 12, 39, 11, 39};
    a.state = AnimalWalk;
    a.nextState = AnimalForage;
    a.thinkCountdown = 9;
    Animal b = a;
    for (int move = 0; move < c.moves && a.state == AnimalWalk; ++move) tn::FollowPath(w.cells, a, 0.3);
    tn::FollowPath(w.cells, b, 0.3, c.moves);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.path, a.path);
    EXPECT_EQ(b.state, a.state);
    EXPECT_EQ(b.steps, a.steps);
    EXPECT_EQ(b.facingLeft, a.facingLeft);
    EXPECT_EQ(b.thinkCountdown, a.thinkCountdown);
  }
}

TEST(WalkerTerrain, WaterColumnHeightAndFalling) {
  Flat w;
  for (int y = 33; y < 40; ++y) w.water(5, y, 0.6f);
  w.water(5, 36, 0.4f);
  EXPECT_EQ(tn::WaterColumnHeight(w.cells, 5, 39, 10), 3);  // 39, 38, 37; 36 holds too little
  EXPECT_EQ(tn::WaterColumnHeight(w.cells, 5, 39, 2), 2);
  EXPECT_EQ(tn::WaterColumnHeight(w.cells, 5, 39, 0), 0);
  EXPECT_EQ(tn::WaterColumnHeight(w.cells, 5, 35, 10), 3);  // 35, 34, 33
  Animal a;
  a.x = 20.5, a.y = 30.2, a.vy = 1.45;
  tn::Fall(w.cells, a);
  EXPECT_EQ(a.vy, 1.5);
  EXPECT_DOUBLE_EQ(a.y, 31.7);
  a.y = 38.5, a.vy = 1.0;
  tn::Fall(w.cells, a);  // the sub-step at 39.0 meets the ground
  EXPECT_EQ(a.y, 39.99);
  EXPECT_EQ(a.vy, 0.0);
}

}  // namespace
