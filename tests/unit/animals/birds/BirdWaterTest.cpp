// Where birds drink and what holds them, on the fake world: puddles, banks and snow found by the 32 tries,
// water taken from cells and snow piles with every drop accounted for, standing on ground, water, nest,
// snow and branches.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "BirdWorld.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::BirdWorld;
using tn::test::kBirdTreeGenome;

// The columns the 32 tries of a search from x look at, replayed from the generator state.
std::set<int> TriedColumns(uint32_t state, double x) {
  // Each try takes two draws, the first for the distance and the second for the side. The distance
  // is squared, so near columns are favoured: 0.5 gives 0.25 * 320 = 80 columns, left if the
  // second draw is below 0.5. Columns may fall outside the world, and callers must allow for that.
  XorShift32 g(state);
  std::set<int> columns;
  for (int attempt = 0; attempt < 32; ++attempt) {
    const double u1 = g.uniform(), u2 = g.uniform();
    columns.insert(int(x) + int(u1 * (u2 < 0.5 ? -u1 : u1) * 320.0));
  }
  return columns;
}

// A flat world: ground from row 100, the bird high above at column 80.
struct FlatWorld : BirdWorld {
  FlatWorld() { groundFrom(100); }
  Animal& flyer() { return bird(BirdBlackbird, 80.5, 60.99); }
};

}  // namespace

TEST(BirdWater, APuddleOneCellDeepIsFoundNearestTheBird) {
  for (uint32_t seed : {0x7f4a7c15u, 17u, 4242u}) {
    FlatWorld w;
    // Every column holds the same puddle, so any tried column inside the world will do and only
    // the distance decides.
    for (int x = 0; x < 160; ++x) w.cells.masses[w.cells.at(x, 99)] = 0.5f;
    const Animal& bird = w.flyer();
    AnimalsOf(w.pop).rng.state = seed;
    int nearest = -1;
    for (int column : TriedColumns(seed, bird.x)) {
      // The set runs in rising order and the comparison is strict, so on a tie, such as 80 and 81,
      // both 0.5 from the bird, the lower column stays.
      if (column >= 0 && column < 160 && (nearest < 0 || std::abs(column - 80.5) < std::abs(nearest - 80.5))) {
        nearest = column;
      }
    }
    tn::DrinkingPlace place;
    ASSERT_TRUE(w.birds().findDrinkingPlace(bird, place));
    EXPECT_EQ(place.drinkX, nearest);
    EXPECT_EQ(place.drinkY, 99);
    EXPECT_EQ(place.standX, nearest);
    EXPECT_EQ(place.standY, 98);
    EXPECT_FALSE(place.fromSnow);
    // 32 tries of two draws each: a place found early does not end the search.
    EXPECT_EQ(BirdWorld::drawsBetween(seed, AnimalsOf(w.pop).rng.state), 64);
  }
}

TEST(BirdWater, DeepShallowOrFrozenWaterOffersNoPlace) {
  // Water over water, water too shallow to drink and too deep to stand in, ice.
  struct Case {
    float top, below;
    uint8_t kind;
  } cases[] = {{0.5f, 0.5f, 0}, {0.1f, 0.0f, 0}, {0.0f, 0.0f, 2}};
  for (const Case& c : cases) {
    FlatWorld w;
    for (int x = 0; x < 160; ++x) {
      w.cells.masses[w.cells.at(x, 99)] = c.top;
      if (c.below > 0.0f) {
        // The ground cell is opened and filled too, which makes the water two cells deep.
        w.cells.closed.erase({x, 100});
        w.cells.masses[w.cells.at(x, 100)] = c.below;
      }
      if (c.kind == 2) w.cells.setKind(x, 99, 2);
    }
    tn::DrinkingPlace place;
    EXPECT_FALSE(w.birds().findDrinkingPlace(w.flyer(), place)) << c.top << " " << int(c.kind);
  }
}

