// Hunts under time-lapse: a fox's pounce and a pike's strike make as many moves a tick as their prey.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "StateAccess.h"
#include "fish/FishTestWorld.h"
#include "walkers/WalkerFixture.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

// Where and when a hunt ended, and what it did.
struct HuntEnd {
  int ticks = 0;  // ticks in the hunt
  int32_t steps = 0;
  double x = 0.0, y = 0.0;
  double distanceX = 0.0, distanceY = 0.0;  // to the prey
  int preyDead = 0;
  uint32_t generator = 0;
};

AnimalTickValues HuntValues(double dt) { return MakeAnimalTickValues(60000.0, 0.5 * YearUnits, dt, 10.0, 2); }

// Ticks the hunter with tick(hunter) while it hunts and records how the hunt ended.
template <class Tick>
HuntEnd Hunt(Animal& hunter, const Animal& prey, AnimalPopulation& pop, Tick&& tick) {
  HuntEnd end;
  while (hunter.state == AnimalPounce && end.ticks < 1000) {
    tick(hunter);
    ++end.ticks;
  }
  end.steps = hunter.steps, end.x = hunter.x, end.y = hunter.y;
  end.distanceX = std::fabs(prey.x - hunter.x), end.distanceY = std::fabs(prey.y - hunter.y);
  end.preyDead = prey.dead;
  end.generator = AnimalsOf(pop).rng.state;
  return end;
}

// A hungry fox pounces at a mouse 16 columns away on level ground.
HuntEnd FoxPounce(double dt) {
  tn::test::MeadowWorld w;
  w.add(AnimalMouse, 0, 36.5, 39.99);
  w.walker(AnimalFox, 0, 20.5).food = 0.3;
  Animal& mouse = AnimalsOf(w.pop).animals[0];
  Animal& fox = AnimalsOf(w.pop).animals[1];
  auto decide = w.context();
  tn::WalkerThink(decide, fox);
  EXPECT_EQ(fox.state, AnimalPounce);
  w.values = HuntValues(dt);
  auto ctx = w.context();
  return Hunt(fox, mouse, w.pop, [&](Animal& hunter) { tn::WalkerTick(ctx, hunter); });
}

// A hungry pike strikes at a stickleback 9 cells away.
HuntEnd PikeStrike(double dt) {
  fishtest::Lake lake;
  Animal& pike = lake.add(FishPike, 20.5, 30.5);
  Animal& prey = lake.add(FishStickleback, 29.5, 30.5);
  pike.food = 0.5;
  auto life = lake.life();
  EXPECT_TRUE(life.fishHunt(pike));
  EXPECT_EQ(pike.state, AnimalPounce);
  const AnimalTickValues values = HuntValues(dt);
  return Hunt(pike, prey, lake.pop, [&](Animal& hunter) { life.fishTick(hunter, values); });
}

// At step 10 a hunt makes the same moves as at step 1, reaches its prey where it did and ends after the
// same simulated time, within one tick.
TEST(AnimalHunts, APounceAndAStrikeReachTheirPreyAfterTheSameSimulatedTimeAtEveryStep) {
  struct Case {
    const char* hunt;
    HuntEnd (*run)(double dt);
    double reachX, reachY;  // where the hunt's catch is tried
  } cases[] = {{"pounce", FoxPounce, 3.0, 4.0}, {"strike", PikeStrike, 1.5, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hunt);
    const HuntEnd atStep1 = c.run(1.0);
    EXPECT_GT(atStep1.ticks, 10);  // a hunt of several ticks at step 10
    for (double dt : {1.0, 10.0}) {
      SCOPED_TRACE(dt);
      const HuntEnd end = c.run(dt);
      EXPECT_LE(end.distanceX, c.reachX);
      EXPECT_LE(end.distanceY, c.reachY);
      EXPECT_EQ(end.steps, atStep1.steps);  // the same moves
      EXPECT_EQ(end.x, atStep1.x);
      EXPECT_EQ(end.y, atStep1.y);
      EXPECT_EQ(end.preyDead, atStep1.preyDead);  // the same draw for the catch
      EXPECT_EQ(end.generator, atStep1.generator);
      EXPECT_GE(end.ticks * dt, atStep1.ticks);  // the same simulated time
      EXPECT_LT(end.ticks * dt, atStep1.ticks + dt);
    }
  }
}

}  // namespace
