// Meadows over many ticks: a golden run of walkers on the fake world pins the counters and the
// generator, and the meadow scenario of the simulation lives for days with the balances closed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "StateAccess.h"
#include "WalkerFixture.h"
#include "world/dirt/DirtBalance.h"
#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/state/WaterStatistics.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::WalkerWorld;

// 320 x 96 cells: a meadow of 40 moist soil tiles with a step and a pond, mice, hares, rabbits, deer
// and a fox pair, in spring, a day of 2000 ticks.
struct GoldenMeadow : WalkerWorld {
  GoldenMeadow() : WalkerWorld(320, 96) {
    ground(0, 320, 64);
    ground(160, 200, 60);  // a step 4 cells high
    for (int x = 240; x < 272; ++x) {
      for (int y = 64; y < 70; ++y) {
        open(x, y);
        water(x, y, 1.0f);
      }
    }
    for (int tx = 0; tx < 40; ++tx) soil(tx, 8, 1.5);
    int n = 0;
    for (int x = 12; x < 310; x += 16, ++n) {
      const int kind = n % 5 == 4 ? AnimalDeer : (n % 2 ? AnimalHare : AnimalMouse);
      const double y = x >= 160 && x < 200 ? 59.99 : 63.99;
      if (x >= 240 && x < 272) continue;
      Animal& a = add(kind, n % 3 == 0 ? 1 : 0, x + 0.5, y, n % 4 < 2);
      a.thinkCountdown = n % 25;
      a.food = 0.5 + 0.02 * n;
    }
    add(AnimalFox, 0, 100.5, 63.99, false).food = 0.5;
    add(AnimalFox, 0, 110.5, 63.99, true).food = 0.5;
  }
  void run(int ticks) {
    const double dt = 60.0, yearClock = 0.1 * YearUnits;
    for (int t = 0; t < ticks; ++t) {
      values = MakeAnimalTickValues(t * dt, yearClock + t * dt, dt, 10.0, 2);
      RegrowAllGrazing(pop, values.vegetation, values.dt);
      life().tickAnimals(values);
    }
  }
};

TEST(WalkerMeadow, GoldenRunPinsCountersAndTheGenerator) {
  GoldenMeadow w;
  const double before = w.totalWater();
  w.run(10000);  // five days
  const AnimalCounterValues& c = AnimalsOf(w.pop).counters;
  using C = AnimalCounter;
  const std::vector<int32_t> counters = {c[C::Born],         c[C::SeedsEaten],    c[C::BurrowsDug],
                                         c[C::FledFromWater], c[C::Scared],        c[C::FoxPounces],
                                         c[C::CaughtByFox],   c[C::BroodsIntoFullLand], c[C::TreksToWater],
                                         c[C::DiedOfThirst],  c[C::DiedOfHunger],  c[C::Drowned],
                                         c[C::Eaten]};
  // Over five days, walking and pouncing 60 moves a tick: 10 born, 32 homes, 474 flights from the foxes,
  // 23 pounces of which 14 caught a mouse, two full-land broods, 10 treks to water; 15 animals left.
  EXPECT_EQ(counters, (std::vector<int32_t>{10, 0, 32, 0, 474, 23, 14, 2, 10, 0, 0, 0, 14}));
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, 3995897136u);
  EXPECT_EQ(AnimalsOf(w.pop).animals.size(), 15u);
  EXPECT_NEAR(w.totalWater(), before, 1e-9);
}

TEST(WalkerMeadow, HaresAndFoxesLiveForDaysWithTheBalancesClosed) {
  auto map = std::make_unique<Map>();
  auto ca = std::make_unique<Simulation>();
  tn::BuildScenario(tn::Scenario::Meadow, *map, *ca, 96, 30);
  ca->resetWaterBaseline();
  ASSERT_GE(AnimalsOf(ca->animals).animals.size(), 40u);
  ca->setYearFraction(0.1);
  ca->setTimeStep(60.0);
  for (int tick = 0; tick < 10000; ++tick) ca->step();  // five days
  WaterStatistics s;
  ca->statistics(s);
  const AnimalCounterValues& c = AnimalsOf(ca->animals).counters;
  EXPECT_GT(c[AnimalCounter::Born], 0);
  EXPECT_GT(c[AnimalCounter::FoxPounces], 0);
  EXPECT_GT(c[AnimalCounter::CaughtByFox], 0);
  EXPECT_EQ(c[AnimalCounter::Eaten], c[AnimalCounter::CaughtByFox]);
  EXPECT_GT(c[AnimalCounter::BurrowsDug], 0);
  EXPECT_GT(c[AnimalCounter::Scared], 0);
  // The ponds and the moist meadow keep most of them alive: few die of thirst or hunger.
  EXPECT_GE(AnimalsOf(ca->animals).animals.size(), 40u);
  EXPECT_LT(c[AnimalCounter::DiedOfThirst] + c[AnimalCounter::DiedOfHunger], 10);
  EXPECT_NEAR(Unexplained(s), 0.0, 1e-6);
  for (int k = 0; k < DirtLayerCount; ++k) EXPECT_NEAR(DirtUnexplained(s.dirtTotals, k), 0.0, 1e-9) << k;
}

}  // namespace
