// The daily arrival on the fake world: the arrival clock, fish immigrating into a lake (and the pike
// branch), prey stocked for a pike, the lake room, walkers onto the meadow, birds from the map edge, and
// searches that leave the animals' generator unchanged.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "StateAccess.h"
#include "animals/AnimalArrival.h"
#include "animals/birds/BirdPasses.h"
#include "birds/BirdWorld.h"
#include "walkers/WalkerFixture.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::FakeCells;

// The birds as the arrival sees them: a number of bird trees and a perch that is found or not.
struct BirdHooks {
  int birdTrees = 0;
  bool perchFound = true;
  int countBirdTrees() const { return birdTrees; }
  bool findPerch(int, double& x, double& y) const {
    x = 100.5, y = 30.99;
    return perchFound;
  }
};

// The walkers' small world with every chunk awake.
struct ArrivalWorld : tn::test::WalkerWorld {
  std::vector<uint8_t> chunkState;
  BirdHooks birds;

  ArrivalWorld(int width, int height)
      : WalkerWorld(width, height), chunkState(size_t((width / 16) * (height / 16)), 1) {}
  // Water in the cells x0 <= x < x1, y0 <= y < y1.
  void water(int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) cells.masses[cells.at(x, y)] = 1.0f;
    }
  }
  // A surface soil tile with one solid cell under the middle column, where an arrival stands.
  void meadowTile(int tx, int ty) {
    soil(tx, ty, 0.5);
    solid(tx * 8 + 4, ty * 8);
  }
  // Four bird trees, one of them grown at the tile: the tree an arriving pair flies to.
  void birdTree(int tileX, int tileY) {
    birds.birdTrees = 4;
    Plant tree;
    tree.tileX = tileX, tree.tileY = tileY;
    tree.genome = 0x12345678u;
    tree.absorbedWater = 1000.0;
    tn::test::PlantsOf(plants).plants.push_back(tree);
  }
  tn::AnimalArrival<FakeCells, BirdHooks> arrival() {
    return {cells, view(), tn::ArrivalChunks{chunkState, cells.width / 16}, birds};
  }
  Animal& add(int kind, int variant, double x, double y, double age = 300000.0) {
    Animal a;
    a.kind = kind, a.variant = variant, a.x = x, a.y = y, a.age = age;
    AnimalsOf(pop).animals.push_back(a);
    return AnimalsOf(pop).animals.back();
  }
};

AnimalTickValues Day(double dt, double yearFraction) {
  AnimalTickValues v;
  v.dt = dt;
  v.yearFraction = yearFraction;
  return v;
}

// The first generator state from 1 on whose next draws all lie below the limits.
uint32_t StateDrawingBelow(std::vector<double> limits) {
  for (uint32_t seed = 1;; ++seed) {
    XorShift32 g(seed);
    bool all = true;
    for (double limit : limits) all = all && g.uniform() < limit;
    if (all) return seed;
  }
}

}  // namespace

TEST(AnimalArrival, TheClockRunsOnlyWithImmigrationAndDropsTheSurplus) {
  ArrivalWorld w(64, 64);
  AnimalsOf(w.pop).immigrationOn = 0;
  AnimalsOf(w.pop).arrivalClock = 500.0;
  w.arrival().animalArrival(Day(1000.0, 0.5));
  EXPECT_EQ(AnimalsOf(w.pop).arrivalClock, 500.0);
  AnimalsOf(w.pop).immigrationOn = 1;
  AnimalsOf(w.pop).arrivalClock = 0.0;
  for (int tick = 1; tick <= 119; ++tick) w.arrival().animalArrival(Day(1000.0, 0.5));
  EXPECT_EQ(AnimalsOf(w.pop).arrivalClock, 119000.0);
  w.arrival().animalArrival(Day(1000.0, 0.5));
  EXPECT_EQ(AnimalsOf(w.pop).arrivalClock, 0.0);
  w.arrival().animalArrival(Day(1000.0, 0.5));
  EXPECT_EQ(AnimalsOf(w.pop).arrivalClock, 1000.0);
  AnimalsOf(w.pop).arrivalClock = 0.0;
  for (int tick = 1; tick <= 110; ++tick) w.arrival().animalArrival(Day(1100.0, 0.5));
  EXPECT_EQ(AnimalsOf(w.pop).arrivalClock, 0.0);  // 121000 reached on the 110th tick; the 1000 over is dropped
  EXPECT_TRUE(AnimalsOf(w.pop).animals.empty());
}

