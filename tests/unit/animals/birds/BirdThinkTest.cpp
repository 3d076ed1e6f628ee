// A bird's decisions on the fake world: what it keeps doing, home to the nest at night, roosting or
// sleeping in the air, thirst before hunger, seeds on the ground, a crown to forage in, moist ground,
// nesting only with a partner, room and a year not yet bred in, and leaving a crowded land.
#include <gtest/gtest.h>

#include "BirdWorld.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::BirdWorld;
using tn::test::kBirdTreeGenome;

constexpr double kNoon = 60000.0;
constexpr double kMidnight = DayUnits * 3;

// A meadow world: ground from row 120 (tile row 15) with soil, the clock at noon in early summer.
struct Meadow : BirdWorld {
  explicit Meadow(double year = 0.3) {
    groundFrom(120);
    for (int tx = 0; tx < 20; ++tx) soilAt(tx, 15, 0.0);
    cells.clockTotal = kNoon;
    cells.clockYearFraction = year;
  }
};

// The first generator state whose draws pass the test.
template <class Test>
uint32_t StateWhere(Test&& test) {
  for (uint32_t state = 1;; ++state) {
    XorShift32 g(state);
    if (test(g)) return state;
  }
}

// A generator state from which the n-th draw (1-based) is below the bound and the others are not, among
// the first n draws.
uint32_t StateWithDraws(int n, double bound) {
  for (uint32_t state = 1;; ++state) {
    XorShift32 g(state);
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) ok = (g.uniform() < bound) == (i == n);
    if (ok) return state;
  }
}

}  // namespace

TEST(BirdThink, ABirdKeepsFlyingDrinkingPeckingAndLeaving) {
  struct Case {
    int state;
    int steps;
    double stateTime;
    bool kept;
  } cases[] = {
      {AnimalFly, 1999, 0.0, true},    {AnimalFly, 2000, 0.0, false},   {AnimalLeave, 5000, 1e6, true},
      {AnimalDrink, 0, 4999.0, true},  {AnimalDrink, 0, 5000.0, false}, {AnimalPeck, 0, 4999.0, true},
      {AnimalRest, 0, 0.0, false},
  };
  for (const Case& c : cases) {
    Meadow w;
    Animal& bird = w.bird(BirdBlackbird, 80.5, 60.5);
    bird.state = c.state, bird.steps = c.steps, bird.stateTime = c.stateTime;
    bird.goalX = 12.25, bird.goalY = 34.5;
    const uint32_t before = AnimalsOf(w.pop).rng.state;
    w.birds().birdThink(bird);
    const bool kept = bird.state == c.state && bird.goalX == 12.25 && AnimalsOf(w.pop).rng.state == before;
    EXPECT_EQ(kept, c.kept) << c.state << " " << c.steps << " " << c.stateTime;
  }
}

TEST(BirdThink, ABroodingBirdStaysUntilThirstyOrHungry) {
  struct Case {
    double water, food;
    bool stays;
  } cases[] = {{0.2, 0.5, true}, {0.029, 0.5, false}, {0.2, 0.15, false}, {0.0301, 0.16, true}};
  for (const Case& c : cases) {
    Meadow w;
    Animal& bird = w.bird(BirdBlackbird, 80.5, 100.5);
    bird.state = AnimalBrood, bird.homeX = 80, bird.homeY = 101;
    bird.water = c.water, bird.food = c.food;
    w.birds().birdThink(bird);
    EXPECT_EQ(bird.state == AnimalBrood, c.stays) << c.water << " " << c.food;
  }
}

TEST(BirdThink, AtNightANestCallsItsBirdHome) {
  Meadow w;
  w.cells.clockTotal = kMidnight;
  Animal& bird = w.bird(BirdRobin, 30.5, 60.5);
  bird.homeX = 70, bird.homeY = 90;
  bird.food = 0.1;  // even hungry
  w.birds().birdThink(bird);
  EXPECT_EQ(bird.state, AnimalFly);
  EXPECT_EQ(bird.nextState, AnimalBrood);
  EXPECT_EQ(bird.goalX, 70.5);
  EXPECT_EQ(bird.goalY, 89.99);
}

