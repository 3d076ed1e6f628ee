// The plants' life tick on a fake world: drinking amounts, winter rest, drought and flood stress,
// transpiration, germination, the rot of dead wood and the removal of marked plants.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FakeCells.h"
#include "GrownPlant.h"
#include "ecology/plants/PlantLife.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

namespace {

using tn::test::FakeCells;

using tn::test::kBeech;
using tn::test::kBush;
using tn::test::kSpruce;
constexpr uint32_t kFlower = 0xf1a00000u;

// The tick and the removal take this class without any shared base, so its method names and
// signatures must fit their calls. The vectors keep what was asked, for the tests to read back.
struct FakeHooks {
  double soilWater = 0.0;
  double rootNutrient = 0.0;  // nutrient the root finds per unit fraction
  int treeFungi = 0;
  int layer = 1;
  std::vector<double> soilAsked;
  std::vector<double> dirtFractions;
  std::vector<std::pair<int, double>> vapour;
  std::vector<std::pair<int, int>> used;

  double uptakeDirt(int, int, double fraction) {
    dirtFractions.push_back(fraction);
    return rootNutrient * fraction;
  }
  // The request is recorded before it is cut to what the soil holds, so a test sees the wanted
  // amount even from dry soil. The last argument is left untouched.
  double drawSoilWater(int, int, double wanted, double&) {
    soilAsked.push_back(wanted);
    const double taken = std::min(wanted, soilWater);
    soilWater -= taken;
    return taken;
  }
  void addVapour(int column, double amount) { vapour.emplace_back(column, amount); }
  int treeFungiAt(int, int) const { return treeFungi; }
  int chooseLayer(int, int, size_t) const { return layer; }
  void queueSeedTileUsed(int tx, int ty) { used.emplace_back(tx, ty); }
};

// Midsummer noon without sun on the leaves unless a test wants it: full activity, full daylight.
tn::PlantSeason Summer(double step = 1.0) {
  tn::PlantSeason s;
  s.step = step;
  s.yearFraction = 0.375;
  // Above full activity on purpose: the drinking sums below use a factor of 1, so a beech takes
  // 0.01 a unit and not 0.0125.
  s.activity = 1.25;
  s.daylight = 1.0;
  s.sun = 0.0;
  s.uptakeRate = 0.01;
  return s;
}

struct LifeWorld {
  FakeCells cells{32, 32};
  PlantPopulation population;
  FakeHooks hooks;

