// A golden run of a small tree world on the fake: four trees, a pond and moist meadow, six birds in
// spring, three days of ticks; the counters, the generator and the water balance are pinned.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "BirdWorld.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::BirdWorld;
using tn::test::FakeCells;
using tn::test::kBirdTreeGenome;

struct TreeWorld : BirdWorld {
  TreeWorld() : BirdWorld(240, 160) {
    groundFrom(120);
    for (int tx = 0; tx < 30; ++tx) soilAt(tx, 15, 0.6);
    // A pond two cells deep with shallow edges one cell deep.
    for (int x = 150; x < 190; ++x) {
      for (int y = 120; y < (x >= 158 && x < 182 ? 122 : 121); ++y) {
        cells.closed.erase({x, y});
        cells.masses[cells.at(x, y)] = 1.0f;
      }
    }
    plant(kBirdTreeGenome[0], 4, 14);
    plant(kBirdTreeGenome[1], 11, 14);
    plant(kBirdTreeGenome[2], 18, 14);
    plant(kBirdTreeGenome[5], 26, 14);
    cells.clockYearFraction = 0.1;  // spring: the breeding window is open
    cells.clockTotal = 3 * DayUnits + 30000.0;  // early morning
    const int variants[6] = {BirdBlackbird, BirdBlackbird, BirdSparrow, BirdSparrow, BirdBlueTit, BirdRobin};
    for (int i = 0; i < 6; ++i) {
      Animal& a = bird(variants[i], 30.5 + 25 * i, 60.5);
      a.female = uint8_t(i % 2);
      a.id = uint32_t(1000 + i);
      a.thinkCountdown = 1 + i;
    }
  }
  double water() const {
    double sum = cells.cellWater() + cells.reservoir;
    for (const Animal& a : AnimalsOf(pop).animals) sum += a.water + a.seedAmount;
    for (const Plant& p : plants.records()) sum += p.absorbedWater + p.reserve;
    for (const Seed& s : plants.seedsInFlight()) sum += s.water;
    for (const auto& pile : tn::test::SnowOf(snow).piles) sum += pile.second;
    for (double m : tn::test::MoistureOf(soil)) sum += m;
    for (double v : vapour) sum += v;
    return sum;
  }
};

}  // namespace

TEST(BirdGoldenRun, ThreeDaysOfASmallTreeWorld) {
  TreeWorld w;
  tn::Birds<FakeCells> birds = w.birds();
  tn::test::BirdTickHooks hooks{birds, w.vapour, w.cells};
  const double before = w.water();
  const double dt = 120.0;
  int maxBirds = 0;
  for (int t = 0; t < 3000; ++t) {
    const AnimalTickValues v =
        MakeAnimalTickValues(w.cells.clockTotal, w.cells.clockYearFraction * YearUnits, dt, 10.0, w.year);
    RegrowCrownInsects(w.plants, v);
    tn::AnimalLife<FakeCells, tn::test::BirdTickHooks> life(
        w.cells, w.pop, AnimalGround{w.soil}, w.plants, hooks);
    life.tickAnimals(v);
    w.cells.clockTotal += dt;
    w.cells.clockYearFraction += dt / YearUnits;
    maxBirds = std::max(maxBirds, int(AnimalsOf(w.pop).animals.size()));
  }
  std::string counters;
  for (const AnimalCounterName& entry : AnimalCounterNames) {
    if (entry.slots != 1) continue;
    const int32_t count = AnimalsOf(w.pop).counters[entry.counter];
    if (count != 0) counters += std::string(entry.name) + ":" + std::to_string(count) + " ";
  }
  int states[12] = {};
  for (const Animal& a : AnimalsOf(w.pop).animals) ++states[std::clamp(a.state, 0, 11)];
  std::string census;
  for (int s = 0; s < 12; ++s) census += std::to_string(states[s]) + " ";
  char rng[16];
  std::snprintf(rng, sizeof rng, "%08x", AnimalsOf(w.pop).rng.state);
  // No bird dies of thirst: flying 100 moves a tick, the brooding blackbird hatches four young, three
  // birds leave the crowded trees, they drink fifteen times in a puddle of the pond; at the fourth dawn
  // seven birds sleep.
  EXPECT_EQ(counters, "Born:4 Emigrated:3 RoamedFar:50 FollowedTheFlock:11 LeftAnEmptyCrown:5 DrankInAPuddle:15 ");
  EXPECT_EQ(census, "0 0 0 0 7 0 0 0 0 0 0 0 ");
  EXPECT_EQ(std::string(rng), "27069927");
  EXPECT_EQ(maxBirds, 10);
  EXPECT_NEAR(w.water(), before, 1e-12);
}