TEST(BirdWater, ABankBesideAPoolIsWhereTheBirdStandsOnTheGround) {
  int found = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    FlatWorld w;
    // A pool in columns 70..90, two cells deep below row 99.
    for (int x = 70; x <= 90; ++x) {
      for (int y = 100; y <= 101; ++y) {
        w.cells.closed.erase({x, y});
        w.cells.masses[w.cells.at(x, y)] = 0.8f;
      }
    }
    const Animal& bird = w.flyer();
    AnimalsOf(w.pop).rng.state = seed;
    const std::set<int> columns = TriedColumns(seed, bird.x);
    tn::DrinkingPlace place;
    const bool any = w.birds().findDrinkingPlace(bird, place);
    // Only the banks at 69 and 91 offer a stand beside the water. From 80.5 they are 11.5 and 10.5
    // cells away, so 91 is asked first and wins when both were tried.
    if (columns.count(91)) {
      ASSERT_TRUE(any);
      EXPECT_EQ(place.drinkX, 90);
      EXPECT_EQ(place.standX, 91);
    } else if (columns.count(69)) {
      ASSERT_TRUE(any);
      EXPECT_EQ(place.drinkX, 70);
      EXPECT_EQ(place.standX, 69);
    } else {
      // With neither bank tried there is no place: the pool is too deep to stand in and the ground
      // farther off has no water beside it.
      EXPECT_FALSE(any);
      continue;
    }
    ++found;
    EXPECT_EQ(place.drinkY, 100);
    EXPECT_EQ(place.standY, 99);
    EXPECT_FALSE(place.fromSnow);
  }
  // Without this the test could pass with no seed ever reaching a bank.
  EXPECT_GT(found, 0);
}

// Snow stands four times as high as its water: 0.1 gives 0.4 of a cell and the bird stands in row
// 99, 0.3 gives 1.2 and lifts it to row 98. Water of 0.05 is exactly a fifth and does not count.
TEST(BirdWater, SnowHigherThanAFifthOfACellIsADrinkingPlace) {
  struct Case {
    double water;
    bool place;
    int standRow;
  } cases[] = {{0.1, true, 99}, {0.3, true, 98}, {0.05, false, 0}, {0.0500001, true, 99}};
  for (const Case& c : cases) {
    FlatWorld w;
    for (int x = 0; x < 160; ++x) tn::test::SnowOf(w.snow).piles[99 * 160 + x] = c.water;
    EXPECT_EQ(w.birds().snowHeightAt(99 * 160 + 3), 4.0 * c.water);
    tn::DrinkingPlace place;
    ASSERT_EQ(w.birds().findDrinkingPlace(w.flyer(), place), c.place) << c.water;
    if (!c.place) continue;
    EXPECT_TRUE(place.fromSnow);
    // For snow, drinkX carries the pile's cell index (row * width + column) and drinkY is -1,
    // unlike the column and row given for water.
    EXPECT_EQ(place.drinkX, 99 * 160 + place.standX);
    EXPECT_EQ(place.drinkY, -1);
    EXPECT_EQ(place.standY, c.standRow);
  }
  BirdWorld w;
  EXPECT_EQ(w.birds().snowHeightAt(5), 0.0);
}

TEST(BirdWater, DrinkingFromACellTakesOnlyFromAwakeUnfrozenWater) {
  struct Case {
    float mass;
    double amount;
    bool asleep, frozen;
    int x;
    float left;
  } cases[] = {
      {0.5f, 0.2, false, false, 10, float(0.5f - 0.2)}, {0.5f, 1.0, false, false, 10, 0.0f},
      {0.5f, 0.2, true, false, 10, 0.5f},                {0.5f, 0.2, false, true, 10, 0.5f},
      {0.0f, 0.2, false, false, 10, 0.0f},               {0.5f, 0.0, false, false, 10, 0.5f},
      {0.5f, 0.2, false, false, -1, 0.0f},
  };
  for (const Case& c : cases) {
    BirdWorld w;
    if (c.x >= 0) w.cells.masses[w.cells.at(c.x, 20)] = c.mass;
    if (c.asleep) w.cells.sleeping.insert({c.x, 20});
    if (c.frozen) w.cells.setKind(c.x, 20, 2);
    const double taken = w.birds().drinkFromCell(c.x, 20, c.amount);
    const float now = c.x >= 0 ? w.cells.mass(c.x, 20) : 0.0f;
    EXPECT_EQ(now, c.left) << c.mass << " " << c.amount;
    // The cell lost exactly what the drinker got.
    EXPECT_EQ(taken, c.x >= 0 ? double(c.mass) - double(now) : 0.0);
  }
}

