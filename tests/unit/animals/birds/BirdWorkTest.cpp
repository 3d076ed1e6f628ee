// The work of a bird's state in the animal tick on the fake world: drinking from a cell or snow with every
// drop accounted for, pecking a seed, feeding on crown insects and ripe seeds, and a killed bird doing
// nothing more in its tick.
#include <gtest/gtest.h>

#include "BirdWorld.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::BirdWorld;
using tn::test::FakeCells;
using tn::test::kBirdTreeGenome;

// Runs ticks of the animal life over a 160 x 160 fake world and compares the water, food and time
// afterwards with amounts worked out by hand. TickWorld ties the bird passes, the hooks and the
// life to one set of stores, so whatever a tick moves between cells, snow, soil, vapour and birds
// can be read back from the same world. The foraging tests call birdWork directly, which leaves
// out the breath and hunger of a full tick. The hooks hold references into their own world, so a
// copied TickWorld would still work on the original.
struct TickWorld : BirdWorld {
  tn::Birds<FakeCells> passes = birds();
  tn::test::BirdTickHooks hooks{passes, vapour, cells};

  TickWorld() {
    // Rows 120 to 159 are solid, so a bird at y = 119.99 stands at the very bottom of the open row
    // 119.
    groundFrom(120);
    cells.clockTotal = 60000.0;  // noon
  }
  // Each call builds a new life over the same stores and hooks, so hooks.thoughts adds up over the
  // ticks of a test.
  tn::AnimalLife<FakeCells, tn::test::BirdTickHooks> life() {
    return {cells, pop, AnimalGround{soil}, plants, hooks};
  }
  // The clock is read anew at each call, so a test changes the season by setting clockYearFraction
  // between two calls.
  AnimalTickValues values(double dt) const {
    AnimalTickValues v = MakeAnimalTickValues(cells.clockTotal, cells.clockYearFraction * YearUnits, dt, 10.0, year);
    return v;
  }
  void tick(double dt = 120.0) { life().tickAnimals(values(dt)); }
  // Water held by plants, or by a seed a bird carries, is not in this sum; a test that feeds from
  // a plant has to add that share itself.
  double water() const {
    double sum = cells.cellWater() + cells.reservoir;
    for (const Animal& a : AnimalsOf(pop).animals) sum += a.water;
    for (const auto& pile : tn::test::SnowOf(snow).piles) sum += pile.second;
    for (double m : tn::test::MoistureOf(soil)) sum += m;
    for (double v : vapour) sum += v;
    return sum;
  }
};

}  // namespace

TEST(BirdWork, ADrinkingBirdTakesWhatItNeedsAndStopsAt98PercentOfIt) {
  TickWorld w;
  // Half a cell is far more than the bird can take, so the drink ends because of the bird and not
  // because the cell runs dry.
  w.cells.masses[w.cells.at(81, 119)] = 0.5f;
  Animal& bird = w.bird(BirdBlackbird, 80.5, 119.99);
  // The bird starts out facing away from the water, so the tick itself has to turn it.
  bird.state = AnimalDrink, bird.drinkX = 81, bird.drinkY = 119, bird.facingLeft = 1;
  bird.water = 0.1, bird.thinkCountdown = 20;
  const double before = w.water();
  w.tick(120.0);
  const Animal& b = AnimalsOf(w.pop).animals[0];
  // A full need of 0.2 lasts one and a half days; this is the part breathed out in 120 units, and
  // it lands in the vapour store.
  const double used = 0.2 / (1.5 * DayUnits) * 120.0;
  EXPECT_EQ(b.facingLeft, 0);  // it faces the water on its right
  EXPECT_EQ(b.state, AnimalDrink);
  EXPECT_NEAR(b.water, 0.1 - used + 2.4e-4 * 120.0, 6e-8);  // less the cell's float rounding
  EXPECT_EQ(b.thinkCountdown, 19);
  // The bird's share is only known to 6e-8, yet the total holds to 1e-15: the bird must gain
  // exactly what the cell's float lost after rounding.
  EXPECT_NEAR(w.water(), before, 1e-15);
  // A tick's drink is 2.4e-4 x 120 = 0.0288, so from 0.1 the mark of 0.98 x 0.2 = 0.196 is passed
  // on the fourth tick; six ticks in all leave some slack.
  for (int t = 0; t < 5; ++t) w.tick(120.0);
  EXPECT_NE(AnimalsOf(w.pop).animals[0].state, AnimalDrink);
  EXPECT_GE(AnimalsOf(w.pop).animals[0].water, 0.98 * 0.2 - 2.4e-4 * 120.0);
  // The countdown started at 20 and cannot have run out in six ticks, so this one decision comes
  // from the end of the drink.
  EXPECT_EQ(w.hooks.thoughts, 1);
  EXPECT_NEAR(w.water(), before, 1e-15);
}

