// Dirt sources: animals, plants, rain and flowing water over soil, each booked under its source.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "DirtTestWorld.h"
#include "animals/Animal.h"
#include "animals/AnimalOutlet.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

using namespace tn::test;

namespace {

// Feeds dirt into a world of 64 x 48 cells from animals, plants, rain and flowing water, and
// checks both the receiving cell and the books. SetUp lays a band of water over one earth tile;
// the tests then call a source directly instead of running ticks, so an amount follows from the
// arguments alone and no transport carries it off. A chunk record appears only once dirt arrives,
// so an empty chunk list proves that a call added nothing.
class DirtSources : public ::testing::Test {
 protected:
  DirtTestWorld world{8, 6};
  // Bound to the world above, which has to be declared first because members are built in the
  // order of their declaration.
  Simulation& w = world.w();
  void SetUp() override {
    for (int y = 16; y < 24; ++y)
      for (int x = 0; x < 64; ++x) world.setMass(x, y, 1.0f);
    world.map->setTile(2, 3, TileEarth, 0);  // ground under the water: rows 24..31, columns 16..23
    // Copies the cell kinds into the snapshot, so it has to follow setTile; before it, the
    // snapshot would miss the earth tile.
    world.markAll();
  }
  // What the animals' outlet of a tick does with an animal's droppings and carcass.
  void droppings(const Animal& a, double dt) { tn::AnimalOutlet(w.core, w.weather).droppings(a, dt); }
  void carcass(const Animal& a, AnimalCounter cause) { tn::AnimalOutlet(w.core, w.weather).carcass(a, cause); }
  Animal animalAt(int kind, double x, double y, double age) {
    Animal a;
    a.kind = kind;
    a.x = x;
    a.y = y;
    a.age = age;
    return a;
  }
};

}  // namespace

TEST_F(DirtSources, DroppingsScaleWithKindAndAge) {
  // With a dt of one day the booked amount equals perDay. The deer shows the growth: a quarter of
  // 1.2 at age zero (0.3), the full 1.2 at six days, and 1.2 x (0.75 x 0.5 + 0.25) = 0.75 halfway.
  const struct {
    int kind, variant;
    double age, perDay;
  } cases[] = {
      {AnimalDeer, 0, 6 * DayUnits, 1.2},
      {AnimalDeer, 0, 0.0, 0.3},
      {AnimalDeer, 0, 3 * DayUnits, 1.2 * (0.75 * 0.5 + 0.25)},
      {AnimalFish, 2, 240000.0, 0.15},
  };
  for (const auto& c : cases) {
    Animal a = animalAt(c.kind, 5.5, 18.2, c.age);
    a.variant = c.variant;
    // The source total runs on through the cases, so only the difference belongs to this animal.
    const double before = CoreOf(w.core).dirtStore.sourceTotals[DirtFromDung];
    droppings(a, DayUnits);
    EXPECT_NEAR(CoreOf(w.core).dirtStore.sourceTotals[DirtFromDung] - before, c.perDay, 1e-6) << c.kind << " " << c.age;
  }
  // The four cases share cell (5, 18), whose organic layer therefore holds their sum, 2.4.
  EXPECT_NEAR(world.amount(5, 18, DirtOrganic), 1.2 + 0.3 + 0.75 + 0.15, 1e-6);
}

TEST_F(DirtSources, DroppingsNeedWater) {
  Animal onDry = animalAt(AnimalHare, 5.5, 10.5, 1e9);
  droppings(onDry, DayUnits);
  Animal drinkingSnow = animalAt(AnimalBird, 5.5, 10.5, 1e9);
  drinkingSnow.state = AnimalDrink;
  drinkingSnow.drinkSnow = 1;
  // While the animal drinks, this cell receives the droppings, although its body stands over the
  // dry cell (5, 10). With drinkSnow set, the same place counts for nothing.
  drinkingSnow.drinkX = 5;
  drinkingSnow.drinkY = 20;
  droppings(drinkingSnow, DayUnits);
  EXPECT_TRUE(CoreOf(w.core).dirtStore.list.empty());
  Animal drinking = drinkingSnow;
  drinking.drinkSnow = 0;
  droppings(drinking, DayUnits);
  EXPECT_NEAR(world.amount(5, 20, DirtOrganic), 0.2 * 0.2, 1e-7);
  Animal justAbove = animalAt(AnimalMouse, 7.5, 24.5, 1e9);  // its cell is dry, the one above is wet
  world.setMass(7, 24, 0.0f);
  droppings(justAbove, DayUnits);
  EXPECT_NEAR(world.amount(7, 23, DirtOrganic), 0.1 * 0.2, 1e-7);
}

TEST_F(DirtSources, Carcasses) {
  carcass(animalAt(AnimalFox, 3.5, 20.5, 1e9), AnimalCounter::DiedOfAge);
  EXPECT_NEAR(world.amount(3, 20, DirtOrganic), 0.8, 1e-7);
  carcass(animalAt(AnimalFox, 4.5, 20.5, 1e9), AnimalCounter::Emigrated);  // no carcass
  // Eaten leaves nothing either: cell (4, 20) stays empty and the source total remains at the
  // first fox's 0.8.
  carcass(animalAt(AnimalFox, 4.5, 20.5, 1e9), AnimalCounter::Eaten);
  EXPECT_EQ(world.amount(4, 20, DirtOrganic), 0.0f);
  EXPECT_NEAR(CoreOf(w.core).dirtStore.sourceTotals[DirtFromCarcasses], 0.8, 1e-7);
}

