// The walkers' decisions on the fake world: sleep by the daily rhythm, waking hungry, escaping water,
// breeding periods, brooding out of the foxes' reach, the fox's pounce limits, treks to water and resting.
#include <gtest/gtest.h>

#include <vector>

#include "StateAccess.h"
#include "WalkerFixture.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::NextDrawsIn;

struct Meadow : tn::test::MeadowWorld {
  explicit Meadow(int width = 128) : MeadowWorld(width, 64) {}
  void think(size_t i) {
    auto ctx = context();
    tn::WalkerThink(ctx, AnimalsOf(pop).animals[i]);
  }
};

TEST(WalkerThink, AWoodMouseSleepsAtNoonUnlessThirsty) {
  Meadow w;
  w.values.daylight = 1.0;
  Animal& mouse = w.walker(AnimalMouse, 0, 20.5);
  mouse.food = 0.8;
  mouse.water = 0.8 * mouse.waterNeed();
  w.water(21, 39, 0.5f);
  w.think(0);
  EXPECT_EQ(mouse.state, AnimalSleep);
  mouse.state = AnimalRest;
  mouse.water = 0.5 * mouse.waterNeed();
  w.think(0);
  EXPECT_EQ(mouse.state, AnimalDrink);
  EXPECT_EQ(mouse.drinkX, 21);
  EXPECT_EQ(mouse.drinkY, 39);
  EXPECT_EQ(mouse.drinkSnow, 0);
}

TEST(WalkerThink, ASleepingDeerWakesWhenHungry) {
  for (double food : {0.8, 0.2}) {
    Meadow w;
    w.values.daylight = 1.0;
    Animal& deer = w.walker(AnimalDeer, 0, 30.5);
    deer.state = AnimalSleep;
    deer.food = food;
    w.think(0);
    EXPECT_EQ(deer.state, food > 0.3 ? AnimalSleep : AnimalForage) << food;
  }
}

TEST(WalkerThink, AWalkerInWaterWalksToDryGroundAbove) {
  Meadow w;
  for (int x = 40; x < 60; ++x) {
    for (int y = 40; y < 50; ++y) w.open(x, y);
    for (int y = 44; y < 50; ++y) w.water(x, y, 1.0f);
  }
  Animal& hare = w.walker(AnimalHare, 0, 50.5);
  hare.y = 49.99;
  w.think(0);
  EXPECT_EQ(hare.state, AnimalWalk);
  EXPECT_EQ(hare.nextState, AnimalRest);
  EXPECT_EQ(hare.wadeLimit, 1e9f);
  ASSERT_GE(hare.path.size(), 2u);
  // The right bank (column 60) is ten steps away, the left one (39) eleven: the fewer steps win.
  EXPECT_EQ(hare.path[0], 60);
  EXPECT_EQ(hare.path[1], 39);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::FledFromWater], 1);
}

TEST(WalkerThink, AFemaleWhoseWayHomeFailsUsesUpTheBreedingPeriod) {
  Meadow w;
  for (int y = 0; y < 40; ++y) w.solid(60, y);  // a wall between her and her burrow
  w.walker(AnimalHare, 1, 20.5, true);
  w.walker(AnimalHare, 1, 30.5, false);
  Animal& doe = AnimalsOf(w.pop).animals[0];
  doe.homeX = 100;
  w.think(0);
  const int period = 2 * 6 + int(6 * 0.5);  // year 2, six periods, mid-year
  EXPECT_EQ(doe.breedPeriod, period);
  EXPECT_NE(doe.state, AnimalBrood);
  EXPECT_EQ(doe.homeX, 100);  // not too far to keep
  doe.breedTime = 77.0;
  doe.state = AnimalRest;
  w.think(0);
  EXPECT_EQ(doe.breedTime, 77.0);  // no second try in the same period
  // Out of her season (rabbits breed from 0.02 to 0.55 of the year) she does not try at all.
  Meadow late;
  late.values.yearFraction = 0.6;
  late.walker(AnimalHare, 1, 20.5, true).breedTime = 77.0;
  late.walker(AnimalHare, 1, 30.5, false);
  late.think(0);
  EXPECT_EQ(AnimalsOf(late.pop).animals[0].breedPeriod, 0);
}

TEST(WalkerThink, AFemaleWithAMateAtHomeBroods) {
  Meadow w;
  w.walker(AnimalMouse, 0, 20.5, true);
  w.walker(AnimalMouse, 0, 40.5, false);
  w.think(0);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].state, AnimalBrood);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].breedPeriod, 2 * 5 + int(5 * 0.5));
}

TEST(WalkerThink, AFoxPouncesWithin24ColumnsAndStalksFartherPrey) {
  struct Case {
    double preyX;
    int state;
  } cases[] = {{40.5, AnimalPounce}, {44.5, AnimalPounce}, {50.5, AnimalWalk}, {200.5, AnimalForage}};
  for (const Case& c : cases) {
    Meadow w(256);
    w.add(AnimalMouse, 0, c.preyX, 39.99);
    w.walker(AnimalFox, 0, 20.5).food = 0.3;
    w.think(1);
    Animal& f = AnimalsOf(w.pop).animals[1];
    EXPECT_EQ(f.state, c.state) << c.preyX;
    if (c.state == AnimalPounce) {
      const double dx = c.preyX - 20.5, n = dx / 0.6;
      EXPECT_DOUBLE_EQ(f.vx, dx / n);
      EXPECT_DOUBLE_EQ(f.vy, -0.06 * n);
      EXPECT_EQ(f.preyIndex, 0);
      EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::FoxPounces], 1);
    } else if (c.state == AnimalWalk) {
      EXPECT_EQ(f.running, 1);
      EXPECT_EQ(f.nextState, AnimalRest);
      EXPECT_LE(std::abs(f.path[0] - 50), 12);
    } else {
      EXPECT_EQ(f.preyIndex, -1);  // beyond 128 columns: nothing to hunt, so it grazes
    }
  }
}

