// The walker tick on the fake world: lifting and crushing, map edits, deep water and drowning, births,
// the population limit, drinking, grazing amounts, and a walker whose tick ended doing nothing more.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WalkerFixture.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::NextDrawsIn;

struct Field : tn::test::MeadowWorld {
  using MeadowWorld::MeadowWorld;
  void tick(size_t i) {
    auto ctx = context();
    tn::WalkerTick(ctx, AnimalsOf(pop).animals[i]);
  }
};

TEST(WalkerTick, ABuriedWalkerIsLiftedUpTo32RowsElseCrushedAndDoesNothingMore) {
  Field w;
  for (int y = 30; y < 40; ++y) w.solid(20, y);
  Animal& lifted = w.walker(AnimalHare, 0, 20.5);
  lifted.path = {25, 39};
  w.tick(0);
  EXPECT_EQ(lifted.y, 29.99);
  EXPECT_EQ(lifted.dead, 0);
  EXPECT_TRUE(lifted.path.empty());

  Field deep;
  for (int y = 7; y < 40; ++y) deep.solid(20, y);  // 33 solid rows
  Animal& crushed = deep.walker(AnimalHare, 0, 20.5);
  crushed.thinkCountdown = 1;
  const double before = deep.totalWater();
  deep.tick(0);
  EXPECT_EQ(crushed.dead, 1);
  EXPECT_EQ(crushed.deathCause, AnimalCounter::Crushed);
  EXPECT_EQ(AnimalsOf(deep.pop).counters[AnimalCounter::Crushed], 1);
  EXPECT_EQ(crushed.thinkCountdown, 1);       // no decision after death
  EXPECT_EQ(deep.vapour[2], 0.0);             // breathed out nothing after death
  EXPECT_EQ(crushed.water, 0.0);              // its water went to the soil
  EXPECT_NEAR(deep.totalWater(), before, 1e-15);
}

// Walkers, slow and running, follow a found path down and up a step of four rows to its goal: at every
// tick their cell is open, so they are never lifted and their path is never dropped on the way.
TEST(WalkerTick, AWalkerFollowsItsPathDownAndUpAStepWithoutBeingLifted) {
  struct Case {
    int kind;
    bool running;
    int rise;  // rows the ground beyond column 30 lies higher (negative: lower)
  } cases[] = {{AnimalHare, false, -4}, {AnimalHare, true, -4}, {AnimalDeer, false, -4}, {AnimalMouse, false, -4},
               {AnimalHare, false, 4},  {AnimalHare, true, 4},  {AnimalDeer, true, 4},   {AnimalMouse, false, 4}};
  for (const Case& c : cases) {
    Field w;
    for (int x = 30; x < w.cells.width; ++x) {
      for (int i = 0; i < 4; ++i) {
        if (c.rise < 0) w.open(x, 40 + i);
        else w.solid(x, 36 + i);
      }
    }
    const int standRow = 39 - c.rise;
    Animal& a = w.walker(c.kind, 0, 26.5);
    a.thinkCountdown = 1000;  // no decision on the way
    auto ctx = w.context();
    ASSERT_TRUE(ctx.findPath(a, 2, [](int x, int) { return x == 34; }, 0.3f));
    ASSERT_EQ(a.path[1], standRow);
    a.state = AnimalWalk;
    a.nextState = AnimalForage;
    a.running = c.running ? 1 : 0;
    a.wadeLimit = 0.3f;
    const std::string label = "kind " + std::to_string(c.kind) + (c.running ? " running" : "") + " rise " +
                              std::to_string(c.rise);
    for (int t = 0; t < 200 && !a.path.empty(); ++t) {
      w.tick(0);
      ASSERT_TRUE(w.cells.isOpen(int(std::floor(a.x)), int(std::floor(a.y)))) << label << " tick " << t;
    }
    EXPECT_EQ(a.state, AnimalWalk) << label;  // the next tick takes the next state
    EXPECT_EQ(a.x, 34.5) << label;
    EXPECT_EQ(a.y, standRow + 0.99) << label;
  }
}