TEST_F(DirtSources, RootUptakeBooksBothLayersReturnsNutrient) {
  w.core.addDirtFromSource(9, 20, DirtOrganic, 0.4, DirtFromConsole);
  w.core.addDirtFromSource(9, 20, DirtNutrient, 0.1, DirtFromConsole);
  // Asks for 1.0, more than is there, so both layers are emptied, yet only the nutrient is
  // returned. The expected values pass through float because the cells store floats, and
  // double(0.1f) is not 0.1.
  EXPECT_EQ(w.core.plantUptake(9, 20, 1.0), double(0.1f));
  EXPECT_EQ(CoreOf(w.core).dirtStore.accounts.plants[DirtOrganic], double(0.4f));
  EXPECT_EQ(CoreOf(w.core).dirtStore.accounts.plants[DirtNutrient], double(0.1f));
  EXPECT_EQ(world.amount(9, 20, DirtOrganic), 0.0f);
  EXPECT_EQ(w.core.plantUptake(9, 21, 1.0), 0.0);
  EXPECT_LT(world.worstUnexplained(), 1e-15);
}

TEST_F(DirtSources, RainOnWaterOverSoilSplashesMud) {
  const int tile = 3 * 8 + 2;
  w.rainErosion(18, 23, 0.5, false, 1.0);
  EXPECT_TRUE(CoreOf(w.core).dirtStore.list.empty()) << "no soil index: not soil";
  tn::test::SoilOf(w.soil).soilIndex[size_t(tile)] = 0;
  w.rainErosion(18, 23, 0.5, false, 1.0);
  // Ungrazed soil lets a fifth through: 0.02 x 0.5 x 0.2 = 0.002. Grazed bare, the factor below is
  // 1.0, and the last argument, 2.0, doubles the result to 0.02.
  EXPECT_NEAR(world.amount(18, 23, DirtMud), 0.02 * 0.5 * 0.2, 1e-9);
  EXPECT_NEAR(CoreOf(w.core).dirtStore.sourceTotals[DirtFromSplash], 0.002, 1e-9);
  AnimalsOf(w.animals).meadowGrazing[tile] = 0.0;  // grazed bare
  w.rainErosion(19, 23, 0.5, true, 2.0);
  EXPECT_NEAR(world.amount(19, 23, DirtMud), 0.02 * 0.5 * 1.0 * 2.0, 1e-9);
  EXPECT_NEAR(CoreOf(w.core).dirtStore.sourceTotals[DirtFromErosion], 0.02, 1e-9);

  w.rainErosion(18, 22, 0.5, false, 1.0);  // water below: not ground
  tn::test::SnowOf(w.snowIce).piles[23 * w.core.gridWidth() + 20] = 0.1;
  w.rainErosion(20, 23, 0.5, false, 1.0);
  // Winter stops the erosion of the whole tile, so it is set last; earlier, it would hide whether
  // the snow pile alone protects column 20.
  CoreOf(w.core).clockStore.yearClock = 0.875 * YearUnits;  // mid-winter
  w.rainErosion(21, 23, 0.5, false, 1.0);
  EXPECT_EQ(w.erosionExposure(2, 3), 0.0);
  for (int x : {20, 21}) EXPECT_EQ(world.amount(x, 23, DirtMud), 0.0f) << x;
  EXPECT_EQ(world.amount(18, 22, DirtMud), 0.0f);
}

TEST_F(DirtSources, DeadWoodAndFlowAlongSoil) {
  Plant wood;
  wood.tileX = 2;
  wood.tileY = 2;  // bottom middle cell (20, 23)
  wood.deadWood = 1;
  wood.wood = 2.0;
  wood.decay = 0.5;
  tn::test::PlantsOf(w.plants).plants.push_back(wood);
  w.plantLitter();
  EXPECT_TRUE(CoreOf(w.core).dirtStore.list.empty()) << "only on a tenth tick";
  CoreOf(w.core).clockStore.tenthTick = 1;
  w.plantLitter();
  EXPECT_NEAR(world.amount(20, 23, DirtOrganic), 0.05 * 1.0 * 10 / DayUnits, 1e-12);

  SoilTile soil;
  soil.tileX = 2;
  soil.tileY = 3;
  // The contacts of a tile are a half-open range in the shared list: 0 up to, but without, 3
  // covers the three pushed below.
  soil.firstContact = 0;
  soil.endContact = 3;
  tn::test::SoilOf(w.soil).soilTiles.push_back(soil);
  tn::test::SoilOf(w.soil).soilContacts.push_back({17, 23, 0});  // on top, flow 0.05 down
  tn::test::SoilOf(w.soil).soilContacts.push_back({18, 23, 0});  // on top, slow
  tn::test::SoilOf(w.soil).soilContacts.push_back({15, 24, 1});  // beside, flow 0.07 sideways
  AnimalsOf(w.animals).meadowGrazing[3 * 8 + 2] = 0.0;
  CoreOf(w.core).verticalFlux[23][17] = 0.05f;
  CoreOf(w.core).verticalFlux[23][18] = 0.02f;
  world.setMass(15, 24, 1.0f);
  CoreOf(w.core).horizontalFlux[24][15] = 0.07f;
  CoreOf(w.core).horizontalFlux[24][14] = -0.07f;
  w.plantLitter();
  w.soilErosion();
  // Only the flow above 0.02 wears soil away, counted for ten ticks at once: 0.03 x 0.002 x 10 =
  // 0.0006. The contact at column 18 lies at the threshold and gives nothing.
  EXPECT_NEAR(world.amount(17, 23, DirtMud), (0.05 - 0.02) * 0.002 * 10 * 1.0, 1e-9);
  EXPECT_EQ(world.amount(18, 23, DirtMud), 0.0f);
  EXPECT_NEAR(world.amount(15, 24, DirtMud), (0.07 - 0.02) * 0.002 * 10, 1e-9);
  EXPECT_LT(world.worstUnexplained(), 1e-15);
}
