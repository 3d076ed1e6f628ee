// The animals inside the simulation: their tick, placing and removing, report, and the queries on water.
#include <cmath>

#include "world/core/WaterCA.h"
#include "animals/AnimalKinds.h"

void WaterCA::animalTick() {}

void WaterCA::paintSprites(uint32_t*, int, int, int, int) {}

int WaterCA::placeAnimals(int, int, int, int, int) { return 0; }

int WaterCA::removeAnimals(int, int, int) { return 0; }

std::string WaterCA::animalReport(bool) { return std::string(); }

void WaterCA::setImmigration(bool on) {
  SimulationLockGuard guard(simLock);
  animals.immigrationOn = on ? 1 : 0;
}

bool WaterCA::isSwimmable(int x, int y) const {
  return cellInGrid(x, y) && cellKind[y][x] == 0 && cellMass[y][x] >= 0.5f;
}

double WaterCA::grazingLevel(int tx, int ty, bool mice) const {
  const GrazingMap& grazing = mice ? animals.mouseGrazing : animals.meadowGrazing;
  const auto found = grazing.find(int32_t(tx + ty * (width / 8)));
  return found == grazing.end() ? 1.0 : found->second;
}

double WaterCA::fishGrazingLevel(int x, int y) const {
  if (!cellInGrid(x, y)) return 0.0;
  const auto found = animals.fishGrazing.find(int32_t(chunkIndexOfCell(x, y)));
  return found == animals.fishGrazing.end() ? 1.0 : found->second;
}

void WaterCA::wakeDrinkingCells() {
  for (const Animal& a : animals.animals) {
    if (a.state == AnimalDrink && a.drinkX >= 0 && a.drinkY >= 0) rearmChunk(a.drinkX, a.drinkY);
    if (a.kind != AnimalFish || a.dead || a.water >= a.waterNeed()) continue;
    const double x = std::floor(a.x);
    const double y = std::floor(a.y);
    if (x >= 0.0 && y >= 0.0 && x < double(width) && y < double(height)) rearmChunk(int(x), int(y));
  }
}