TEST(AnimalArrival, AnEmptyLakeGetsItsFirstPairAndTheSiteSearchDrawsNothing) {
  ArrivalWorld w(64, 64);
  w.water(0, 64, 16, 48);  // 2048 water cells
  AnimalsOf(w.pop).rng.state = StateDrawingBelow({0.3});
  XorShift32 expected = AnimalsOf(w.pop).rng;
  w.arrival().fishImmigration(0.1);
  ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 2u);
  const Animal& male = AnimalsOf(w.pop).animals[0];
  const Animal& female = AnimalsOf(w.pop).animals[1];
  EXPECT_EQ(male.female, 0);
  EXPECT_EQ(female.female, 1);
  EXPECT_EQ(male.kind, AnimalFish);
  EXPECT_LE(male.variant, FishStickleback);  // random immigration brings no pike
  EXPECT_EQ(male.x, female.x);
  EXPECT_EQ(male.x - std::floor(male.x), 0.5);
  EXPECT_EQ(male.thinkCountdown, 1);
  EXPECT_EQ(female.thinkCountdown, 2);
  EXPECT_EQ(male.food, 0.9);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Immigrated], 2);
  EXPECT_DOUBLE_EQ(w.cells.reservoir, -(male.water + female.water));
  // Six draws: the day's chance, the species, and per fish the id and the age; none for the site.
  expected.uniform();
  const double species = expected.uniform();
  EXPECT_EQ(male.variant, std::min(int(species * 4), 3));
  EXPECT_EQ(male.id, expected.next());
  EXPECT_DOUBLE_EQ(male.age, (expected.uniform() + 1.2) * 240000.0);
  expected.next();
  expected.next();
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, expected.state);
}

TEST(AnimalArrival, EightFishWithoutAPikeBringAPikePair) {
  ArrivalWorld w(64, 64);
  w.water(0, 64, 16, 48);
  for (int i = 0; i < 8; ++i) w.add(AnimalFish, FishRoach, 4.5 + 7 * i, 30.5);
  AnimalsOf(w.pop).rng.state = StateDrawingBelow({0.3, 0.3});
  w.arrival().fishImmigration(0.1);
  ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 10u);
  EXPECT_EQ(AnimalsOf(w.pop).animals[8].variant, FishPike);
  EXPECT_EQ(AnimalsOf(w.pop).animals[9].variant, FishPike);
  // A pike already there: no pike pair, whatever the draws.
  ArrivalWorld v(64, 64);
  v.water(0, 64, 16, 48);
  for (int i = 0; i < 8; ++i) v.add(AnimalFish, i == 0 ? FishPike : FishRoach, 4.5 + 7 * i, 30.5);
  AnimalsOf(v.pop).rng.state = StateDrawingBelow({0.3, 0.3});
  v.arrival().fishImmigration(0.1);
  for (size_t i = 8; i < AnimalsOf(v.pop).animals.size(); ++i) EXPECT_NE(AnimalsOf(v.pop).animals[i].variant, FishPike);
}

TEST(AnimalArrival, LakeRoomByTheSizeOfTheConnectedWater) {
  struct Case {
    int lakeColumns;  // cells of a lake 160 rows deep
    int room;
    int ownRoom;
  } cases[] = {{80, 24 - 1, 12 - 1}, {200, 40 - 1, 20 - 1}};
  for (const Case& c : cases) {
    ArrivalWorld w(208, 176);
    w.water(0, c.lakeColumns, 0, 160);
    const Animal& fish = w.add(AnimalFish, FishCarp, 20.5, 80.5);
    auto arrival = w.arrival();
    EXPECT_EQ(arrival.census().fishWaterRegion(fish, 96).markedTiles(), c.lakeColumns / 8 * 20);
    EXPECT_EQ(arrival.census().lakeRoom(fish, -1), c.room);
    EXPECT_EQ(arrival.census().lakeRoom(fish, FishCarp), c.ownRoom);
    EXPECT_EQ(arrival.census().lakeRoom(fish, FishRoach), c.ownRoom + 1);
  }
  // Fish in a separate pond do not fill this one.
  ArrivalWorld w(208, 176);
  w.water(0, 80, 0, 160);
  w.water(96, 112, 0, 160);
  AnimalsOf(w.pop).animals.reserve(4);  // the first fish is held by reference while the others are added
  const Animal& fish = w.add(AnimalFish, FishCarp, 20.5, 80.5);
  for (int i = 0; i < 3; ++i) w.add(AnimalFish, FishCarp, 100.5 + i, 80.5);
  EXPECT_EQ(w.arrival().census().lakeRoom(fish, -1), 23);
  EXPECT_EQ(w.arrival().census().fishInReach(fish, -1, 12), 4);  // a small reach counts by window alone
  EXPECT_EQ(w.arrival().census().fishInReach(fish, -1, 13), 1);
}

