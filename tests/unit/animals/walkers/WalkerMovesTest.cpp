// Swimming, the fox's pounce and catch, and the meadow's counts on the fake world.
#include <gtest/gtest.h>

#include <vector>

#include "StateAccess.h"
#include "WalkerFixture.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::WalkerWorld;

// Seeds one draw by searching from a fixed state, so runs repeat exactly. The range is half open
// and must not be empty: with low equal to high the search would never end.
void NextDrawIn(AnimalPopulation& pop, double low, double high) { tn::test::NextDrawsIn(pop, {{low, high}}); }

// Ground at row 40 with a pond: columns 20..39 open down to row 45 and full of water.
struct Pond : WalkerWorld {
  // The ground is laid first and the pond then cut out of it, which leaves rows 46 and 47 solid as
  // its floor. The banks are columns 19 and 40, where a walker stands in row 39.
  Pond() : WalkerWorld(64, 48) {
    ground(0, 64, 40);
    for (int x = 20; x < 40; ++x) {
      for (int y = 40; y < 46; ++y) {
        open(x, y);
        water(x, y, 1.0f);
      }
    }
  }
};

TEST(WalkerSwim, SwimsToTheNearerBankAndClimbsOut) {
  Pond w;
  auto ctx = w.context();
  Animal& mouse = w.add(AnimalMouse, 0, 30.5, 40.99);
  tn::WalkerSwim(ctx, mouse, 30, 40);
  EXPECT_EQ(mouse.state, AnimalSwim);
  EXPECT_EQ(mouse.thinkCountdown, 25);
  EXPECT_EQ(mouse.goalX, 40.5);  // the right bank is 10 columns away, the left 11
  EXPECT_EQ(mouse.goalY, 39.99);
  EXPECT_DOUBLE_EQ(mouse.x, 30.56);  // half the walking speed
  // Taken after the first call, so the later comparison covers the searches repeated during the
  // rest of the crossing.
  const uint32_t generator = AnimalsOf(w.pop).rng.state;
  // Starts at 1 for the call above. The goal's 1.5 columns begin at 39.0, and 8.5 / 0.06 = 141.7
  // gives 142 ticks; the bound of 400 keeps a swimmer that never arrives from hanging the test.
  int ticks = 1;
  while (mouse.state == AnimalSwim && ticks < 400) {
    tn::WalkerSwim(ctx, mouse, int(mouse.x), 40);
    ++ticks;
  }
  EXPECT_EQ(mouse.state, AnimalRest);
  EXPECT_EQ(mouse.x, 40.5);
  EXPECT_EQ(mouse.y, 39.99);
  EXPECT_EQ(ticks, 142);  // from 30.5 until within 1.5 columns of the bank at 0.06 a tick
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, generator);  // a bank in sight needs no draws
}

// Two rows of water still lie above row 43 in the pond, so the tick goes into rising a quarter of
// a row, with no move sideways.
TEST(WalkerSwim, RisesToTheSurfaceFirst) {
  Pond w;
  auto ctx = w.context();
  Animal& mouse = w.add(AnimalMouse, 0, 30.5, 43.99);
  tn::WalkerSwim(ctx, mouse, 30, 43);
  EXPECT_DOUBLE_EQ(mouse.y, 43.74);
  EXPECT_EQ(mouse.x, 30.5);
  EXPECT_EQ(mouse.thinkCountdown, 0);  // no search while rising
}

// The water spans the full width of the grid, so the search finds no bank and falls back to the
// generator.
TEST(WalkerSwim, WithoutABankSwimsToARandomPointTwoToFiveTilesAway) {
  WalkerWorld w(64, 48);
  w.ground(0, 64, 46);
  for (int x = 0; x < 64; ++x) {
    for (int y = 40; y < 46; ++y) w.water(x, y, 1.0f);
  }
  auto ctx = w.context();
  Animal& hare = w.add(AnimalHare, 0, 30.5, 40.99);
  // A copy made before the call replays its two draws: the first picks the side, the second the
  // distance. That is 16 to 40 columns, so from 30.5 a far goal is clamped to 0.5 or 63.5.
  XorShift32 copy = AnimalsOf(w.pop).rng;
  const double u1 = copy.uniform(), u2 = copy.uniform();
  tn::WalkerSwim(ctx, hare, 30, 40);
  const double away = (2.0 + 3.0 * u2) * 8.0;
  EXPECT_EQ(hare.goalX, std::clamp(u1 >= 0.5 ? 30.5 + away : 30.5 - away, 0.5, 63.5));
  EXPECT_EQ(hare.goalY, -1.0);
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, copy.state);
  for (int i = 0; i < 24; ++i) tn::WalkerSwim(ctx, hare, int(hare.x), 40);
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, copy.state);  // the next search comes after 25 ticks, the goal still far
  EXPECT_EQ(hare.state, AnimalSwim);
}

