// The meadow: walkers grazing the moist rolling ground between ponds, hundreds on the default world, and a
// pair of foxes.
#include "animals/Animal.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/Scenarios.h"

namespace tn {

namespace {

// The open cell right above the first solid cell of the column, -1 when the column has none.
int StandingCell(const Simulation& ca, int x) {
  for (int y = 1; y < ca.core.gridHeight(); ++y) {
    if (ca.core.kinds()[y][x] != 0) return y - 1;
  }
  return -1;
}

}  // namespace

void MoistenSurfaceSoil(Simulation& ca, double water) {
  ca.rebuildSoil();
  for (int32_t index : ca.soil.openTopped()) {
    const SoilTile& tile = ca.soil.tiles()[size_t(index)];
    ca.soil.soakIn(ca.soil.tileIndexOf(tile), water);
    ca.core.addToReservoir(-water);
  }
}

void PopulateMeadow(Simulation& ca) {
  MoistenSurfaceSoil(ca, 1.0);  // grass needs moist soil
  // Every 24 cells a pair: mice, field hares, rabbits in turn, and every tenth pair deer.
  struct Pair {
    int kind, variantCode;
  };
  const Pair turns[] = {{AnimalMouse, 1}, {AnimalHare, 1}, {AnimalHare, 2}, {AnimalMouse, 1}, {AnimalHare, 1},
                        {AnimalHare, 2}, {AnimalMouse, 1}, {AnimalHare, 1}, {AnimalHare, 2}, {AnimalDeer, 1}};
  int turn = 0;
  for (int x = 12; x + 12 < ca.core.gridWidth(); x += 24, ++turn) {
    const int y = StandingCell(ca, x);
    if (y < 1 || ca.core.masses()[y][x] > 0.0f) continue;  // no walkers placed into a pond
    const Pair& pair = turns[turn % 10];
    ca.placeAnimals(pair.kind, pair.variantCode, x, y, 2);
  }
  const int middle = ca.core.gridWidth() / 2 + 6;
  const int y = StandingCell(ca, middle);
  if (y >= 1) ca.placeAnimals(AnimalFox, 1, middle, y, 2);
}

}  // namespace tn
