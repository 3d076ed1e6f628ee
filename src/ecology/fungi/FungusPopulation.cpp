// Sums over the fungus population.
#include "ecology/fungi/FungusPopulation.h"

double FungusPopulation::totalWater() const {
  double sum = 0.0;
  for (const Fungus& fungus : fungi) sum += fungus.size;
  return sum;
}