// The world is 480 rows deep because a fall of at most 1.5 rows a tick covers up to 300 rows in
// 200 ticks; from row 10 the fox meets no ground before the limit ends the flight.
TEST(WalkerJump, AFlightThatNeverLandsEndsAfter201Steps) {
  WalkerWorld w(64, 480);
  auto ctx = w.context();
  Animal& fox = w.add(AnimalFox, 0, 30.5, 10.99);
  fox.state = AnimalPounce;
  for (int i = 0; i < 200; ++i) tn::WalkerJump(ctx, fox);
  EXPECT_EQ(fox.state, AnimalPounce);
  const double y = fox.y;
  tn::WalkerJump(ctx, fox);
  EXPECT_EQ(fox.state, AnimalRest);
  EXPECT_EQ(fox.y, y);  // no fall in the last tick
  EXPECT_EQ(fox.vx, 0.0);
  EXPECT_EQ(fox.vy, 0.0);
  EXPECT_EQ(fox.thinkCountdown, 25);
}

TEST(WalkerJump, AWallStopsTheFlightSidewaysAndTheHeadBumps) {
  WalkerWorld w(64, 48);
  w.ground(0, 64, 40);
  // The wall fills column 32, just where a step of 0.8 from 31.5 would lead. The climb goes on
  // although the sideways speed is lost.
  for (int y = 30; y < 40; ++y) w.solid(32, y);
  w.solid(30, 20);
  auto ctx = w.context();
  Animal& fox = w.add(AnimalFox, 0, 31.5, 32.99);
  fox.state = AnimalPounce;
  fox.vx = 0.8, fox.vy = -2.0;
  tn::WalkerJump(ctx, fox);
  EXPECT_EQ(fox.vx, 0.0);
  EXPECT_EQ(fox.x, 31.5);
  EXPECT_DOUBLE_EQ(fox.y, 32.99 - 1.88);  // vy = min(-2 + 0.12, 1.5)
  // Moved under the lone rock at (30, 20). With vx already 0 only the rise is tested: -0.8 + 0.12
  // = -0.68 would take the feet from row 27 into row 26.
  fox.x = 30.5, fox.y = 27.5, fox.vy = -0.8;
  tn::WalkerJump(ctx, fox);  // the head's row 20 is rock
  EXPECT_EQ(fox.vy, 0.0);
  EXPECT_EQ(fox.y, 27.5);
}

struct CatchCase {
  int kind, variant;
  bool youngPrey, running, adultFox;
  double low, high;  // the draw
  bool caught;
  double foodGain;
};

TEST(WalkerJump, TheCatchOnLanding) {
  // A draw below the chance is a catch. The two running rabbits close in on 0.36 from both sides,
  // while the field hare escapes even the lowest draws, so there the draw does not decide.
  const CatchCase cases[] = {
      {AnimalHare, 0, true, false, true, 0.5, 0.6, true, 0.45},     // a young hare, half a hare's meal
      {AnimalMouse, 0, false, false, true, 0.0, 0.1, true, 0.3},    // an adult mouse
      {AnimalMouse, 0, true, false, true, 0.0, 0.1, true, 0.15},
      {AnimalHare, 1, false, true, true, 0.36, 0.6, false, 0.0},    // a running rabbit: chance 0.36
      {AnimalHare, 1, false, true, true, 0.3, 0.36, true, 0.9},
      {AnimalMouse, 0, false, false, false, 0.3, 0.6, false, 0.0},  // a young fox: chance 0.3
      {AnimalHare, 0, false, false, true, 0.0, 0.1, false, 0.0},    // an adult field hare is no prey
  };
  for (const CatchCase& c : cases) {
    WalkerWorld w(64, 48);
    w.ground(0, 64, 40);
    w.soil(2, 5, 0.1);
    w.add(c.kind, c.variant, 22.5, 39.99);
    w.add(AnimalFox, 0, 20.5, 38.5);
    // References are taken only after both adds, since a push_back may move the list's elements.
    Animal& prey = AnimalsOf(w.pop).animals[0];
    Animal& fox = AnimalsOf(w.pop).animals[1];
    if (c.youngPrey) prey.age = 1000.0;
    prey.running = c.running ? 1 : 0;
    if (!c.adultFox) fox.age = 1000.0;
    fox.state = AnimalPounce;
    fox.vy = 0.5;
    fox.preyIndex = 0;
    fox.food = 0.05;
    // Set after the age, on which the need depends. The gap of 0.01 is what a catch must fill.
    fox.water = fox.waterNeed() - 0.01;
    const double before = w.totalWater();
    NextDrawIn(w.pop, c.low, c.high);
    auto ctx = w.context();
    tn::WalkerJump(ctx, fox);
    EXPECT_EQ(fox.state, AnimalRest);
    EXPECT_EQ(fox.preyIndex, -1);
    EXPECT_EQ(prey.dead, c.caught ? 1 : 0) << c.kind << c.variant << c.low;
    EXPECT_DOUBLE_EQ(fox.food, 0.05 + c.foodGain) << c.kind << c.variant << c.low;
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::CaughtByFox], c.caught ? 1 : 0);
    if (c.caught) {
      EXPECT_EQ(prey.deathCause, AnimalCounter::Eaten);
      EXPECT_DOUBLE_EQ(fox.water, fox.waterNeed());  // drank what it lacked from the prey
    }
    EXPECT_NEAR(w.totalWater(), before, 1e-15);
  }
}