TEST(WalkerTick, AWalkerDeadOfThirstTakesNoStep) {
  Field w;
  Animal& hare = w.walker(AnimalHare, 0, 20.5);
  hare.state = AnimalWalk;
  hare.path = {22, 39, 21, 39};
  hare.water = 0.0;
  hare.thirstTime = KindParams(AnimalHare).thirstDays * DayUnits - 60.0;
  w.tick(0);
  EXPECT_EQ(hare.deathCause, AnimalCounter::DiedOfThirst);
  EXPECT_EQ(hare.x, 20.5);
  EXPECT_EQ(hare.path.size(), 4u);
}

TEST(WalkerTick, APreyCaughtEarlierInTheTickIsNotTickedAgain) {
  Field w;
  w.walker(AnimalFox, 0, 20.5).state = AnimalPounce;
  w.walker(AnimalMouse, 0, 22.5);
  AnimalsOf(w.pop).animals[0].y = 38.5, AnimalsOf(w.pop).animals[0].vy = 0.5;
  NextDrawsIn(w.pop, {{0.0, 0.5}});
  w.life().tickAnimals(w.values);
  ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 1u);  // the mouse was eaten and removed
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::CaughtByFox], 1);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::KindDeaths + AnimalMouse * 6 + DeathColumnEaten], 1);
  EXPECT_EQ(w.hooks.carcasses, std::vector<AnimalCounter>{AnimalCounter::Eaten});  // one death, no tick of the eaten mouse after it
}

TEST(WalkerTick, MapEditsScareHaresWithinTheirAlertRangeButNotMice) {
  struct Case {
    int kind;
    double x;
    bool scared;
  } cases[] = {{AnimalHare, 84.5, true}, {AnimalHare, 85.5, false}, {AnimalMouse, 21.5, false}};
  for (const Case& c : cases) {
    Field w(256);
    w.walker(c.kind, 0, c.x).state = AnimalSleep;
    AnimalsOf(w.pop).animals[0].food = 0.9;
    AnimalsOf(w.pop).changedTiles = {{2, 4}};  // centre cell (20, 36)
    w.tick(0);
    const Animal& a = AnimalsOf(w.pop).animals[0];
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Scared], c.scared ? 1 : 0) << c.kind << " " << c.x;
    if (c.scared) {
      EXPECT_EQ(a.running, 1);
      EXPECT_GE(a.path[0], 20 + 96);  // fled to its own side of the edit
    }
  }
}

TEST(WalkerTick, StandingInWaterOverHalfTheBodyDrownsAfter5000TimeUnits) {
  for (int depth : {2, 5}) {
    Field w(64);
    for (int x = 0; x < 64; ++x) {
      for (int y = 40 - depth; y < 40; ++y) w.water(x, y, 0.5f);
    }
    Animal& hare = w.walker(AnimalHare, 0, 30.5);
    int ticks = 0;
    while (!hare.dead && ticks < 60) {
      hare.age += w.values.dt;
      w.tick(0);
      ++ticks;
      if (depth == 2) {
        EXPECT_EQ(hare.underWaterTime, 0.0);
      }
    }
    if (depth == 5) {
      EXPECT_EQ(hare.deathCause, AnimalCounter::Drowned);
      EXPECT_EQ(ticks, 42);  // 42 x 120 >= 5000
    } else {
      EXPECT_EQ(hare.dead, 0);
    }
  }
}

TEST(WalkerTick, AFullLandEndsABroodWithoutYoung) {
  Field w(64);
  w.surfaceTiles.clear();  // no meadow: room for 2 mice
  w.walker(AnimalMouse, 0, 20.5, true);
  w.walker(AnimalMouse, 0, 40.5, false);
  Animal& mother = AnimalsOf(w.pop).animals[0];
  mother.state = AnimalBrood;
  mother.breedTime = KindParams(AnimalMouse).breedingDays * DayUnits;
  w.tick(0);
  EXPECT_TRUE(AnimalsOf(w.pop).newborns.empty());
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::BroodsIntoFullLand], 1);
  EXPECT_NE(mother.state, AnimalBrood);
}

