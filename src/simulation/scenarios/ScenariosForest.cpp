// The forest: the plant limit reached with grown trees in both layers and dead wood among them.
#include <algorithm>

#include "ecology/plants/PlantSpecies.h"
#include "simulation/Simulation.h"
#include "world/map/Map.h"
#include "simulation/scenarios/Scenarios.h"

namespace tn {

namespace {

// The row of the last open tile above the ground in that column, -1 when the column has none.
int StandingRow(const Map& map, int col) {
  for (int row = 0; row < map.height; ++row) {
    if (map.tileAt(col, row, 0) != 0) return row - 1;
  }
  return -1;
}

}  // namespace

void PlantForest(Map& map, Simulation& ca) {
  const std::vector<Plant>& plants = ca.plants.records();
  const size_t limit = size_t(PlantPopulation::PlantLimit);
  // Trees on every column, the layers alternating; then dead wood in the other layer of odd columns.
  for (int pass = 0; pass < 2 && plants.size() < limit; ++pass) {
    for (int col = pass; col < map.width && plants.size() < limit; col += pass + 1) {
      const int row = StandingRow(map, col);
      if (row < 1) continue;
      Plant p;
      p.tileX = col, p.tileY = row, p.layer = (col + pass) % 2;
      if (pass == 0) {
        p.absorbedWater = 40.0 / PlantSpeciesTable[p.species()].growthRate + 1.0;
        p.reserve = 3.0;
        p.health = 1.0;
        p.thirsty = 0;
      } else {
        p.deadWood = 1;
        p.wood = 0.8;
        p.health = 0.0;
      }
      ca.core.addToReservoir(-(p.absorbedWater + p.reserve));
      ca.plants.addPlant(p);
    }
  }
  ca.plantScenePass();  // the crowns as far as they find room
}

}  // namespace tn
