// The shared rules of the animal tick on the fake world: water and food use, deaths and where the body
// water goes, births in a nest and the limit, regrowth of grazing and crown insects, crushed birds.
#include <gtest/gtest.h>

#include <vector>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/AnimalLife.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::FakeCells;

// Records what the shared rules hand out. behave and think leave the animal untouched, so every
// change a test sees in an animal comes from AnimalLife itself.
struct RecordingHooks {
  std::vector<AnimalCounter> carcasses;
  int droppingCount = 0;
  int thoughts = 0;
  std::vector<double> vapour = std::vector<double>(8, 0.0);  // per tile column of the 8 x 8 tiles
  double vapourOffMap = 0.0;
  void droppings(const Animal&, double) { ++droppingCount; }
  void carcass(const Animal&, AnimalCounter cause) { carcasses.push_back(cause); }
  void addVapour(int column, double water) {
    // The range is checked before the cast to size_t, since a negative column would turn into a
    // huge index. Vapour outside the eight columns is summed apart so that tests can still account
    // for it.
    if (column < 0 || column >= int(vapour.size())) vapourOffMap += water;
    else vapour[size_t(column)] += water;
  }
  template <class Life>
  bool behave(Life&, Animal&, const AnimalTickValues&) {
    return false;
  }
  void think(Animal&) { ++thoughts; }
};

// A 64 x 64-cell world (8 x 8 tiles) whose soil lies in the tiles the test names.
struct LifeWorld {
  FakeCells cells{64, 64};
  AnimalPopulation pop;
  PlantPopulation plants;
  SoilState soil;
  RecordingHooks hooks;

  LifeWorld() { soil.resize(8, 8); }

  // Each call builds a new AnimalLife over the same members, so whatever must last from one tick
  // to the next lies in the world and not in the life object.
  tn::AnimalLife<FakeCells, RecordingHooks> life() { return {cells, pop, AnimalGround{soil}, plants, hooks}; }
  void soilAt(int tx, int ty) { tn::test::PutSoil(soil, tx, ty, 0.0); }
  double& moistureAt(int tx, int ty) { return tn::test::MoistureAt(soil, tx, ty); }
  // The returned reference points into the animals vector. A later add or a resize can move the
  // elements, so use it before the list grows again.
  Animal& add(int kind, double x, double y, double water) {
    Animal a;
    a.kind = kind;
    a.x = x, a.y = y;
    a.age = 1e6;  // grown
    a.water = water;
    a.thinkCountdown = 10;
    AnimalsOf(pop).animals.push_back(a);
    return AnimalsOf(pop).animals.back();
  }
};

// The year is 3 so that the hatching tests can recognise it in breedPeriod, which takes over the
// year of the tick.
AnimalTickValues Values(double dt) {
  AnimalTickValues v;
  v.dt = dt;
  v.year = 3;
  return v;
}

}  // namespace

TEST(AnimalLife, WaterUsedIsBreathedOutIntoTheColumnsVapour) {
  LifeWorld w;
  w.add(AnimalBird, 20.5, 10.99, 0.2);
  w.add(AnimalDeer, 50.5, 10.99, 6.0).state = AnimalSleep;
  w.life().tickAnimals(Values(120.0));
  // The use per tick is the daily rhythm of the kind times the step: a bird's 0.2 lasts one and a
  // half days, a deer's 6.0 two days, and sleep cuts the deer's use to 0.6 of that. Cell 20 lies
  // in tile column 20 / 8 = 2 and cell 50 in column 6.
  const double birdUse = 0.2 / (1.5 * DayUnits) * 120.0;
  const double deerUse = 6.0 / (2.0 * DayUnits) * 120.0 * 0.6;
  EXPECT_DOUBLE_EQ(AnimalsOf(w.pop).animals[0].water, 0.2 - birdUse);
  EXPECT_DOUBLE_EQ(w.hooks.vapour[2], birdUse);
  EXPECT_DOUBLE_EQ(AnimalsOf(w.pop).animals[1].water, 6.0 - deerUse);
  EXPECT_DOUBLE_EQ(w.hooks.vapour[6], deerUse);
  // Every bit of water is somewhere: in the body or the vapour.
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].water + w.hooks.vapour[2] - 0.2 + AnimalsOf(w.pop).animals[1].water +
                w.hooks.vapour[6] - 6.0,
            0.0);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].age, 1e6 + 120.0);
  EXPECT_EQ(w.hooks.droppingCount, 2);
}

