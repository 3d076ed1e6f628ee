// What the animals leave to the water, written against the cell-access contract: the wet cell their
// droppings and carcasses fall into and the organic dirt they carry, and the cells they drink from.
#pragma once

#include <cmath>
#include <vector>

#include "animals/Animal.h"
#include "world/core/CellAccess.h"
#include "world/core/TimeUnits.h"
#include "world/core/WaterCore.h"

namespace tn {

// Organic dirt for the wet cell (column, row); nothing falls when `falls` is false.
struct AnimalDirt {
  bool falls = false;
  int column = 0;
  int row = 0;
  double organic = 0.0;
};

// The wet cell an animal's dirt falls into: the water it drinks from (not snow), else the wet open cell
// it is in or the one above; none on dry ground or off the map. Inlined: every animal asks it every tick.
template <CellAccess World>
[[gnu::always_inline]] inline bool AnimalDirtCell(const World& cells, const Animal& animal, int& column, int& row) {
  if (animal.state == AnimalDrink && !animal.drinkSnow &&
      cells.mass(animal.drinkX, animal.drinkY) >= WaterCore::WetThreshold) {
    column = animal.drinkX;
    row = animal.drinkY;
    return true;
  }
  if (!std::isfinite(animal.x) || !std::isfinite(animal.y)) return false;
  const double fx = std::floor(animal.x), fy = std::floor(animal.y);
  if (fx < 0 || fy < 0 || fx >= cells.gridWidth() || fy >= cells.gridHeight()) return false;
  const int x = int(fx);
  for (int y = int(fy); y >= int(fy) - 1 && y >= 0; --y) {
    if (cells.isOpen(x, y) && cells.massRow(y)[x] >= WaterCore::WetThreshold) {
      column = x;
      row = y;
      return true;
    }
  }
  return false;
}

// Droppings over dt: a fifth of the animal's daily water need. Inlined as the cell is.
template <CellAccess World>
[[gnu::always_inline]] inline AnimalDirt DroppingsDirt(const World& cells, const Animal& animal, double dt) {
  AnimalDirt dirt;
  dirt.falls = AnimalDirtCell(cells, animal, dirt.column, dirt.row);
  if (dirt.falls) dirt.organic = Animal::waterNeed(animal.kind, animal.variant, animal.age) * 0.2 * dt / DayUnits;
  return dirt;
}

// A carcass: two fifths of the animal's water need. An emigrant and an eaten animal leave none.
template <CellAccess World>
AnimalDirt CarcassDirt(const World& cells, const Animal& animal, AnimalCounter cause) {
  AnimalDirt dirt;
  if (cause == AnimalCounter::Emigrated || cause == AnimalCounter::Eaten) return dirt;
  dirt.falls = AnimalDirtCell(cells, animal, dirt.column, dirt.row);
  if (dirt.falls) dirt.organic = Animal::waterNeed(animal.kind, animal.variant, animal.age) * 0.4;
  return dirt;
}

// Re-arms the chunks of the cells the animals drink from and of the water a thirsty fish is in, so the
// water there keeps being simulated while they drink.
template <CellAccess World>
void WakeDrinkingCells(World& cells, const std::vector<Animal>& animals) {
  for (const Animal& a : animals) {
    if (a.state == AnimalDrink && !a.drinkSnow && a.drinkX >= 0 && a.drinkY >= 0) cells.rearmChunk(a.drinkX, a.drinkY);
    if (a.kind != AnimalFish || a.dead || a.water >= a.waterNeed()) continue;
    if (a.x >= 0.0 && a.y >= 0.0 && a.x < double(cells.gridWidth()) && a.y < double(cells.gridHeight()))
      cells.rearmChunk(int(a.x), int(a.y));
  }
}

}  // namespace tn