TEST(AnimalArrival, APikeShortOfPreyGetsThePreySpeciesItSeesLeast) {
  ArrivalWorld w(256, 128);
  w.water(0, 256, 16, 112);
  w.add(AnimalFish, FishPike, 128.5, 60.5).food = 0.5;
  w.add(AnimalFish, FishRoach, 120.5, 60.5);
  w.add(AnimalFish, FishPerch, 121.5, 60.5);
  w.add(AnimalFish, FishStickleback, 122.5, 60.5);
  AnimalsOf(w.pop).rng.state = StateDrawingBelow({1.0, 0.7});
  XorShift32 expected = AnimalsOf(w.pop).rng;
  w.arrival().stockPreyForPike(0.1);
  ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 6u);
  EXPECT_EQ(AnimalsOf(w.pop).animals[4].variant, FishRoach);  // carp are too big; roach, perch and stickleback 1 each
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::PreyPairsToPikes], 1);
  for (int draws = 0; draws < 2 + 2 * 2; ++draws) expected.next();
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, expected.state);
}

TEST(AnimalArrival, FoxesComeOnlyWhenExtinctWithPreyAndMeadow) {
  struct Case {
    int mice;  // with a rabbit: prey for foxes
    int surfaceTiles;
    bool foxThere;
    bool arrives;
  } cases[] = {{5, 240, false, true}, {4, 240, false, false}, {5, 239, false, false}, {5, 240, true, false}};
  for (const Case& c : cases) {
    ArrivalWorld w(256, 128);
    for (int i = 0; i < c.surfaceTiles; ++i) w.meadowTile(i % 32, 2 + i / 32);
    for (int i = 0; i < c.mice; ++i) w.add(AnimalMouse, 0, 10.5, 70.99);
    w.add(AnimalHare, 0, 10.5, 70.99);
    w.add(AnimalHare, 1, 10.5, 70.99);
    w.add(AnimalDeer, 0, 10.5, 70.99);
    if (c.foxThere) w.add(AnimalFox, 0, 10.5, 70.99);
    const size_t before = AnimalsOf(w.pop).animals.size();
    AnimalsOf(w.pop).rng.state = StateDrawingBelow({0.1});
    XorShift32 expected = AnimalsOf(w.pop).rng;
    w.arrival().walkerImmigration(0.1);
    ASSERT_EQ(AnimalsOf(w.pop).animals.size() - before, c.arrives ? 2u : 0u) << c.mice << " " << c.surfaceTiles;
    if (!c.arrives) continue;
    expected.uniform();
    const int tile = std::min(int(expected.uniform() * 240), 239);
    const Animal& fox = AnimalsOf(w.pop).animals[before];
    EXPECT_EQ(fox.kind, AnimalFox);
    EXPECT_EQ(fox.x, (tile % 32) * 8 + 4.5);
    EXPECT_EQ(fox.y, (2 + tile / 32) * 8 - 1 + 0.99);
    EXPECT_EQ(fox.id, expected.next());
    EXPECT_EQ(fox.age, (expected.uniform() + 1.2) * 4 * DayUnits);
    EXPECT_EQ(AnimalsOf(w.pop).animals[before + 1].female, 1);
  }
}

TEST(AnimalArrival, MiceOfADrawnSpeciesComeOntoAnEmptyMeadow) {
  ArrivalWorld w(256, 64);
  for (int tx = 0; tx < 18; ++tx) w.meadowTile(tx, 4);
  AnimalsOf(w.pop).rng.state = StateDrawingBelow({0.3});
  XorShift32 expected = AnimalsOf(w.pop).rng;
  w.arrival().walkerImmigration(0.1);
  // 18 tiles: room for mice (3 x 6), not for hares (3 x 14); deer and foxes need far more.
  expected.uniform();
  const int tile = std::min(int(expected.uniform() * 18), 17);
  ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 2u);
  const int species = std::min(int(expected.uniform() * 3), 2);
  for (const Animal& mouse : AnimalsOf(w.pop).animals) {
    EXPECT_EQ(mouse.kind, AnimalMouse);
    EXPECT_EQ(mouse.variant, species);
    EXPECT_EQ(mouse.x, tile * 8 + 4.5);
    EXPECT_EQ(mouse.y, 31.99);
    EXPECT_EQ(mouse.id, expected.next());
    EXPECT_EQ(mouse.age, (expected.uniform() + 1.2) * DayUnits);
    EXPECT_EQ(mouse.food, 0.9);
    EXPECT_EQ(mouse.water, Animal::waterNeed(AnimalMouse, species, mouse.age));
  }
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, expected.state);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Immigrated], 2);
  // The same day once more: mice live there now, nothing is drawn.
  w.arrival().walkerImmigration(0.1);
  EXPECT_EQ(AnimalsOf(w.pop).animals.size(), 2u);
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, expected.state);
}

