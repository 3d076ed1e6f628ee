// Sums over the plant population.
#include "ecology/plants/PlantPopulation.h"

double PlantPopulation::totalWater() const {
  double sum = 0.0;
  for (const Plant& plant : plants) sum += plant.absorbedWater + plant.reserve;
  for (const Seed& seed : seeds) sum += seed.water;
  return sum;
}