// A fox mother with room for many young: 320 surface tiles carry 6 foxes.
struct FoxDen : Field {
  FoxDen() : Field(320, 112) {
    for (int tx = 0; tx < 40; ++tx) {
      for (int ty = 6; ty < 13; ++ty) soil(tx, ty, 0.5);
    }
    walker(AnimalFox, 0, 20.5, true);
    Animal& mother = AnimalsOf(pop).animals.back();
    mother.state = AnimalBrood;
    mother.breedPeriod = 7;
    mother.breedTime = KindParams(AnimalFox).breedingDays * DayUnits;
  }
};

TEST(WalkerTick, TheLimitIsTestedBeforeEachYoung) {
  FoxDen w;
  Animal dead;
  dead.dead = 1;
  AnimalsOf(w.pop).animals.insert(AnimalsOf(w.pop).animals.begin(), 1997, dead);  // 1998 records
  NextDrawsIn(w.pop, {{2.0 / 3.0, 1.0}});  // a litter of 5
  w.tick(1997);
  ASSERT_EQ(AnimalsOf(w.pop).newborns.size(), 2u);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::LimitHit], 1);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Born], 2);
  const Animal& young = AnimalsOf(w.pop).newborns[0];
  EXPECT_EQ(young.kind, AnimalFox);
  EXPECT_EQ(young.x, 20.5);
  EXPECT_EQ(young.y, 39.99);
  EXPECT_EQ(young.food, 0.8);
  EXPECT_EQ(young.age, 0.0);
  EXPECT_EQ(young.breedPeriod, 7);
  EXPECT_EQ(young.homeX, -1);
  EXPECT_EQ(young.wadeLimit, 0.3f);
  EXPECT_DOUBLE_EQ(young.water, 0.15);  // the fox row's most for a newborn
}

TEST(WalkerTick, ANewbornGetsAtMostAFifthOfItsMothersWater) {
  FoxDen w;
  Animal& mother = AnimalsOf(w.pop).animals[0];
  mother.water = 0.5;
  NextDrawsIn(w.pop, {{0.0, 1.0 / 3.0}});  // a litter of 3
  const double before = w.totalWater();
  w.tick(0);
  // Brooding, she breathes out 0.6 of her use before the birth.
  const double left = 0.5 - 2.0 / (KindParams(AnimalFox).waterUseDays * DayUnits) * 120.0 * 0.6;
  ASSERT_EQ(AnimalsOf(w.pop).newborns.size(), 3u);
  EXPECT_DOUBLE_EQ(AnimalsOf(w.pop).newborns[0].water, 0.2 * left);
  EXPECT_DOUBLE_EQ(AnimalsOf(w.pop).newborns[1].water, 0.2 * 0.8 * left);
  EXPECT_DOUBLE_EQ(AnimalsOf(w.pop).newborns[2].water, 0.2 * 0.8 * 0.8 * left);
  EXPECT_DOUBLE_EQ(mother.water, 0.8 * 0.8 * 0.8 * left);
  EXPECT_NEAR(w.totalWater(), before, 1e-15);
}