TEST(BirdWork, NothingToDrinkEndsTheDrinkUnlessTheChunkSleeps) {
  struct Case {
    // An empty cell ends the drink when its chunk is awake but not while it sleeps, and a missing
    // snow pile ends it as well.
    bool snow, asleep;
    bool stops;
  } cases[] = {{false, false, true}, {false, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    TickWorld w;
    Animal& bird = w.bird(BirdBlackbird, 80.5, 119.99);
    bird.state = AnimalDrink, bird.water = 0.1, bird.thinkCountdown = 20;
    // A drink from snow keeps the pile's key in drinkX and -1 in drinkY; no pile has key 7 here,
    // so there is nothing to take.
    bird.drinkX = c.snow ? 7 : 81, bird.drinkY = c.snow ? -1 : 119, bird.drinkSnow = c.snow;
    if (c.asleep) w.cells.sleeping.insert({81, 119});
    w.tick(120.0);
    EXPECT_EQ(AnimalsOf(w.pop).animals[0].state != AnimalDrink, c.stops) << c.snow << c.asleep;
  }
}

TEST(BirdWork, SnowIsDrunkPileByPile) {
  TickWorld w;
  // Piles are keyed by row x width + column, here 119 x 160 + 80 = 19120, the cell just below the
  // bird.
  tn::test::SnowOf(w.snow).piles[119 * 160 + 80] = 0.01;
  Animal& bird = w.bird(BirdBlackbird, 80.5, 118.99);
  bird.state = AnimalDrink, bird.drinkX = 119 * 160 + 80, bird.drinkY = -1, bird.drinkSnow = 1;
  bird.water = 0.1, bird.thinkCountdown = 20;
  const double before = w.water();
  w.tick(120.0);
  // The whole pile is less than a tick's drink: it is gone, and the bird drinks on.
  EXPECT_EQ(tn::test::SnowOf(w.snow).piles.count(119 * 160 + 80), 0u);
  // Unlike a water cell, a pile is stored as a double, so the gain of 0.01 is exact and needs no
  // float tolerance.
  EXPECT_DOUBLE_EQ(AnimalsOf(w.pop).animals[0].water, 0.1 - 0.2 / (1.5 * DayUnits) * 120.0 + 0.01);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].state, AnimalDrink);
  // With the pile gone this tick finds nothing to drink, and that ends the state although the bird
  // is still far below its need.
  w.tick(120.0);
  EXPECT_NE(AnimalsOf(w.pop).animals[0].state, AnimalDrink);
  EXPECT_NEAR(w.water(), before, 1e-15);
}

TEST(BirdWork, APeckedSeedQuenchesTheBirdAndSoaksTheRestIntoTheSoil) {
  // The run without soil shows where the surplus goes when nothing below the seed can hold it:
  // into the reservoir.
  for (bool soil : {true, false}) {
    TickWorld w;
    if (soil) w.soilAt(10, 15, 0.0);
    Plant& seed = tn::test::PlantsOf(w.plants).plants.emplace_back();
    // The seed holds 0.3 + 0.1 = 0.4 of water in tile (10, 14), which is the bird's own: 84.5 / 8
    // and 119.99 / 8 round down to 10 and 14.
    seed.tileX = 10, seed.tileY = 14, seed.isSeed = 1, seed.absorbedWater = 0.3, seed.reserve = 0.1;
    Animal& bird = w.bird(BirdBlackbird, 84.5, 119.99);
    bird.state = AnimalPeck, bird.plantIndex = 0, bird.plantX = 10, bird.plantY = 14;
    // The peck is already well under way, so that this single tick completes it.
    bird.stateTime = 416.67;
    bird.water = 0.1, bird.food = 0.5;
    // The seed's 0.4 is added by hand because water() leaves plants out; after the tick it must
    // all be in counted stores.
    const double before = w.water() + 0.4;
    w.tick(120.0);
    const Animal& b = AnimalsOf(w.pop).animals[0];
    EXPECT_DOUBLE_EQ(b.water, 0.2);  // the need, after this tick's breath
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::SeedsEaten], 1);
    EXPECT_EQ(w.plants.records()[0].removeMark, 1);
    // The plant is emptied before it is removed, otherwise its water would vanish together with
    // the record.
    EXPECT_EQ(w.plants.records()[0].absorbedWater + w.plants.records()[0].reserve, 0.0);
    EXPECT_EQ(b.plantIndex, -1);
    // The seed adds 0.2 of food, and the tick's own hunger is taken off as well.
    EXPECT_NEAR(b.food, 0.7 - 120.0 / (1.2 * DayUnits), 1e-12);
    const double soaked = soil ? tn::test::MoistureAt(w.soil, 10, 15) : w.cells.reservoir;
    // The bird fills up from just under 0.1 to 0.2, so about 0.3 of the seed's 0.4 is left over
    // for the ground.
    EXPECT_NEAR(soaked, 0.4 - (0.2 - (0.1 - 0.2 / (1.5 * DayUnits) * 120.0)), 1e-15);
    EXPECT_NEAR(w.water(), before, 1e-15);
  }
}