TEST(AnimalArrival, BirdsArriveWhileTheTreesCarryMore) {
  struct Case {
    int birds;
    bool arrive;
  } cases[] = {{2, true}, {3, false}};
  for (const Case& c : cases) {
    ArrivalWorld w(4096, 64);
    w.birdTree(200, 3);
    for (int i = 0; i < c.birds; ++i) w.add(AnimalBird, 0, 50.5, 10.99);
    w.arrival().birdArrival();
    ASSERT_EQ(AnimalsOf(w.pop).animals.size(), size_t(c.birds + (c.arrive ? 2 : 0)));
    if (!c.arrive) continue;
    const Animal& first = AnimalsOf(w.pop).animals[size_t(c.birds)];
    const Animal& second = AnimalsOf(w.pop).animals[size_t(c.birds) + 1];
    EXPECT_EQ(first.x, 1.0);  // 1600 < 2048: the left edge
    EXPECT_EQ(second.x, -0.5);
    EXPECT_EQ(first.y, 4.0);
    EXPECT_EQ(second.y, 5.0);
    EXPECT_EQ(first.state, AnimalFly);
    EXPECT_EQ(first.nextState, AnimalForage);
    EXPECT_EQ(first.goalX, 100.5);
    EXPECT_EQ(first.water, 0.2);
    EXPECT_EQ(first.food, 0.7);
  }
}

TEST(AnimalArrival, ABirdPairEntersAboveTheRockAtTheEdgeAndLives) {
  // Rock over the left 40 columns from the cliff's top row down; the tree's tile row 20 gives y0 = 112.
  struct Case {
    const char* name;
    int cliffTop;
    double maleY, femaleY;
  } cases[] = {{"entry cell open", 200, 112.0, 113.0},
               {"solid, open within 32 rows", 100, 99.0, 99.0},
               {"solid to far above", 40, 39.0, 39.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrivalWorld w(256, 256);
    w.ground(0, 40, c.cliffTop);
    w.ground(40, 256, 240);
    w.birdTree(12, 20);
    w.arrival().birdArrival();
    ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 2u);
    EXPECT_EQ(AnimalsOf(w.pop).animals[0].y, c.maleY);
    EXPECT_EQ(AnimalsOf(w.pop).animals[1].y, c.femaleY);

    tn::FlightPathBuffers paths;
    tn::Birds<FakeCells> passes(w.cells,
                                tn::BirdSurroundings{w.pop, w.plants, w.snow, AnimalGround{w.soilState}, paths, 2});
    tn::test::BirdTickHooks hooks{passes, w.vapour, w.cells};
    tn::AnimalLife<FakeCells, tn::test::BirdTickHooks> life(w.cells, w.pop, AnimalGround{w.soilState}, w.plants, hooks);
    AnimalTickValues values = Day(120.0, 0.1);
    values.daylight = 1.0;
    for (int t = 0; t < 40; ++t) life.tickAnimals(values);
    ASSERT_EQ(AnimalsOf(w.pop).animals.size(), 2u);
    for (const Animal& bird : AnimalsOf(w.pop).animals) {
      EXPECT_EQ(bird.dead, 0);
      EXPECT_EQ(bird.state, AnimalFly);
    }
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::Crushed], 0);
  }
}

TEST(AnimalArrival, ThePopulationLimitEndsAPair) {
  ArrivalWorld w(64, 64);
  w.water(0, 64, 16, 48);
  AnimalsOf(w.pop).animals.resize(AnimalPopulation::MaxAnimals - 1);
  for (Animal& a : AnimalsOf(w.pop).animals) a.kind = AnimalMouse, a.x = -100.0;
  w.arrival().immigrateFishPair(FishCarp, 20, 30);
  EXPECT_EQ(AnimalsOf(w.pop).animals.size(), AnimalPopulation::MaxAnimals);
  EXPECT_EQ(AnimalsOf(w.pop).animals.back().female, 0);
  EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::LimitHit], 1);
}