// The column is floor(x) / 8 rounded towards zero: a bird up to seven cells left of the map breathes into
// the first column, one further out into no column (the air's owner sends that to the reservoir).
TEST(AnimalLife, ABirdJustLeftOfTheMapBreathesIntoTheFirstColumn) {
  LifeWorld w;
  // Worked through: -0.5 floors to -1 and -6.5 to -7, and both give 0 when divided by 8 as
  // integers. -7.5 floors to -8, which gives column -1, so only the third bird's breath is off the
  // map.
  w.add(AnimalBird, -0.5, 10.99, 0.2).state = AnimalLeave;
  w.add(AnimalBird, -6.5, 10.99, 0.2).state = AnimalLeave;
  w.add(AnimalBird, -7.5, 10.99, 0.2).state = AnimalLeave;
  w.life().tickAnimals(Values(120.0));
  const double birdUse = 0.2 / (1.5 * DayUnits) * 120.0;
  EXPECT_DOUBLE_EQ(w.hooks.vapour[0], 2.0 * birdUse);
  EXPECT_DOUBLE_EQ(w.hooks.vapourOffMap, birdUse);
}

TEST(AnimalLife, ThirstAndHungerClocksRunAndKill) {
  LifeWorld w;
  Animal& a = w.add(AnimalHare, 20.5, 10.99, 0.02);  // at 2 % of the need
  // Less food than one tick uses: it must stop at 0 and not go negative, and the hunger clock
  // already runs in the tick that empties it.
  a.food = 1e-9;
  w.life().tickAnimals(Values(100.0));
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].thirstTime, 100.0);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].hungerTime, 100.0);
  EXPECT_EQ(AnimalsOf(w.pop).animals[0].food, 0.0);

  // One more tick of 100 brings the thirst clock to exactly one day, which is enough to kill. The
  // hunger clock stands at only 200 by then, so thirst is the cause that gets counted.
  AnimalsOf(w.pop).animals[0].thirstTime = DayUnits - 100.0;
  w.life().tickAnimals(Values(100.0));
  EXPECT_TRUE(AnimalsOf(w.pop).animals.empty());
  EXPECT_EQ(w.hooks.carcasses, std::vector<AnimalCounter>({AnimalCounter::DiedOfThirst}));
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::DiedOfThirst], 1);
  // The deaths by kind form a table with six columns for each kind, so the slot is kind * 6 plus
  // the column of the cause.
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::KindDeaths + AnimalHare * 6 + DeathColumnThirst], 1);
}

TEST(AnimalLife, FrostSleepAndBroodChangeTheFoodUse) {
  struct Case {
    // The factors multiply: a brooding fox in frost uses 1.3 * 0.8 = 1.04 times the normal amount.
    // Calling useFood directly keeps the rest of the tick out of the result.
    int state;
    double frost, factor;
  } cases[] = {{AnimalRest, 1.0, 1.0}, {AnimalRest, 1.3, 1.3}, {AnimalSleep, 1.0, 0.6}, {AnimalBrood, 1.3, 1.3 * 0.8}};
  for (const Case& c : cases) {
    LifeWorld w;
    Animal& a = w.add(AnimalFox, 20.5, 10.99, 2.0);
    a.state = c.state;
    AnimalTickValues v = Values(600.0);
    v.frost = c.frost;
    w.life().useFood(a, v);
    EXPECT_DOUBLE_EQ(a.food, 1.0 - 600.0 / (2.5 * DayUnits) * c.factor) << c.state;
  }
}

