// Sums over the fungus population and its reset.
#include "ecology/fungi/FungusPopulation.h"

#include "world/state/WaterStatistics.h"

double FungusPopulation::totalWater() const {
  double sum = 0.0;
  for (const Fungus& fungus : fungi) sum += fungus.size;
  return sum;
}

void FungusPopulation::addWater(WaterStatistics& stats) const { stats.fungusWater += totalWater(); }

void FungusPopulation::reset() {
  fungi.clear();
  spores.clear();
  seedTiles.clear();
}