TEST(BirdThink, AtNightABirdRoostsInATreeOrSleepsWhereItIsEvenInTheAir) {
  Meadow w;
  w.cells.clockTotal = kMidnight;
  Animal& flyer = w.bird(BirdRobin, 30.5, 60.5);
  flyer.state = AnimalFly, flyer.steps = 2500;
  w.birds().birdThink(flyer);
  EXPECT_EQ(flyer.state, AnimalSleep);
  EXPECT_EQ(flyer.y, 60.5);

  Animal& onGround = w.bird(BirdRobin, 40.5, 119.99);
  w.birds().birdThink(onGround);
  EXPECT_EQ(onGround.state, AnimalSleep);

  Meadow t;
  t.cells.clockTotal = kMidnight;
  t.plant(kBirdTreeGenome[0], 5, 14);
  Animal& bird = t.bird(BirdRobin, 100.5, 60.5);
  t.birds().birdThink(bird);
  EXPECT_EQ(bird.state, AnimalFly);
  EXPECT_EQ(bird.nextState, AnimalSleep);
  EXPECT_EQ(bird.treeIndex, 0);
  EXPECT_EQ(t.birds().plantAtCell(int(bird.goalX), int(bird.goalY)), 0);
}

TEST(BirdThink, AThirstyBirdFliesToDrinkAndTheKindOfPlaceIsCounted) {
  Meadow w;
  for (int x = 0; x < 160; ++x) w.cells.masses[w.cells.at(x, 119)] = 0.5f;
  w.plant(kBirdTreeGenome[0], 5, 14);
  Animal& bird = w.bird(BirdBlackbird, 80.5, 60.5);
  bird.water = 0.119;  // thirst 0.405
  bird.food = 0.2;     // and hungry
  w.birds().birdThink(bird);
  EXPECT_EQ(bird.state, AnimalFly);
  EXPECT_EQ(bird.nextState, AnimalDrink);
  EXPECT_EQ(bird.drinkY, 119);
  EXPECT_EQ(bird.goalX, bird.drinkX + 0.5);
  EXPECT_EQ(bird.goalY, 118.99);
  EXPECT_EQ(bird.drinkSnow, 0);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::DrankInAPuddle], 1);
  // A little thirsty and hungry: food comes first.
  Animal& other = w.bird(BirdBlackbird, 80.5, 60.5);
  other.water = 0.13, other.food = 0.2;
  w.birds().birdThink(other);
  EXPECT_NE(other.nextState, AnimalDrink);
}