TEST(AnimalLife, BodyWaterGoesToTheSoilBelowThenTheSoilHereThenTheReservoir) {
  struct Case {
    bool soilBelow, soilHere;
    double below, here, reservoir;
  } cases[] = {{true, true, 0.75, 0.0, 0.0}, {false, true, 0.0, 0.75, 0.0}, {false, false, 0.0, 0.0, 0.75}};
  // y 15.99 is row 15 in tile row 1, so the tile below is in row 2. When both tiles have soil the
  // lower one takes everything; the water is not shared out.
  for (const Case& c : cases) {
    LifeWorld w;
    if (c.soilBelow) w.soilAt(2, 2);
    if (c.soilHere) w.soilAt(2, 1);
    Animal& a = w.add(AnimalHare, 20.5, 15.99, 0.75);  // cell (20, 15): tile (2, 1)
    w.life().killAnimal(a, AnimalCounter::Drowned);
    EXPECT_EQ(w.moistureAt(2, 2), c.below);
    EXPECT_EQ(w.moistureAt(2, 1), c.here);
    EXPECT_EQ(w.cells.reservoir, c.reservoir);
    EXPECT_EQ(a.water, 0.0);
    // killAnimal empties and marks the animal but leaves it in the list, which is why it can still
    // be read here. tickAnimals takes the dead out.
    EXPECT_EQ(a.dead, 1);
    EXPECT_EQ(a.deathCause, AnimalCounter::Drowned);
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Drowned], 1);
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::KindDeaths + AnimalHare * 6 + DeathColumnDrowned], 1);
  }
}

TEST(AnimalLife, SoilThatRoundsTheWaterBooksTheRestInTheReservoir) {
  LifeWorld w;
  w.soilAt(2, 2);
  // Near 1e8 neighbouring doubles lie about 1.5e-8 apart, so the soil cannot take 0.1 + 1e-9
  // exactly. What it really gained plus the reservoir's share must still give the full amount,
  // without tolerance.
  w.moistureAt(2, 2) = 1e8;
  Animal& a = w.add(AnimalDeer, 20.5, 15.99, 0.1 + 1e-9);
  w.life().killAnimal(a, AnimalCounter::DiedOfAge);
  EXPECT_EQ((w.moistureAt(2, 2) - 1e8) + w.cells.reservoir, 0.1 + 1e-9);
  EXPECT_NE(w.cells.reservoir, 0.0);
}

TEST(AnimalLife, DeathColumnsOfFishAndOtherCauses) {
  LifeWorld w;
  Animal& pike = w.add(AnimalFish, 20.5, 15.5, 0.9);
  pike.variant = 7;  // counted as a pike
  w.life().killAnimal(pike, AnimalCounter::OxygenLack);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::OxygenLack], 1);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::KindDeaths + AnimalFish * 6 + DeathColumnOther], 1);
  // Variant 7 ends up in species row 4. A fish's death is thus counted three times over: under its
  // cause, its kind and its species.
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::FishSpeciesDeaths + 4 * 6 + DeathColumnOther], 1);
  Animal& mouse = w.add(AnimalMouse, 20.5, 15.99, 0.1);
  w.life().killAnimal(mouse, AnimalCounter(50));  // beyond the single counters: only the column "other"
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::KindDeaths + AnimalMouse * 6 + DeathColumnOther], 1);
  EXPECT_EQ(w.hooks.carcasses, std::vector<AnimalCounter>({AnimalCounter::OxygenLack, AnimalCounter(50)}));
}

TEST(AnimalLife, AnEmigrantTakesNothingButItsWaterBackToTheReservoir) {
  LifeWorld w;
  Animal& bird = w.add(AnimalBird, -2.5, 10.0, 0.15);
  // The carried seed holds water of its own. It goes to the reservoir with the body's, 0.15 + 0.25
  // = 0.4, and no seed is left in flight.
  bird.seedAmount = 0.25;
  w.life().killAnimal(bird, AnimalCounter::Emigrated);
  EXPECT_EQ(w.cells.reservoir, 0.4);
  EXPECT_EQ(bird.seedAmount, 0.0);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Emigrated], 1);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::KindDeaths + DeathColumnOther], 0);
  EXPECT_TRUE(w.plants.seedsInFlight().empty());
}