TEST(BirdWater, TheLastSnowOfAPileGoesToTheReservoir) {
  BirdWorld w;
  tn::test::SnowOf(w.snow).piles[7] = 0.5;
  tn::test::SnowOf(w.snow).changed = 0;
  const double taken = w.birds().drinkFromSnow(7, 0.2);
  EXPECT_EQ(taken + tn::test::SnowOf(w.snow).piles.at(7), 0.5);
  EXPECT_EQ(tn::test::SnowOf(w.snow).changed, 1);
  // After the drink only about 5e-10 is left. Such a rest is not kept as a pile but moved to the
  // reservoir, so the total stays the same.
  tn::test::SnowOf(w.snow).piles[8] = 0.2 + 5e-10;
  EXPECT_EQ(w.birds().drinkFromSnow(8, 0.2), 0.2);
  EXPECT_EQ(tn::test::SnowOf(w.snow).piles.count(8), 0u);
  // Written as the same subtraction because rounding makes the result differ slightly from 5e-10.
  EXPECT_EQ(w.cells.reservoir, (0.2 + 5e-10) - 0.2);
  EXPECT_EQ(w.birds().drinkFromSnow(9, 0.2), 0.0);
  EXPECT_EQ(w.birds().drinkFromSnow(7, 0.0), 0.0);
}

// The bird's feet are in row int(y) and what carries it is mostly one row below: ground, a nest or
// water of at least 0.3. Snow holds it from the same row or the one below, even as little as 0.01.
TEST(BirdWater, ABirdIsHeldByGroundWaterItsNestSnowOrABranch) {
  struct Case {
    const char* what;
    double x, y;
    bool held;
  } cases[] = {
      {"ground", 150.5, 99.99, true},       {"air", 150.5, 60.99, false},     {"water", 140.5, 97.99, true},
      {"thin water", 130.5, 97.99, false},  {"nest", 120.5, 59.99, true},     {"snow here", 110.5, 59.99, true},
      {"snow below", 100.5, 59.99, true},   {"outside", -0.5, 99.99, false},  {"in rock", 150.5, 100.5, false},
      {"last rows", 150.5, 158.5, false},
  };
  BirdWorld w;
  w.groundFrom(100);
  w.cells.closed.erase({140, 99}), w.cells.closed.erase({130, 99});
  w.cells.masses[w.cells.at(140, 98)] = 0.3f;
  w.cells.masses[w.cells.at(130, 98)] = 0.29f;
  tn::test::SnowOf(w.snow).piles[59 * 160 + 110] = 0.01;
  tn::test::SnowOf(w.snow).piles[60 * 160 + 100] = 0.01;
  // Opening these three cells leaves the bird in row 158 neither in rock nor above ground.
  w.cells.closed.erase({150, 159});
  w.cells.closed.erase({150, 158});
  w.cells.closed.erase({150, 157});
  for (const Case& c : cases) {
    Animal bird;
    bird.kind = AnimalBird;
    // Casting -0.5 to int gives column 0, which has ground below, so the "outside" row fails if
    // the sign is not checked before the cast.
    bird.x = c.x, bird.y = c.y;
    if (std::string(c.what) == "nest") bird.homeX = 120, bird.homeY = 60;
    EXPECT_EQ(w.birds().birdIsHeld(bird), c.held) << c.what;
  }
  // On a perch of a crown.
  BirdWorld tree;
  tree.plant(kBirdTreeGenome[0], 5, 14);
  Animal bird;
  ASSERT_TRUE(tree.birds().findPerch(0, bird.x, bird.y));
  EXPECT_TRUE(tree.birds().birdIsHeld(bird));
  bird.y -= 8.0 * 20;  // far above the crown
  // Going up 160 cells would leave the world, so the height is limited to 1.5. The bird is then
  // refused for lack of a branch, not for being outside.
  bird.y = std::max(bird.y, 1.5);
  EXPECT_FALSE(tree.birds().birdIsHeld(bird));
}