TEST(WalkerTick, DrinkingTakesTheRateAndWaitsAtASleepingChunk) {
  Field w;
  w.water(21, 39, 1.0f);
  Animal& mouse = w.walker(AnimalMouse, 0, 20.5);
  mouse.state = AnimalDrink;
  mouse.drinkX = 21, mouse.drinkY = 39;
  mouse.water = 0.05;
  const double before = w.totalWater();
  w.tick(0);
  const double use = 0.1 / (KindParams(AnimalMouse).waterUseDays * DayUnits) * 120.0;
  const double want = 0.1 * 0.1 / 83.333 * 120.0;
  EXPECT_EQ(w.cells.mass(21, 39), float(1.0 - want));
  EXPECT_DOUBLE_EQ(mouse.water, 0.05 - use + (1.0 - double(float(1.0 - want))));
  EXPECT_EQ(mouse.state, AnimalDrink);
  EXPECT_NEAR(w.totalWater(), before, 1e-15);

  w.water(21, 39, 0.0f);
  w.cells.sleeping.insert({21, 39});
  mouse.thinkCountdown = 10;
  w.tick(0);
  EXPECT_EQ(mouse.state, AnimalDrink);  // waits for the chunk to wake
  EXPECT_EQ(mouse.thinkCountdown, 9);
  w.cells.sleeping.clear();
  w.tick(0);
  EXPECT_NE(mouse.state, AnimalDrink);  // nothing to get from an awake cell
}

TEST(WalkerTick, GrazingAmounts) {
  const double v = 0.9 * std::cos(2.0 * 3.141592653589793 * (0.5 - 0.375)) + 0.35;
  const double base = 8e-5 * 120.0;
  struct Case {
    int kind;
    double moisture, level, bite, impact;
  } cases[] = {
      {AnimalHare, 0.5, 1.0, std::clamp(0.3 + 0.7 * v, 0.3, 1.0) * base * 0.5, 4.0 / 0.25},
      {AnimalHare, 1.4, 0.2, std::clamp(0.3 + 0.7 * v, 0.3, 1.0) * base * (0.2 / 0.3), 4.0 / 0.25},
      {AnimalDeer, 0.5, 1.0, std::clamp(0.3 + 0.7 * v, 0.3, 1.0) * base * 0.5, 12.0 / 0.25},
      {AnimalFox, 0.5, 1.0, std::clamp(0.3 + 0.7 * v, 0.3, 1.0) * base * 0.5 * 0.25, 0.5 / 0.25},
      {AnimalMouse, 0.1, 1.0, (0.7 + 0.3 * std::clamp(v, 0.0, 1.0)) * base, 1.0 / 0.5},
  };
  for (const Case& c : cases) {
    Field w;
    w.moistureAt(2, 5) = c.moisture;
    Animal& a = w.walker(c.kind, 0, 20.5);
    a.state = AnimalForage;
    a.food = 0.5;
    const bool mice = c.kind == AnimalMouse;
    GrazingMap& grazing = mice ? AnimalsOf(w.pop).mouseGrazing : AnimalsOf(w.pop).meadowGrazing;
    if (c.level < 1.0) grazing[w.view().grazingKey(2, 5)] = c.level;
    const double eaten = 120.0 / (KindParams(c.kind).stomachDays * DayUnits);
    w.tick(0);
    EXPECT_DOUBLE_EQ(a.food, 0.5 - eaten + c.bite) << c.kind;
    EXPECT_DOUBLE_EQ(w.view().grazingLevel(2, 5, mice), c.level - c.bite * c.impact) << c.kind;
  }
  Field dry;
  dry.moistureAt(2, 5) = 0.29;  // too dry for a hare
  Animal& hare = dry.walker(AnimalHare, 0, 20.5);
  hare.state = AnimalForage;
  dry.tick(0);
  EXPECT_TRUE(AnimalsOf(dry.pop).meadowGrazing.empty());
}