// Thirst before the eggs, the night and a half-full stomach: a bird too thirsty to brood (thirst 0.85)
// drinks first also at night, a brooding one without water in reach stays on its eggs instead of flying
// to where it sits, and a forager by day drinks once its thirst passes 0.4.
TEST(BirdThink, AThirstyBirdDrinksBeforeItBroodsSleepsOrForagesOn) {
  struct Case {
    const char* name;
    int state;
    bool nest, night, puddle;
    double water;
    int expectState, expectNext;  // expectNext -1: no flight decided
  } cases[] = {
      {"brooding, too thirsty, night", AnimalBrood, true, true, true, 0.029, AnimalFly, AnimalDrink},
      {"brooding, too thirsty, night, no water", AnimalBrood, true, true, false, 0.029, AnimalBrood, -1},
      {"brooding, thirsty, night", AnimalBrood, true, true, true, 0.031, AnimalBrood, -1},
      {"away from the nest, night", AnimalRest, true, true, true, 0.031, AnimalFly, AnimalBrood},
      {"asleep, too thirsty, night", AnimalSleep, false, true, true, 0.029, AnimalFly, AnimalDrink},
      {"foraging, thirsty, day", AnimalForage, false, false, true, 0.119, AnimalFly, AnimalDrink},
      {"foraging, thirsty, day, no water", AnimalForage, false, false, false, 0.119, AnimalForage, -1},
      {"foraging, a little thirsty, day", AnimalForage, false, false, true, 0.121, AnimalForage, -1},
  };
  for (const Case& c : cases) {
    Meadow w;
    if (c.night) w.cells.clockTotal = kMidnight;
    if (c.puddle) {
      for (int x = 0; x < 160; ++x) w.cells.masses[w.cells.at(x, 119)] = 0.5f;
    }
    Animal& bird = w.bird(BirdBlackbird, 100.5, c.nest ? 99.99 : 119.99);
    if (c.nest) bird.homeX = 100, bird.homeY = c.state == AnimalBrood ? 100 : 60;
    bird.state = c.state, bird.stateTime = 100.0;
    bird.water = c.water, bird.food = 0.5;
    bird.goalX = 12.25;
    w.birds().birdThink(bird);
    EXPECT_EQ(bird.state, c.expectState) << c.name;
    if (c.expectNext < 0) {
      EXPECT_EQ(bird.goalX, 12.25) << c.name;
    } else {
      EXPECT_EQ(bird.nextState, c.expectNext) << c.name;
    }
    if (c.expectNext == AnimalDrink) {
      EXPECT_EQ(bird.drinkY, 119) << c.name;
    }
  }
}

TEST(BirdThink, AHungryBirdPecksTheNearestSeedOrForagesInACrown) {
  Meadow w(0.8);  // bare trees in autumn: leaf cover below 0.3
  Plant& seed = tn::test::PlantsOf(w.plants).plants.emplace_back();
  seed.tileX = 12, seed.tileY = 14, seed.isSeed = 1;
  Animal& bird = w.bird(BirdBlackbird, 80.5, 60.5);
  bird.food = 0.6;
  w.birds().birdThink(bird);
  EXPECT_EQ(bird.nextState, AnimalPeck);
  EXPECT_EQ(bird.plantIndex, 0);
  EXPECT_EQ(bird.plantX, 12);
  EXPECT_EQ(bird.goalX, 12 * 8 + 4.5);
  EXPECT_EQ(bird.goalY, 14 * 8 + 7.99);

  Meadow summer(0.3);
  summer.plant(kBirdTreeGenome[0], 5, 14).insects = 0.8;
  Animal& hungry = summer.bird(BirdBlackbird, 80.5, 60.5);
  hungry.food = 0.6;
  summer.birds().birdThink(hungry);
  EXPECT_EQ(hungry.nextState, AnimalForage);
  EXPECT_EQ(hungry.treeIndex, 0);
  EXPECT_EQ(hungry.plantIndex, -1);
}

TEST(BirdThink, RipeSeedsMakeTheTreeBothTargetAndRoost) {
  Meadow w(0.5);
  w.plant(kBirdTreeGenome[1], 5, 14);  // an oak
  Animal& bird = w.bird(BirdBlackbird, 80.5, 60.5);
  bird.food = 0.6;
  w.birds().birdThink(bird);
  EXPECT_EQ(bird.nextState, AnimalForage);
  EXPECT_EQ(bird.plantIndex, 0);
  EXPECT_EQ(bird.treeIndex, 0);
  EXPECT_EQ(bird.plantX, 5);
  EXPECT_EQ(bird.plantY, 14);
}