TEST(WalkerThink, APounceAtCloseRangeTakesAtLeastSixTicks) {
  Meadow w;
  w.add(AnimalMouse, 0, 22.5, 38.99);
  w.walker(AnimalFox, 0, 20.5).food = 0.3;
  w.ground(22, 23, 39);
  w.think(1);
  const Animal& fox = AnimalsOf(w.pop).animals[1];
  ASSERT_EQ(fox.state, AnimalPounce);
  EXPECT_DOUBLE_EQ(fox.vx, 2.0 / 6.0);
  EXPECT_DOUBLE_EQ(fox.vy, -1.0 / 6.0 - 0.36);
}

TEST(WalkerThink, NoWaterInReachSetsALongCountdownAndStillDecidesOnFood) {
  Meadow w;
  for (int tx = 0; tx < 16; ++tx) w.moistureAt(tx, 5) = 0.3;  // too dry to drink from
  Animal& hare = w.walker(AnimalHare, 0, 20.5);
  hare.water = 0.3 * hare.waterNeed();
  hare.food = 0.5;
  w.think(0);
  EXPECT_EQ(hare.thinkCountdown, 200);
  EXPECT_EQ(hare.state, AnimalForage);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::TreksToWater], 0);
}

TEST(WalkerThink, AThirstyWalkerWalksToWaterOrTreksFarther) {
  Meadow w(256);
  for (int tx = 0; tx < 32; ++tx) w.moistureAt(tx, 5) = 0.3;  // too dry to drink from
  w.water(130, 39, 0.5f);  // 110 columns away: beyond a mouse's 10 tiles, within 30
  Animal& mouse = w.walker(AnimalMouse, 0, 20.5);
  mouse.water = 0.3 * mouse.waterNeed();
  w.think(0);
  EXPECT_EQ(mouse.state, AnimalWalk);
  EXPECT_EQ(mouse.nextState, AnimalDrink);
  EXPECT_EQ(mouse.drinkX, -1);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::TreksToWater], 1);
  EXPECT_EQ(mouse.path[0], 129);  // beside the water
  // Within its own range it walks there without a trek.
  Meadow near(256);
  for (int tx = 0; tx < 32; ++tx) near.moistureAt(tx, 5) = 0.3;
  near.water(90, 39, 0.5f);
  Animal& m = near.walker(AnimalMouse, 0, 20.5);
  m.water = 0.5 * m.waterNeed();
  near.think(0);
  EXPECT_EQ(m.state, AnimalWalk);
  EXPECT_EQ(m.nextState, AnimalDrink);
  EXPECT_EQ(m.path[0], 89);
  EXPECT_EQ(AnimalsOf(near.pop).counters[AnimalCounter::TreksToWater], 0);
}

TEST(WalkerThink, AFedRestingWalkerKeepsRestingSevenTimesInTen) {
  for (bool stays : {true, false}) {
    Meadow w;
    Animal& mouse = w.walker(AnimalMouse, 0, 60.5);
    NextDrawsIn(w.pop, {stays ? std::pair{0.0, 0.7} : std::pair{0.7, 1.0}, {0.9, 1.0}});
    w.think(0);
    if (stays) {
      EXPECT_EQ(mouse.state, AnimalRest);
      EXPECT_TRUE(mouse.path.empty());
    } else {
      EXPECT_EQ(mouse.state, AnimalWalk);  // wanders to a column up to 40 cells to the right
      EXPECT_GE(mouse.path[0], 60 + 35);
    }
  }
}

TEST(WalkerThink, AHareFleesFromANearbyFox) {
  Meadow w(320);
  w.walker(AnimalHare, 0, 150.5);
  w.add(AnimalFox, 0, 170.5, 39.99);
  NextDrawsIn(w.pop, {{0.0, 0.35}});
  w.think(0);
  const Animal& hare = AnimalsOf(w.pop).animals[0];
  EXPECT_EQ(hare.state, AnimalWalk);
  EXPECT_EQ(hare.running, 1);
  EXPECT_EQ(hare.threatX, -1);
  EXPECT_EQ(hare.path[0], 170 - 96);  // on its own side, 8 x 8 + 32 columns from the fox
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Scared], 1);
}

// A rabbit broods in its burrow, out of reach of the foxes it might notice; a field hare broods in the
// open and leaves its brood when it notices one.
TEST(WalkerThink, ABroodingRabbitKeepsToItsBurrowWhileAFieldHareRunsFromAFox) {
  for (int variant : {0, 1}) {
    Meadow w(320);
    Animal& mother = w.walker(AnimalHare, variant, 150.5, true);
    mother.state = AnimalBrood;
    mother.breedTime = 1000.0;
    w.add(AnimalFox, 0, 170.5, 39.99);
    NextDrawsIn(w.pop, {{0.0, 0.35}});
    w.think(0);
    const Animal& a = AnimalsOf(w.pop).animals[0];
    const bool rabbit = variant == 1;
    EXPECT_EQ(a.state, rabbit ? AnimalBrood : AnimalWalk) << variant;
    EXPECT_EQ(a.breedTime, 1000.0) << variant;
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Scared], rabbit ? 0 : 1) << variant;
  }
}

}  // namespace