TEST(AnimalLife, ADyingBirdDropsItsSeedOrLosesItWhenTheLandIsFull) {
  // 750 plant records are enough for the land to count as full. The bird's own water is 0, so
  // whatever reaches the reservoir comes from the seed alone.
  for (size_t plants : {size_t(0), size_t(750)}) {
    LifeWorld w;
    tn::test::PlantsOf(w.plants).plants.resize(plants);
    Animal& bird = w.add(AnimalBird, 20.5, 10.99, 0.0);
    bird.seedAmount = 0.5;
    bird.seedGenome = 1234;
    w.life().killAnimal(bird, AnimalCounter::DiedOfAge);
    if (plants == 0) {
      ASSERT_EQ(w.plants.seedsInFlight().size(), 1u);
      EXPECT_EQ(w.plants.seedsInFlight()[0].x, 20.5);
      EXPECT_EQ(w.plants.seedsInFlight()[0].y, 10.49);
      EXPECT_EQ(w.plants.seedsInFlight()[0].water, 0.5);
      EXPECT_EQ(w.plants.seedsInFlight()[0].genome, 1234u);
      EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::SeedsDropped], 1);
      EXPECT_EQ(w.cells.reservoir, 0.0);
    } else {
      EXPECT_TRUE(w.plants.seedsInFlight().empty());
      EXPECT_EQ(w.cells.reservoir, 0.5);
    }
  }
}

TEST(AnimalLife, HatchingGivesEachYoungAShareOfTheParentsWater) {
  struct Case {
    double parentWater;
    // Each young takes 0.3 of what the parent still has, at most 0.05. From 0.1 that is 0.03, then
    // 0.3 * 0.07 = 0.021, then 0.3 * 0.049 = 0.0147. From 0.2 the first share would be 0.06 and is
    // cut to 0.05, which leaves 0.15 for the next.
    double young[3];
  } cases[] = {{0.1, {0.03, 0.021, 0.0147}}, {0.2, {0.05, 0.045, 0.0315}}};
  for (const Case& c : cases) {
    LifeWorld w;
    Animal& parent = w.add(AnimalBird, 40.5, 20.99, c.parentWater);
    parent.state = AnimalBrood;
    parent.homeX = 40, parent.homeY = 21;
    parent.breedTime = 2.0 * DayUnits;
    AnimalsOf(w.pop).rng.state = 0x1000u;  // a draw of 0.0x...: the smallest brood, two young ... or more
    tn::AnimalLife life = w.life();
    // The step is 0 because breedTime has already reached two days, so the hatching happens at
    // once. The young wait in newborns and are not yet in the animals list.
    life.brood(parent, Values(0.0));
    ASSERT_GE(AnimalsOf(w.pop).newborns.size(), 2u);
    const int n = int(AnimalsOf(w.pop).newborns.size());
    double left = c.parentWater;
    for (int j = 0; j < n && j < 3; ++j) {
      EXPECT_NEAR(AnimalsOf(w.pop).newborns[size_t(j)].water, c.young[j], 1e-15) << j;
      left -= AnimalsOf(w.pop).newborns[size_t(j)].water;
      // n / 2 is an integer division, so two young lie at -0.8 and 0 from the parent and three at
      // -0.8, 0 and 0.8.
      EXPECT_EQ(AnimalsOf(w.pop).newborns[size_t(j)].x, 40.5 + (j - n / 2) * 0.8);
      EXPECT_EQ(AnimalsOf(w.pop).newborns[size_t(j)].y, 20.99);
      EXPECT_EQ(AnimalsOf(w.pop).newborns[size_t(j)].food, 0.8);
      EXPECT_EQ(AnimalsOf(w.pop).newborns[size_t(j)].breedPeriod, 3);
    }
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Born], n);
    EXPECT_EQ(parent.homeX, -1);
    EXPECT_EQ(parent.state, AnimalRest);
    EXPECT_EQ(parent.breedPeriod, 3);
  }
}

