// What the animals leave to the water on the fake world: the cell their dirt falls into, how much, and the
// cells of drinking kept awake.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "FakeCells.h"
#include "animals/AnimalDirt.h"
#include "world/core/TimeUnits.h"

namespace {

using tn::test::FakeCells;

// 32 x 32 cells, dry but for water in rows 10 and 11 of column 5 and in cell (9, 20); (6, 11) is wet
// rock.
FakeCells DirtCells() {
  FakeCells cells(32, 32);
  cells.masses[cells.at(5, 10)] = 0.5f;
  cells.masses[cells.at(5, 11)] = 0.5f;
  cells.masses[cells.at(9, 20)] = 0.5f;
  cells.masses[cells.at(6, 11)] = 0.5f;
  // This cell holds the same 0.5 of water as its neighbours but is closed too, so the wet rock
  // case shows that mass alone does not let dirt in.
  cells.closed.insert({6, 11});
  cells.masses[cells.at(7, 11)] = 0.5e-4f;  // below the wet threshold
  return cells;
}

Animal Placed(double x, double y) {
  Animal a;
  a.kind = AnimalMouse;
  a.x = x;
  a.y = y;
  a.age = 100000.0;
  return a;
}

struct DirtCellCase {
  const char* what;
  Animal animal;
  bool falls;
  int column;
  int row;
};

// The animal's own place and the cell it drinks from are given separately, so a case can tell
// which of the two was chosen.
Animal Drinking(double x, double y, int drinkX, int drinkY, bool snow) {
  Animal a = Placed(x, y);
  a.state = AnimalDrink;
  a.drinkX = drinkX;
  a.drinkY = drinkY;
  a.drinkSnow = snow ? 1 : 0;
  return a;
}

}  // namespace

// The cell drunk from comes first, then the animal's own cell, then the one above it, and no
// further. At y 12.5 the animal is in row 12 and the water of row 11 takes the dirt; at 13.5 only
// rows 13 and 12 are looked at, both dry. Snow or a dried drinking cell falls back on the animal's
// own place.
TEST(AnimalDirt, FallsIntoTheWaterDrunkFromElseTheWetCellOfTheAnimalOrAbove) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DirtCellCase cases[] = {
      {"in its wet cell", Placed(5.5, 11.5), true, 5, 11},
      {"the cell above is wet", Placed(5.5, 12.5), true, 5, 11},
      {"two rows below the water", Placed(5.5, 13.5), false, 0, 0},
      {"on dry ground", Placed(20.5, 20.5), false, 0, 0},
      {"wet rock is no water", Placed(6.5, 11.5), false, 0, 0},
      {"a trace is no water", Placed(7.5, 11.5), false, 0, 0},
      {"at row 0", Placed(5.5, 0.5), false, 0, 0},
      {"off the map's left edge", Placed(-1.5, 11.5), false, 0, 0},
      {"below the map", Placed(5.5, 40.0), false, 0, 0},
      {"nowhere", Placed(nan, 11.5), false, 0, 0},
      {"drinking from a cell", Drinking(20.5, 20.5, 9, 20, false), true, 9, 20},
      {"drinking from snow", Drinking(5.5, 11.5, 9, 20, true), true, 5, 11},
      {"drinking from a dried cell", Drinking(5.5, 11.5, 20, 20, false), true, 5, 11},
      {"drinking off the map", Drinking(20.5, 20.5, 40, 20, false), false, 0, 0},
  };
  const FakeCells cells = DirtCells();
  for (const DirtCellCase& c : cases) {
    int column = 0, row = 0;
    EXPECT_EQ(tn::AnimalDirtCell(cells, c.animal, column, row), c.falls) << c.what;
    if (!c.falls) continue;
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
  }
}

TEST(AnimalDirt, DroppingsAFifthOfTheDailyWaterNeedACarcassTwoFifths) {
  const FakeCells cells = DirtCells();
  const Animal mouse = Placed(5.5, 11.5);
  const double need = Animal::waterNeed(mouse.kind, mouse.variant, mouse.age);
  // The amount grows with the time step: a fifth of the daily need over half a day is 0.2 * 0.5 =
  // 0.1 of it.
  const tn::AnimalDirt droppings = tn::DroppingsDirt(cells, mouse, 0.5 * DayUnits);
  EXPECT_TRUE(droppings.falls);
  EXPECT_EQ(std::make_pair(droppings.column, droppings.row), std::make_pair(5, 11));
  EXPECT_DOUBLE_EQ(droppings.organic, need * 0.1);
  EXPECT_FALSE(tn::DroppingsDirt(cells, Placed(20.5, 20.5), DayUnits).falls);

  const tn::AnimalDirt carcass = tn::CarcassDirt(cells, mouse, AnimalCounter::DiedOfAge);
  EXPECT_TRUE(carcass.falls);
  EXPECT_DOUBLE_EQ(carcass.organic, need * 0.4);
  // The mouse still sits in the wet cell that took the carcass above, so it is the cause alone
  // that leaves nothing here.
  for (AnimalCounter gone : {AnimalCounter::Emigrated, AnimalCounter::Eaten}) {
    const tn::AnimalDirt none = tn::CarcassDirt(cells, mouse, gone);
    EXPECT_FALSE(none.falls);
    EXPECT_EQ(none.organic, 0.0);
  }
}

TEST(AnimalDirt, TheCellsDrunkFromAndTheWaterOfAThirstyFishStayAwake) {
  FakeCells cells = DirtCells();
  Animal fish = Placed(9.5, 20.5);
  fish.kind = AnimalFish;
  fish.age = 240000.0;
  // Half the need counts as thirsty. Each copy below differs from this fish in one field, so each
  // tests one condition for waking its cell.
  fish.water = 0.5 * fish.waterNeed();
  Animal sated = fish;
  sated.water = sated.waterNeed();
  Animal dead = fish;
  dead.dead = 1;
  Animal offMap = fish;
  offMap.x = 40.5;
  const std::vector<Animal> animals{Drinking(20.5, 20.5, 5, 11, false), Drinking(20.5, 20.5, 5, 11, true),
                                    Drinking(20.5, 20.5, -1, 11, false), fish, sated, dead, offMap};
  tn::WakeDrinkingCells(cells, animals);
  // The drinker from snow and the one aimed at column -1 add nothing. The sated and the dead fish
  // share cell (9, 20) with the thirsty one and must not add a second entry.
  EXPECT_EQ(cells.rearmed, (std::vector<std::pair<int, int>>{{5, 11}, {9, 20}}));
}