TEST(BirdWork, AForagerEatsCrownInsectsByDaylightAndSeason) {
  TickWorld w;
  w.cells.clockYearFraction = 0.375;  // high summer: v = 1.25
  Plant& tree = w.plant(kBirdTreeGenome[0], 5, 14);
  tree.insects = 0.15;  // half of the full share
  double px = 0.0, py = 0.0;
  // The bird has to sit on a real perch of this crown; without one px and py would stay 0 and the
  // rest would mean nothing.
  ASSERT_TRUE(w.passes.findPerch(0, px, py));
  Animal& bird = w.bird(BirdBlackbird, px, py);
  bird.state = AnimalForage, bird.food = 0.5, bird.thinkCountdown = 20;
  bird.treeIndex = 0, bird.treeX = 5, bird.treeY = 14;
  const AnimalTickValues v = w.values(120.0);
  // The capacity is read before the bird eats, since it converts the food eaten into the share the
  // crown loses.
  const double capacity = tn::TreeFruitCapacity(w.plants.records()[0]);
  auto life = w.life();
  ASSERT_EQ(w.passes.birdWork(life, bird, v), BirdWorkNext::CountDown);
  // The factors are daylight, 1.0 for the season, 0.5 for the half-stocked crown, and 5e-5 of food
  // per unit over 120 units.
  const double eaten = v.daylight * 1.0 * 0.5 * 5e-5 * 120.0;
  EXPECT_DOUBLE_EQ(bird.food, 0.5 + eaten);
  EXPECT_DOUBLE_EQ(w.plants.records()[0].insects, 0.15 - eaten / capacity);
}

TEST(BirdWork, RipeSeedsAreEatenBiteByBiteAndSometimesCarriedAway) {
  TickWorld w;
  w.cells.clockYearFraction = 0.5;
  w.plant(kBirdTreeGenome[1], 5, 14);  // an oak
  const double absorbed = w.plants.records()[0].absorbedWater;
  Animal& bird = w.bird(BirdBlackbird, 150.5, 20.5);  // away from the crown's insects
  bird.state = AnimalForage, bird.food = 0.5, bird.plantIndex = 0, bird.plantX = 5, bird.plantY = 14;
  // The bite is 100 units short of 833.33, so the step of 100 below completes it and sets the
  // timer back to 0.
  bird.biteTime = 833.33 - 100.0;
  // The draw that decides to take a seed is the first of the tick's work.
  AnimalsOf(w.pop).rng.state = 1;
  // A twin generator with the same state foretells the draw, so the test knows which branch to
  // expect; another draw before it in birdWork would break this.
  XorShift32 g(1);
  const bool takes = g.uniform() < 0.4;
  auto life = w.life();
  w.passes.birdWork(life, bird, w.values(100.0));
  EXPECT_EQ(bird.biteTime, 0.0);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::BerriesEaten], 1);
  EXPECT_NEAR(bird.food, 0.62, 1e-12);
  if (takes) {
    EXPECT_EQ(bird.seedAmount, std::min(1.0, absorbed));
    // What the bird carries is taken out of the tree, so both together still hold the old amount.
    EXPECT_EQ(w.plants.records()[0].absorbedWater + bird.seedAmount, absorbed);
    EXPECT_GE(bird.seedTimer, 2500.0);
    EXPECT_LT(bird.seedTimer, 7500.0);
    EXPECT_NE(bird.seedGenome, 0u);
  } else {
    EXPECT_EQ(bird.seedAmount, 0.0);
  }
  // Out of season the seed is forgotten.
  w.cells.clockYearFraction = 0.7;
  w.passes.birdWork(life, bird, w.values(100.0));
  EXPECT_EQ(bird.plantIndex, -1);
}