TEST(AnimalLife, ABroodOfThreeIsPlacedAroundTheNest) {
  LifeWorld w;
  Animal& parent = w.add(AnimalBird, 40.5, 20.99, 0.2);
  parent.state = AnimalBrood;
  parent.homeX = 40, parent.homeY = 21;
  parent.breedTime = 1e9;
  // Find a generator state whose first draw makes a brood of three (2 + int(3 u) = 3).
  uint32_t state = 1;
  // A draw from one third up to two thirds gives three young. The search starts at 1 because a
  // xorshift generator never leaves state 0, and it tries each state on a separate generator so
  // that the population's own draw is still to come.
  for (;; ++state) {
    XorShift32 g(state);
    if (2 + int(3 * g.uniform()) == 3) break;
  }
  AnimalsOf(w.pop).rng.state = state;
  w.life().brood(parent, Values(0.0));
  ASSERT_EQ(AnimalsOf(w.pop).newborns.size(), 3u);
  EXPECT_EQ(AnimalsOf(w.pop).newborns[0].x, 40.5 - 0.8);
  EXPECT_EQ(AnimalsOf(w.pop).newborns[1].x, 40.5);
  EXPECT_EQ(AnimalsOf(w.pop).newborns[2].x, 40.5 + 0.8);
}

TEST(AnimalLife, AHatchingAtTheLimitYieldsOneYoung) {
  LifeWorld w;
  // With the parent the list holds 1999 animals, one short of the limit of 2000, so a brood that
  // would be two or more is cut to one. The resize comes before add because it could move the
  // parent away from its reference.
  AnimalsOf(w.pop).animals.resize(1998);
  Animal& parent = w.add(AnimalBird, 40.5, 20.99, 0.2);
  parent.state = AnimalBrood;
  parent.homeX = 40, parent.homeY = 21;
  // The nest is 50 short of two days and the tick adds 100, so the hatching falls inside this
  // tick. The young joins at the end of the list, after the parent at index 1998, and is not aged
  // in the same tick.
  parent.breedTime = 2.0 * DayUnits - 50.0;
  parent.food = 1.0;
  w.life().tickAnimals(Values(100.0));
  EXPECT_EQ(AnimalsOf(w.pop).animals.size(), 2000u);  // the parent's one young joined the list
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Born], 1);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::LimitHit], 1);
  EXPECT_EQ(AnimalsOf(w.pop).animals[1998].homeX, -1);
  EXPECT_EQ(AnimalsOf(w.pop).animals[1999].age, 0.0);
}

TEST(AnimalLife, ABirdInTheGroundIsLiftedUpTo32RowsOrCrushed) {
  for (int depth : {32, 33}) {
    LifeWorld w;
    // At depth 32 rows 9 to 40 are closed and the open row 8 is exactly 32 rows above the bird,
    // hence y 8.99. At depth 33 the first open row is 7, one row too far.
    for (int r = 40 - depth + 1; r <= 40; ++r) w.cells.closed.insert({10, r});
    Animal& bird = w.add(AnimalBird, 10.5, 40.99, 0.2);
    bird.state = AnimalForage;
    const bool killed = w.life().liftOrCrush(bird);
    if (depth == 32) {
      EXPECT_FALSE(killed);
      EXPECT_EQ(bird.y, 8.99);
      EXPECT_EQ(bird.state, AnimalRest);
      EXPECT_EQ(w.hooks.thoughts, 1);
    } else {
      EXPECT_TRUE(killed);
      EXPECT_EQ(bird.deathCause, AnimalCounter::Crushed);
    }
  }
}

TEST(AnimalCells, TheFirstOpenRowAboveWithinTheRowsLookedAt) {
  // Column 5 closed from row 10 to row 40.
  FakeCells cells(64, 64);
  for (int y = 10; y <= 40; ++y) cells.closed.insert({5, y});
  const struct {
    int from, to, row;
  } cases[] = {{50, 45, 50}, {40, 20, -1}, {40, 9, 9}, {40, -5, 9}, {9, 0, 9}, {5, 100, -1}};
  // Both ends are looked at, starting with the row given first: an open start is its own answer,
  // and row 9 is found even when it is the last one allowed. A limit below the start, as in 5 to
  // 100, leaves no row to look at and gives -1.
  for (const auto& c : cases) EXPECT_EQ(tn::OpenRowAbove(cells, 5, c.from, c.to), c.row) << c.from << " " << c.to;
  cells.closed.clear();
  for (int y = 0; y <= 40; ++y) cells.closed.insert({5, y});
  // A limit above the map must stop at row 0; the rows beyond it do not count as open.
  EXPECT_EQ(tn::OpenRowAbove(cells, 5, 40, -10), -1);  // closed up to the top
}