// The rabbit is 2.5 columns from the landing and the mouse right under it, yet list order decides,
// not distance or preyIndex.
TEST(WalkerJump, TheFirstPreyInTheListUnderTheLandingIsTried) {
  WalkerWorld w(64, 48);
  w.ground(0, 64, 40);
  w.add(AnimalHare, 1, 23.0, 39.99);  // not the target, but first in the list
  w.add(AnimalMouse, 0, 20.5, 39.99);
  w.add(AnimalFox, 0, 20.5, 39.5);
  Animal& rabbit = AnimalsOf(w.pop).animals[0];
  Animal& target = AnimalsOf(w.pop).animals[1];
  Animal& fox = AnimalsOf(w.pop).animals[2];
  fox.state = AnimalPounce;
  fox.vy = 0.2;
  fox.preyIndex = 1;
  NextDrawIn(w.pop, 0.0, 0.5);
  auto ctx = w.context();
  tn::WalkerJump(ctx, fox);
  EXPECT_EQ(rabbit.dead, 1);
  EXPECT_EQ(target.dead, 0);
}

TEST(WalkerMeadow, CapacitiesAndLoad) {
  WalkerWorld w(64, 48);
  auto g = w.view();
  for (int kind = AnimalMouse; kind <= AnimalFox; ++kind) {
    EXPECT_EQ(g.walkerCapacity(kind, 0), 2) << kind;
    EXPECT_EQ(g.walkerCapacity(kind, 1), 2) << kind;
  }
  WalkerWorld big(8 * 40, 64);
  for (int tx = 0; tx < 40; ++tx) {
    // Rows 1 to 3 give 120 surface tiles and row 4 another 20. The capacities fit two animals plus
    // one per full share of tiles: a deer's 60 give 2 + 140 / 60 = 4.
    for (int ty = 1; ty < 5; ++ty) big.soil(tx, ty, 0.5, ty < 4 || tx < 20);  // 140 surface tiles
  }
  auto m = big.view();
  EXPECT_EQ(m.surfaceTileCount(), 140);
  EXPECT_EQ(m.walkerCapacity(AnimalMouse, 0), 25);
  EXPECT_EQ(m.walkerCapacity(AnimalHare, 0), 12);
  EXPECT_EQ(m.walkerCapacity(AnimalHare, 1), 16);
  EXPECT_EQ(m.walkerCapacity(AnimalDeer, 0), 4);
  EXPECT_EQ(m.walkerCapacity(AnimalFox, 0), 3);
  big.add(AnimalHare, 0, 10, 10);
  big.add(AnimalHare, 0, 12, 10);
  big.add(AnimalDeer, 0, 14, 10);
  big.add(AnimalMouse, 0, 16, 10);
  // A dead animal stays in the list but must count neither towards the load nor in countAnimals.
  big.add(AnimalHare, 1, 18, 10).dead = 1;
  std::vector<Animal> extra(1);
  extra[0].kind = AnimalHare, extra[0].variant = 1;
  // Each grazer weighs one over the capacity of its kind and variant; the mouse adds nothing. The
  // optional list adds animals outside the population, here one rabbit for 1/16.
  EXPECT_DOUBLE_EQ(m.meadowLoad(nullptr), 2.0 / 12.0 + 1.0 / 4.0);
  EXPECT_DOUBLE_EQ(m.meadowLoad(&extra), 2.0 / 12.0 + 1.0 / 4.0 + 1.0 / 16.0);
  EXPECT_EQ(m.countAnimals(AnimalHare, 0), 2);
  EXPECT_EQ(m.countAnimals(AnimalHare, 1), 0);
  // Row 0 has no soil, which leaves columns 9 to 11 in rows 1 and 2. A tile without an entry
  // counts as fully grown, 1.0, hence five ones and the 0.2.
  AnimalsOf(big.pop).meadowGrazing[m.grazingKey(10, 1)] = 0.2;  // 6 surface tiles lie within 1 of (10, 1)
  EXPECT_DOUBLE_EQ(m.meanGrazingLevel(80, 8, 1, false), (5.0 + 0.2) / 6.0);
  EXPECT_EQ(m.meanGrazingLevel(80, 8, 1, true), 1.0);
}

}  // namespace