TEST(WalkerTick, BrowsingBitesAYoungPlant) {
  Field w;
  Plant sapling;
  sapling.tileX = 2, sapling.tileY = 4, sapling.genome = 5;  // a beech
  sapling.absorbedWater = 9.0, sapling.health = 1.0;
  tn::test::PlantsOf(w.plants).plants.push_back(sapling);
  const double biomass = w.plants.records()[0].biomass();
  ASSERT_GE(biomass, 0.15);
  ASSERT_LE(biomass, 0.3);
  Animal& hare = w.walker(AnimalHare, 0, 20.5);
  hare.state = AnimalForage;
  hare.browsing = 1;
  hare.food = 0.2;
  hare.biteTime = 1200.0;
  hare.water = hare.waterNeed() - 0.05;
  const double before = w.totalWater();
  w.tick(0);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::BrowseBites], 1);
  EXPECT_EQ(w.plants.records()[0].absorbedWater, 8.8);
  EXPECT_EQ(w.plants.records()[0].health, 0.85);
  EXPECT_EQ(hare.plantIndex, 0);
  EXPECT_NEAR(w.moistureAt(2, 5), 0.65 - 120.0 / (2.0 * DayUnits), 1e-12);  // beyond the need
  EXPECT_NEAR(w.totalWater(), before, 1e-14);
}

TEST(WalkerTick, WaterABodyCannotHoldToTheLastBitGoesToTheReservoir) {
  // A fox with 1.0 drinks a prey's last 1e-17: the sum rounds back to 1.0, the reservoir books the rest.
  Field w;
  Animal& fox = w.walker(AnimalFox, 0, 20.5);
  fox.water = 1.0;
  Animal& mouse = w.walker(AnimalMouse, 0, 22.5);
  mouse.water = 1e-17;
  NextDrawsIn(w.pop, {{0.0, 0.3}});
  auto ctx = w.context();
  tn::FoxCatch(ctx, AnimalsOf(w.pop).animals[0]);
  EXPECT_EQ(AnimalsOf(w.pop).animals[1].deathCause, AnimalCounter::Eaten);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].water, 1.0);
  EXPECT_EQ(w.cells.reservoir, 1e-17);
  // Taking from a body gives exactly what the body lost: nothing of 1e-17 from 1.0, all of a small body.
  Animal a;
  a.water = 1.0;
  EXPECT_EQ(ctx.takeFromBody(a, 1e-17), 0.0);
  EXPECT_EQ(a.water, 1.0);
  a.water = 0.25;
  EXPECT_EQ(ctx.takeFromBody(a, 0.5), 0.25);
  EXPECT_EQ(a.water, 0.0);
}

}  // namespace

// Under time-lapse a walker on its path steps once per time unit (at most 100 times a tick): it walks
// the same steps and reaches the path's end after the same simulated time, within one tick, at every step.
TEST(WalkerTick, AWalkReachesItsEndAfterTheSameSimulatedTimeAtEveryStep) {
  int stepsAtStep1 = 0;
  for (double dt : {1.0, 2.0, 50.0}) {
    SCOPED_TRACE(dt);
    Field w;
    w.values = MakeAnimalTickValues(60000.0, 0.5 * YearUnits, dt, 10.0, 2);
    ASSERT_EQ(w.values.moveSteps, int(dt));
    Animal& a = w.walker(AnimalHare, 0, 6.5);
    a.thinkCountdown = 1000;  // no decision on the way
    auto ctx = w.context();
    ASSERT_TRUE(ctx.findPath(a, 16, [](int x, int) { return x == 110; }, 0.3f));
    a.state = AnimalWalk;
    a.nextState = AnimalForage;
    a.wadeLimit = 0.3f;
    int ticks = 0;
    while (!a.path.empty() && ticks < 20000) {
      w.tick(0);
      ++ticks;
    }
    EXPECT_EQ(a.dead, 0);
    EXPECT_EQ(a.x, 110.5);
    if (dt == 1.0) stepsAtStep1 = a.steps;
    EXPECT_GE(a.steps, stepsAtStep1);
    EXPECT_LE(a.steps, stepsAtStep1 + 1);  // a move left over in the last tick takes the next state
    EXPECT_EQ(ticks, (stepsAtStep1 + int(dt) - 1) / int(dt));
    EXPECT_LT(ticks * dt, stepsAtStep1 + dt);
  }
  EXPECT_GT(stepsAtStep1, 100);
}