TEST(BirdWork, AKilledBirdDoesNothingMoreInItsTick) {
  struct Case {
    const char* what;
    int state;
    double x, y;
    // A thirstTime above 0 also makes the bird start with no water, which the death by thirst
    // needs.
    double thirstTime;
    int buried;
    AnimalCounter cause;
  } cases[] = {
      {"thirst", AnimalFly, 80.5, 60.5, 60000.0, 0, AnimalCounter::DiedOfThirst},
      {"emigrated", AnimalLeave, -1.9, 60.5, 0.0, 0, AnimalCounter::Emigrated},
      {"crushed", AnimalForage, 80.5, 60.5, 0.0, 33, AnimalCounter::Crushed},
  };
  for (const Case& c : cases) {
    TickWorld w;
    // For 33 buried rows this closes rows 28 to 60 of column 80: the bird's own cell and the 32
    // above it.
    for (int r = 61 - c.buried; r <= 60 && c.buried > 0; ++r) w.cells.closed.insert({80, r});
    Animal& bird = w.bird(BirdSparrow, c.x, c.y);
    bird.state = c.state;
    tn::Birds<FakeCells>::flyTo(bird, -4.0, 30.0, AnimalRest);
    // flyTo leaves the bird in the flying state, so the state of the case has to be set again
    // afterwards.
    bird.state = c.state;
    bird.vx = -0.45;
    bird.water = c.thirstTime > 0.0 ? 0.0 : 0.2;
    bird.thirstTime = c.thirstTime;
    bird.thinkCountdown = 1;  // would decide this tick
    const uint32_t before = AnimalsOf(w.pop).rng.state;
    w.tick(120.0);
    EXPECT_TRUE(AnimalsOf(w.pop).animals.empty()) << c.what;
    EXPECT_EQ(w.hooks.thoughts, 0) << c.what;
    // An unchanged generator shows that nothing after the death drew a random number.
    EXPECT_EQ(AnimalsOf(w.pop).rng.state, before) << c.what;
    EXPECT_EQ(AnimalsOf(w.pop).counters[c.cause], 1) << c.what;
  }
}

// Under time-lapse a flying bird moves once per time unit (the step rounded, at most 100 times a tick):
// the same flight, move for move, ends after the same simulated time (within one tick) at every whole
// step up to the cap.
TEST(BirdWork, AFlightTakesTheSameSimulatedTimeAtEveryStep) {
  // The case with step 1.0 must stay first, because its number of moves is what the later cases
  // are measured against.
  struct Case {
    double dt;
    int movesPerTick;
  } cases[] = {{1.0, 1},   {1.4, 1},    {1.5, 2},     {2.0, 2},   {10.0, 10},
               {50.0, 50}, {99.6, 100}, {100.0, 100}, {1000.0, 100}};
  int movesAtStep1 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    TickWorld w;
    ASSERT_EQ(w.values(c.dt).moveSteps, c.movesPerTick);
    Animal& bird = w.bird(BirdRobin, 20.5, 60.99);
    bird.food = 1.0;
    tn::Birds<FakeCells>::flyTo(bird, 140.5, 119.99, AnimalRest);
    bird.thinkCountdown = 25;
    int ticks = 0;
    // The limit of 5000 ticks ends the loop if the bird never arrives, and the state check below
    // then fails.
    while (AnimalsOf(w.pop).animals[0].state == AnimalFly && ticks < 5000) {
      w.tick(c.dt);
      ++ticks;
    }
    const Animal& b = AnimalsOf(w.pop).animals[0];
    ASSERT_EQ(b.dead, 0);
    EXPECT_EQ(b.state, AnimalRest);
    EXPECT_EQ(b.x, 140.5);
    EXPECT_EQ(b.y, 119.99);
    if (c.dt == 1.0) movesAtStep1 = b.steps;
    EXPECT_EQ(b.steps, movesAtStep1);  // the same flight
    // The moves are divided by the moves per tick and rounded up: 250 moves at 100 a tick would
    // take (250 + 99) / 100 = 3 ticks.
    EXPECT_EQ(ticks, (movesAtStep1 + c.movesPerTick - 1) / c.movesPerTick);
    // Only at a whole step up to 100 does one move stand for one time unit; at 1.4 or 1000 the two
    // differ.
    if (c.movesPerTick == c.dt) {
      EXPECT_LT(ticks * c.dt, movesAtStep1 + c.dt);  // the same simulated time
    }
  }
  EXPECT_GT(movesAtStep1, 200);  // a flight of many moves
}