TEST(BirdThink, WithoutTreesAHungryBirdForagesOnMoistGroundNotOnSnow) {
  for (bool snow : {false, true}) {
    Meadow w;
    for (int tx = 0; tx < 20; ++tx) w.soilAt(tx, 15, 0.5);
    if (snow) {
      for (int x = 0; x < 160; ++x) tn::test::SnowOf(w.snow).piles[119 * 160 + x] = 0.01;
    }
    Animal& bird = w.bird(BirdBlackbird, 80.5, 60.5);
    bird.food = 0.6;
    // The first ground try lands inside the grid (column 80 + int((u - 0.5) x 640)).
    AnimalsOf(w.pop).rng.state = StateWhere([](XorShift32& g) {
      g.uniform();
      const double u = g.uniform();
      return u >= 0.375 && u < 0.625;
    });
    w.birds().birdThink(bird);
    if (snow) {
      EXPECT_NE(bird.nextState, AnimalForage);
      continue;
    }
    EXPECT_EQ(bird.nextState, AnimalForage);
    EXPECT_EQ(bird.goalY, 119.99);
    EXPECT_EQ(bird.goalX - std::floor(bird.goalX), 0.5);
  }
}

TEST(BirdThink, AFemaleNestsWithAPartnerNearInARoomyLandOnceAYear) {
  struct Case {
    const char* what;
    double partnerX;
    int extraBirds;
    int breedPeriod;
    double year;
    bool nests;
  } cases[] = {
      {"nests", 100.5, 0, 0, 0.1, true},         {"partner too far", 420.5, 0, 0, 0.1, false},
      {"land full", 100.5, 2, 0, 0.1, false},    {"bred this year", 100.5, 0, 3, 0.1, false},
      {"outside the window", 100.5, 0, 0, 0.25, false},
  };
  for (const Case& c : cases) {
    Meadow w(c.year);
    w.plant(kBirdTreeGenome[0], 5, 14);
    // One tree carries int(1.5) + 2 = 3 birds.
    Animal& male = w.bird(BirdBlackbird, c.partnerX, 60.5);
    male.female = 0;
    for (int i = 0; i < c.extraBirds; ++i) w.bird(BirdSparrow, 140.5, 20.5);
    Animal& female = w.bird(BirdBlackbird, 80.5, 60.5);
    female.female = 1;
    female.breedPeriod = c.breedPeriod;
    w.birds().birdThink(female);
    EXPECT_EQ(female.homeX >= 0, c.nests) << c.what;
    if (!c.nests) continue;
    EXPECT_EQ(female.nextState, AnimalBrood);
    EXPECT_EQ(female.goalX, female.homeX + 0.5);
    EXPECT_EQ(female.goalY, female.homeY - 0.01);
    EXPECT_EQ(female.breedTime, 0.0);
    EXPECT_EQ(w.birds().plantAtCell(female.homeX, female.homeY - 1), 0);
  }
}

TEST(BirdThink, AYoungBirdLeavesACrowdedLandTowardsTheNearerEdge) {
  for (double x : {30.5, 130.5}) {
    Meadow w;
    for (int i = 0; i < 3; ++i) w.bird(BirdSparrow, 20.5, 119.99);  // three birds, no trees: cap 2
    Animal& bird = w.bird(BirdSparrow, x, 20.5);
    bird.age = 100000.0;
    // Draws: the roaming chance, then the chance to leave.
    AnimalsOf(w.pop).rng.state = StateWithDraws(2, 0.3);
    w.birds().birdThink(bird);
    EXPECT_EQ(bird.state, AnimalLeave);
    EXPECT_EQ(bird.nextState, AnimalRest);
    EXPECT_EQ(bird.goalX, x < 80.0 ? -4.0 : 164.0);
    EXPECT_EQ(bird.goalY, 4.0);
  }
}

TEST(BirdThink, AnIdleBirdInTheAirDropsToTheGroundOrTheWater) {
  Meadow w;
  w.cells.closed.erase({80, 120});
  w.cells.masses[w.cells.at(80, 120)] = 0.3f;  // a wet cell in the ground
  Animal& bird = w.bird(BirdRobin, 80.5, 60.5);
  w.birds().birdThink(bird);
  EXPECT_EQ(bird.state, AnimalFly);
  EXPECT_EQ(bird.nextState, AnimalRest);
  EXPECT_EQ(bird.goalX, 80.5);
  EXPECT_EQ(bird.goalY, 119.99);
}
