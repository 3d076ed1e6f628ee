// The kinds' dispatch of the animal tick on the fake world (a death inside any kind's own tick goes
// through the running life, is counted once and leaves one carcass outside) and the counters' names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/AnimalBehaviours.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::FakeCells;

// What leaves the animals, recorded.
struct OutsideRecord {
  std::vector<AnimalCounter> carcasses;
  int droppingCount = 0;
  double vapour = 0.0;
  void droppings(const Animal&, double) { ++droppingCount; }
  void carcass(const Animal&, AnimalCounter cause) { carcasses.push_back(cause); }
  void addVapour(int, double water) { vapour += water; }
};

// A 64 x 64-cell world of open cells with soil tiles, no plants and no snow.
struct KindsWorld {
  FakeCells cells{64, 64};
  AnimalPopulation pop;
  PlantPopulation plants;
  SnowIceState snow;
  SoilState soil;
  OutsideRecord outside;

  KindsWorld() { soil.resize(8, 8); }

  void tick(double dt) {
    tn::AnimalBehaviours kinds(cells, tn::AnimalSurroundings{pop, plants, snow, soil, 3}, outside);
    AnimalTickValues values;
    values.dt = dt;
    values.year = 3;
    kinds.life().tickAnimals(values);
  }
};

}  // namespace

TEST(AnimalBehaviours, AnAnimalPastItsLifespanDiesOnceInItsKindsTick) {
  for (int kind = 0; kind < AnimalKindCount; ++kind) {
    KindsWorld w;
    Animal old;
    old.kind = kind;
    old.x = 20.5, old.y = 30.5;
    old.water = 0.5 * Animal::waterNeed(kind, 0, 1e9);
    old.age = 1e9;  // beyond every lifespan
    AnimalsOf(w.pop).animals.push_back(old);
    w.tick(10.0);
    EXPECT_TRUE(AnimalsOf(w.pop).animals.empty()) << kind;
    EXPECT_EQ(w.outside.carcasses, std::vector<AnimalCounter>{AnimalCounter::DiedOfAge}) << kind;
    EXPECT_EQ(w.outside.droppingCount, 1) << kind;
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::DiedOfAge], 1) << kind;
    EXPECT_EQ(AnimalsOf(w.pop).counters[KindDeathCounter(kind, DeathColumnAge)], 1) << kind;
  }
}

TEST(AnimalCounters, EverySingleCounterHasItsOwnName) {
  std::vector<std::string> names;
  for (const AnimalCounterName& entry : AnimalCounterNames) {
    if (entry.slots == 1) names.push_back(entry.name);
  }
  ASSERT_EQ(int(names.size()), AnimalSingleCounterCount);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(AnimalCounterNameOf(AnimalCounter(int(i))), names[i]);
    for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
  }
  EXPECT_STREQ(AnimalCounterNameOf(AnimalCounter::BroodsIntoFullLand), "BroodsIntoFullLand");
  EXPECT_STREQ(AnimalCounterNameOf(KindDeathCounter(AnimalFox, DeathColumnOther)), "KindDeaths");
  EXPECT_STREQ(AnimalCounterNameOf(AnimalCounter::FishBrakeRefused + 4), "FishBrakeRefused");
  EXPECT_STREQ(AnimalCounterNameOf(AnimalCounter(AnimalCounterCount)), "");
}
