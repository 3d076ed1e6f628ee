// The one drinking rule of birds, fish and walkers on the fake world: from an awake cell that is not
// frozen, exactly what the float cell gave, and from a snow pile to its last trace.
#include <gtest/gtest.h>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/AnimalDrinking.h"
#include "animals/fish/FishWater.h"
#include "animals/walkers/WalkerWorld.h"

namespace {

using tn::test::FakeCells;

// Kind 2 refuses the drinker while kind 1 still gives, so being solid is no bar by itself. The
// expected rest is worked out in double and then rounded to float, as the cell stores it.
TEST(AnimalDrinking, ACellGivesFromAwakeWaterThatIsNotFrozen) {
  struct Case {
    const char* name;
    float mass;
    double amount;
    int x;
    uint8_t kind;
    bool asleep;
    float left;
  } cases[] = {
      {"open", 0.5f, 0.2, 10, 0, false, float(0.5f - 0.2)},
      {"more than it holds", 0.5f, 1.0, 10, 0, false, 0.0f},
      {"asleep", 0.5f, 0.2, 10, 0, true, 0.5f},
      {"frozen", 0.5f, 0.2, 10, 2, false, 0.5f},
      {"solid, water still in it", 0.5f, 0.2, 10, 1, false, float(0.5f - 0.2)},
      {"dry", 0.0f, 0.2, 10, 0, false, 0.0f},
      {"nothing asked", 0.5f, 0.0, 10, 0, false, 0.5f},
      {"outside", 0.5f, 0.2, -1, 0, false, 0.0f},
  };
  for (const Case& c : cases) {
    FakeCells cells(32, 32);
    if (c.x >= 0) {
      cells.masses[cells.at(c.x, 20)] = c.mass;
      if (c.kind != 0) cells.setKind(c.x, 20, c.kind);
    }
    if (c.asleep) cells.sleeping.insert({c.x, 20});
    // Water is kept only if the returned amount is the cell's loss after rounding: 0.5 less 0.2 is
    // stored as about 0.30000001, so slightly less than 0.2 is taken.
    const double taken = tn::DrinkFromCell(cells, c.x, 20, c.amount);
    const float now = c.x >= 0 ? cells.mass(c.x, 20) : 0.0f;
    EXPECT_EQ(now, c.left) << c.name;
    EXPECT_EQ(taken, c.x >= 0 ? double(c.mass) - double(now) : 0.0) << c.name;  // exactly what the cell lost
  }
}

TEST(AnimalDrinking, FishAndWalkersDrinkByTheSameRule) {
  FakeCells cells(32, 32);
  cells.masses[cells.at(5, 20)] = 0.5f;
  cells.masses[cells.at(6, 20)] = 0.5f;
  cells.setKind(6, 20, 2);
  AnimalPopulation pop;
  tn::FishWater<FakeCells> fish(cells, pop);
  EXPECT_EQ(fish.drinkFromCell(6, 20, 0.2), 0.0);  // frozen
  EXPECT_EQ(fish.drinkFromCell(5, 20, 0.2), double(0.5f) - double(float(0.5f - 0.2)));
  PlantPopulation plants;
  SoilState soil;
  soil.resize(4, 4);
  SnowIceState snow;
  snow.settleFlake(7, 0.3);
  std::vector<SoilTile> soilTiles;
  std::vector<int32_t> surface;
  struct Hooks {
    void killAnimal(Animal&, AnimalCounter) {}
    void addVapour(int, double) {}
  } hooks;
  tn::WalkerContext<FakeCells, Hooks> walkers{
      cells, WalkerGround{pop, plants, AnimalGround{soil}, snow, soilTiles, surface}, hooks, {}};
  EXPECT_EQ(walkers.drinkFromCell(6, 20, 0.2), 0.0);
  // The fish has already drunk from this cell, so asking for 1.0 yields just the rest it left.
  // Swapping the two drinks would change both expected values.
  EXPECT_EQ(walkers.drinkFromCell(5, 20, 1.0), double(float(0.5f - 0.2)));
  // The subtraction is repeated in doubles because 0.3 - 0.1 is itself rounded, and the walker
  // gets what the pile lost, not the 0.1 it asked for.
  EXPECT_EQ(walkers.drinkFromSnow(7, 0.1), 0.3 - (0.3 - 0.1));
}

TEST(AnimalDrinking, SnowGivesExactlyWhatThePileLostAndItsLastTraceGoesToTheReservoir) {
  FakeCells cells(8, 8);
  SnowIceState snow;
  snow.settleFlake(3, 0.25);
  SnowCover& cover = tn::test::SnowOf(snow);
  // Cleared after the flake has settled, so the 1 read below can come only from the drinking.
  cover.changed = 0;
  EXPECT_EQ(tn::DrinkFromSnow(snow, cells, 3, 0.1), 0.25 - (0.25 - 0.1));
  EXPECT_EQ(cover.changed, 1);
  // The ask leaves about 5e-10 in the pile, too little to keep. The drinker gets no more than it
  // asked for, up to rounding, and the trace is booked in the reservoir so that no water vanishes.
  const double left = snow.pileWater(3), ask = left - 5e-10;
  EXPECT_EQ(tn::DrinkFromSnow(snow, cells, 3, ask), left - (left - ask));
  EXPECT_FALSE(snow.hasPile(3));  // 5e-10 was left: to the reservoir, the pile is gone
  EXPECT_GT(cells.reservoir, 0.0);
  EXPECT_LT(cells.reservoir, 1e-9);
  EXPECT_EQ(tn::DrinkFromSnow(snow, cells, 3, 0.1), 0.0);  // no pile
  snow.settleFlake(4, 0.2);
  EXPECT_EQ(tn::DrinkFromSnow(snow, cells, 4, 0.0), 0.0);  // nothing asked
  EXPECT_EQ(snow.pileWater(4), 0.2);
}

}  // namespace