TEST(AnimalLife, GrazedPlacesRegrowAndVanishAtOne) {
  AnimalPopulation pop;
  AnimalsOf(pop).meadowGrazing[5] = 0.9999;
  AnimalsOf(pop).meadowGrazing[6] = 0.5;
  AnimalsOf(pop).mouseGrazing[7] = 0.5;
  AnimalsOf(pop).fishGrazing[8] = 0.5;
  // Both land maps gain 0.001 in these 120 units, which takes 0.9999 past 1 and removes its entry.
  // The fish map grows more slowly, by 120 / 180000.
  RegrowAllGrazing(pop, 1.25, 120.0);  // high summer
  EXPECT_EQ(AnimalsOf(pop).meadowGrazing.count(5), 0u);
  EXPECT_EQ(AnimalsOf(pop).meadowGrazing.at(6), 0.5 + 0.001);
  EXPECT_EQ(AnimalsOf(pop).mouseGrazing.at(7), 0.5 + 0.001);
  EXPECT_EQ(AnimalsOf(pop).fishGrazing.at(8), 0.5 + 120.0 / 180000.0);
  // Winter slows the three maps differently: over the day meadows gain 0.35 and mouse places 0.4,
  // while the fish places run at a tenth of their summer speed. The gains add to those of the
  // first call.
  RegrowAllGrazing(pop, -0.5, DayUnits);  // a winter day
  EXPECT_DOUBLE_EQ(AnimalsOf(pop).meadowGrazing.at(6), 0.501 + 0.35);
  EXPECT_EQ(AnimalsOf(pop).mouseGrazing.count(7), 1u);
  EXPECT_DOUBLE_EQ(AnimalsOf(pop).mouseGrazing.at(7), 0.501 + 0.4);
  EXPECT_DOUBLE_EQ(AnimalsOf(pop).fishGrazing.at(8), 0.5 + 120.0 / 180000.0 + 0.1 * DayUnits / 180000.0);
}

TEST(AnimalLife, CrownInsectsGrowBySeason) {
  struct Case {
    bool conifer;
    double v, d, f;
  } cases[] = {
      {true, -0.2, 0.9, 0.575}, {true, 1.2, 0.4, 1.0},   {true, 0.5, 0.3, 0.75},  {true, 0.1, 0.3, 0.575},
      {false, 0.0, 0.7, 0.5},   {false, 0.0, 0.3, 1.0},  {false, 0.0, 0.09, 0.75}, {false, 0.0, 0.05, 0.6},
      {false, 0.0, 0.64, 0.75}, {false, 0.0, 1.3, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(CrownInsectFactor(c.conifer, c.v, c.d), c.f) << c.conifer << " " << c.v << " " << c.d;
  }
  PlantPopulation plants;
  tn::test::PlantsOf(plants).plants.resize(3);
  tn::test::PlantsOf(plants).plants[0].insects = 0.5;
  tn::test::PlantsOf(plants).plants[1].insects = 0.5;
  // A seed has no crown, so its value must stay at 0.5. The third plant is so close to 1 that any
  // growth would overshoot and has to be cut off there.
  tn::test::PlantsOf(plants).plants[1].isSeed = 1;
  tn::test::PlantsOf(plants).plants[2].insects = 0.99999;
  AnimalTickValues v = Values(120.0);
  v.yearFraction = 0.7;  // leaves fallen: half speed for broadleaf trees
  v.vegetation = -0.2;
  RegrowCrownInsects(plants, v);
  // The species of the default record decides which factor applies, so it is looked up here and
  // the expectation holds for either group.
  const bool conifer = PlantSpeciesTable[plants.records()[0].species()].group == PlantConifer;
  EXPECT_EQ(plants.records()[0].insects, 0.5 + 0.001 * (conifer ? 0.575 : 0.5));
  EXPECT_EQ(plants.records()[1].insects, 0.5);
  EXPECT_EQ(plants.records()[2].insects, 1.0);
}