  // Finish setting one plant before adding the next, or fetch it again by index: the returned
  // reference may not survive the growth of the list.
  Plant& add(uint32_t genome, int x = 1, int y = 2) {
    Plant& p = tn::test::PlantsOf(population).plants.emplace_back();
    p.tileX = x, p.tileY = y, p.genome = genome;
    return p;
  }
  void tick(const tn::PlantSeason& season) { tn::PlantLifeTick(population, cells, hooks, season); }
  // The root cell of the default tile (1, 2) with 8 cells a tile: column 1 x 8 + 4 = 12, bottom
  // row 2 x 8 + 7 = 23.
  double root() const { return cells.mass(12, 23); }
};

TEST(PlantLife, ANewPlantDrinksItsShareFromTheRootCellExactly) {
  LifeWorld w;
  w.cells.masses[w.cells.at(12, 23)] = 0.5f;
  Plant& p = w.add(kBeech);  // uptake 1
  w.tick(Summer());
  // 0.01 x uptake 1 x activity 1 x daylight 1 x step 1: into the reserve (capacity 0.5).
  EXPECT_EQ(w.root(), 0.49f);
  // Cells hold floats and the reserve a double, so the plant must gain what the cell really lost
  // after rounding, not the nominal 0.01.
  EXPECT_EQ(p.reserve, 0.5 - double(0.49f));
  EXPECT_EQ(double(w.root()) + p.reserve, 0.5);  // nothing lost to rounding
  EXPECT_EQ(p.absorbedWater, 0.0);
  EXPECT_DOUBLE_EQ(p.health, 0.35 + 1.0 / 60000.0);
  EXPECT_EQ(p.thirsty, 1);
  EXPECT_EQ(p.age, 1.0);
  ASSERT_EQ(w.hooks.dirtFractions.size(), 1u);
  // The dirt is asked for the share of the cell's water that was drunk: about 0.01 / 0.5 = 0.02.
  EXPECT_EQ(w.hooks.dirtFractions[0], p.reserve / 0.5);
  EXPECT_TRUE(w.hooks.soilAsked.empty());
}

TEST(PlantLife, ADryRootDrawsAQuarterFromTheSoilAndAFullPlantNothing) {
  LifeWorld w;
  w.hooks.soilWater = 1.0;
  Plant& p = w.add(kSpruce);  // uptake 1.15
  w.tick(Summer());
  ASSERT_EQ(w.hooks.soilAsked.size(), 1u);
  EXPECT_DOUBLE_EQ(w.hooks.soilAsked[0], 0.25 * 0.01 * 1.15);
  EXPECT_DOUBLE_EQ(p.reserve, 0.25 * 0.01 * 1.15);

  // Grown, healthy and not thirsty: no water at all, even with the root in water.
  LifeWorld full;
  full.cells.masses[full.cells.at(12, 23)] = 0.5f;
  Plant& q = full.add(kBeech);
  // Grown is absorbed water x growth / 40; with the beech's growth of 0.9 this gives exactly 1.
  q.absorbedWater = 40.0 / 0.9;
  q.health = 1.0;
  q.thirsty = 0;
  q.reserve = 3.0;
  full.tick(Summer());
  EXPECT_EQ(full.root(), 0.5f);
  EXPECT_EQ(q.reserve, 3.0);
}

TEST(PlantLife, WinterRestStopsBroadleafButAThirstyConiferDrinksAtItsFoliage) {
  tn::PlantSeason late = Summer();
  late.yearFraction = 0.9;  // broadleaf foliage 0
  late.activity = 0.01;
  for (const auto& [genome, drinks] : {std::pair{kBeech, false}, std::pair{kSpruce, true}}) {
    LifeWorld w;
    w.cells.masses[w.cells.at(12, 23)] = 0.5f;
    Plant& p = w.add(genome);
    w.tick(late);
    EXPECT_EQ(p.reserve > 0.0, drinks) << genome;
    if (drinks) {
      // The factor is the foliage, 0.15, not the far lower activity of 0.01: the drink is 0.01 x
      // 1.15 x 0.15 = 0.001725, rounded through the cell's float.
      EXPECT_EQ(p.reserve, 0.5 - double(float(0.5 - 0.01 * 1.15 * 0.15)));
    }
  }
  // The cold season stops every plant.
  tn::PlantSeason cold = late;
  // Same date and foliage as the spruce that just drank, so only this flag can stop it.
  cold.coldSeason = true;
  LifeWorld w;
  w.cells.masses[w.cells.at(12, 23)] = 0.5f;
  Plant& p = w.add(kSpruce);
  w.tick(cold);
  EXPECT_EQ(p.reserve, 0.0);
}

TEST(PlantLife, DroughtWearsHealthAfterAHalfDayAndKillsAfterTheSpeciesDays) {
  LifeWorld w;
  Plant& p = w.add(kBeech);  // 8 drought days: 960000 units
  const tn::PlantSeason season = Summer(1000.0);
  // 60 x 1000 units reach the half day of 60000 exactly; wear starts only beyond it.
  for (int n = 0; n < 60; ++n) w.tick(season);
  EXPECT_EQ(p.health, 0.35);
  EXPECT_EQ(p.dryTime, 60000.0);
  w.tick(season);
  // Wear is spread over 60% of the time left: 0.6 x (960000 - 60000) = 540000 units for a full
  // health of 1, so this tick costs about 0.00185.
  EXPECT_DOUBLE_EQ(p.health, 0.35 - 1000.0 / (0.6 * (8 * DayUnits - 60000.0)));
  // These 899 ticks bring the dry time to exactly 960000. Health ran out long before, after about
  // 189 ticks of wear, yet the plant stays until the time itself is exceeded.
  for (int n = 61; n < 960; ++n) w.tick(season);
  EXPECT_EQ(p.removeMark, 0);
  EXPECT_EQ(p.health, 0.0);
  w.tick(season);
  EXPECT_EQ(p.removeMark, 1);
  EXPECT_EQ(w.population.eventCounts()[14], 1);  // young dried
}

TEST(PlantLife, FloodWearsHealthAfter30000UnitsAndStopsAgeing) {
  LifeWorld w;
  w.cells.masses[w.cells.at(12, 23)] = 0.5f;
  // Tile row 2 starts at cell row 16, so row 15 is the lowest row of the tile above.
  w.cells.masses[w.cells.at(12, 15)] = 0.5f;  // just above the base tile
  Plant& p = w.add(kBeech);  // 1.5 flood days
  EXPECT_TRUE(tn::IsPlantFlooded(p, w.cells));
  const tn::PlantSeason season = Summer(1000.0);
  for (int n = 0; n < 30; ++n) w.tick(season);
  EXPECT_EQ(p.health, 0.35);
  EXPECT_EQ(p.age, 0.0);
  EXPECT_EQ(w.root(), 0.5f);  // a flooded plant rests
  w.tick(season);
  // 1.5 flood days are 180000 units, so a tick of 1000 costs about 0.0056 of health.
  EXPECT_DOUBLE_EQ(p.health, 0.35 - 1000.0 / (1.5 * DayUnits));
  // Stops at the mark, so the count below covers a single death; the bound ends the loop if no
  // mark ever comes.
  for (int n = 31; n < 400 && !p.removeMark; ++n) w.tick(season);
  EXPECT_EQ(p.removeMark, 1);
  EXPECT_EQ(w.population.eventCounts()[13], 1);  // young drowned
  // In the top tile row a plant is never flooded.
  Plant top;
  top.tileX = 1;
  EXPECT_FALSE(tn::IsPlantFlooded(top, w.cells));
}

TEST(PlantLife, SunTranspiresFromTheReserveIntoTheAir) {
  LifeWorld w;
  Plant& p = w.add(kBeech, 3, 2);
  p.absorbedWater = 0.4 * 40.0 / 0.9;  // grown 0.4: capacity 1.5
  p.reserve = 1.5;
  p.thirsty = 0;
  tn::PlantSeason season = Summer();
  season.sun = 2.0;
  w.tick(season);
  ASSERT_EQ(w.hooks.vapour.size(), 1u);
  // The air is addressed by tile column, 3, not by cell column.
  EXPECT_EQ(w.hooks.vapour[0].first, 3);
  EXPECT_DOUBLE_EQ(w.hooks.vapour[0].second, 1.5 / DayUnits * 2.0);
  EXPECT_DOUBLE_EQ(p.reserve, 1.5 - 1.5 / DayUnits * 2.0);
  EXPECT_EQ(p.thirsty, 0);
  // Root and soil are dry, but a plant with water in reserve does not count as dry.
  EXPECT_EQ(p.dryTime, 0.0);
}

TEST(PlantLife, SeedsGerminateOnTheirFirstWaterAndExpireWithout) {
  LifeWorld w;
  w.cells.masses[w.cells.at(12, 23)] = 0.5f;
  w.cells.masses[w.cells.at(4, 23)] = 0.5f;
  Plant& tileSeed = w.add(kBeech);
  // The odd health shows that sprouting resets it to 0.35.
  tileSeed.isSeed = 1, tileSeed.seedTile = 1, tileSeed.health = 0.9;
  Plant& wild = w.add(kBeech, 0, 2);
  wild.isSeed = 1;
  Plant& waiting = w.add(kBeech, 3, 2);
  waiting.isSeed = 1;
  w.tick(Summer());
  const Plant& a = w.population.records()[0];
  EXPECT_EQ(a.isSeed, 0);
  EXPECT_EQ(a.seedTile, 0);
  EXPECT_EQ(a.layer, 1);
  EXPECT_EQ(a.health, 0.35);
  // Both wet seeds sprout, but only the one on a seed tile reports its tile as used.
  EXPECT_EQ(w.hooks.used, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(w.population.records()[1].isSeed, 0);
  EXPECT_EQ(w.population.eventCounts()[11], 1);  // sprouted
  // The dry seed waits 360000 units of growing season, then expires.
  const Plant& c = w.population.records()[2];
  EXPECT_EQ(c.seedWait, 1.0);
  EXPECT_EQ(c.age, 0.0);
  // The wait stands at 1 + 359 x 1000 = 359001, still under 360000; the next tick passes it.
  for (int n = 0; n < 359; ++n) w.tick(Summer(1000.0));
  EXPECT_EQ(c.removeMark, 0);
  w.tick(Summer(1000.0));
  EXPECT_EQ(c.removeMark, 1);
  EXPECT_EQ(w.population.eventCounts()[12], 1);  // expired
}

// A plant an animal marked earlier (a seed a mouse ate, a seedling a hare browsed) still counts when it
// expires or dries in the same tick as it leaves.
TEST(PlantLife, AnAlreadyMarkedSeedOrYoungPlantIsCountedAsExpiredOrDried) {
  LifeWorld w;
  w.add(kBeech, 3, 2);
  w.add(kBeech, 0, 2);
  Plant& seed = tn::test::PlantsOf(w.population).plants[0];
  seed.isSeed = 1;
  // Each plant starts 500 units short of its limit, so one tick of 1000 takes both over it: 359500
  // to 360500 here, 959500 to 960500 for the young one.
  seed.seedWait = 360000.0 - 500.0;
  seed.removeMark = 1;
  Plant& young = tn::test::PlantsOf(w.population).plants[1];
  young.dryTime = 8 * DayUnits - 500.0;
  young.removeMark = 1;
  w.tick(Summer(1000.0));
  EXPECT_EQ(w.population.eventCounts()[12], 1);  // expired
  EXPECT_EQ(w.population.eventCounts()[14], 1);  // young dried
  EXPECT_EQ(w.population.records()[0].removeMark, 1);
  EXPECT_EQ(w.population.records()[1].removeMark, 1);
}

TEST(PlantLife, DeadWoodRotsFasterWithFungiAndInWater) {
  LifeWorld w;
  Plant& wood = w.add(kBeech);
  wood.deadWood = 1, wood.wood = 0.5;
  w.hooks.treeFungi = 2;
  w.tick(Summer(1000.0));
  EXPECT_DOUBLE_EQ(wood.decay, 2.2 * 1000.0 / YearUnits);
  w.cells.masses[w.cells.at(12, 23)] = 0.5f;
  w.cells.masses[w.cells.at(12, 15)] = 0.5f;
  w.tick(Summer(1000.0));
  // The dry tick added 2.2 shares and the wet one 4.4, as water doubles the rate: 3 x 2.2 in all.
  EXPECT_DOUBLE_EQ(wood.decay, 3 * 2.2 * 1000.0 / YearUnits);
  wood.decay = 0.9999;
  w.tick(Summer(1000.0));
  EXPECT_EQ(wood.decay, 1.0);
  EXPECT_EQ(wood.removeMark, 1);
}

TEST(PlantLife, MarkedWoodyPlantsTurnToDeadWoodOthersLeaveWithTheirWater) {
  LifeWorld w;
  Plant& bush = w.add(kBush, 0, 2);  // growth 1
  bush.absorbedWater = 8.0, bush.reserve = 0.5, bush.removeMark = 1;  // grown 0.2
  Plant& young = w.add(kBush, 1, 2);
  young.absorbedWater = 4.0, young.removeMark = 1;  // grown 0.1: too small for wood
  Plant& flower = w.add(kFlower, 2, 2);
  flower.absorbedWater = 16.0, flower.seedTile = 1, flower.removeMark = 1;
  w.add(kBeech, 3, 2);
  tn::RemoveMarkedPlants(w.population, w.cells, w.hooks);
  // Dead wood keeps its record and the unmarked beech moves up from index 3 to 1.
  ASSERT_EQ(w.population.records().size(), 2u);
  const Plant& wood = w.population.records()[0];
  EXPECT_EQ(wood.deadWood, 1);
  EXPECT_EQ(wood.wood, 0.2);
  EXPECT_EQ(wood.absorbedWater, 0.0);
  // The mark must be cleared, or the next removal would meet the new dead wood as marked again.
  EXPECT_EQ(wood.removeMark, 0);
  EXPECT_EQ(wood.biomass(), 0.2);
  EXPECT_EQ(w.population.records()[1].tileX, 3);
  // All water goes back, the reserve too: 8 + 0.5 from the bush, although it stays as wood, then 4
  // and 16.
  EXPECT_EQ(w.cells.reservoir, 8.5 + 4.0 + 16.0);
  EXPECT_EQ(w.hooks.used, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST(PlantLife, RootChunksWakeForPlantsThatStillWantWater) {
  LifeWorld w;
  w.cells.masses[w.cells.at(12, 23)] = 0.5f;
  w.cells.masses[w.cells.at(20, 23)] = 0.5f;
  w.add(kBeech);
  Plant& full = w.add(kBeech, 2, 2);
  // 50 x 0.9 / 40 is 1.125, past fully grown, so its wet root cell (20, 23) must not be woken.
  full.absorbedWater = 50.0, full.health = 1.0, full.thirsty = 0;
  tn::WakeRootChunks(w.population, w.cells);
  EXPECT_EQ(w.cells.rearmed, (std::vector<std::pair<int, int>>{{12, 23}}));
}

TEST(PlantLife, CrownFoodIsATenthPerGrownFoliageCell) {
  Plant p;
  p.genome = kBeech;
  // Without any grown foliage the capacity is still one tenth.
  EXPECT_EQ(tn::TreeFruitCapacity(p), 0.1);
  const PlantShapeList& shape = p.shape();
  int foliage = 0;
  for (int j = 0; j < shape.count; ++j) {
    // Trunk cells grow too but must not count: a small beech has 3 of wood and 8 of foliage,
    // giving 0.8. The tenth of the bare plant is a minimum, not an extra.
    p.shapeCells[j] = 0.5;
    foliage += shape.cells[j].part == PlantFoliage;
  }
  EXPECT_DOUBLE_EQ(tn::TreeFruitCapacity(p), 0.1 * foliage);
}

}  // namespace
