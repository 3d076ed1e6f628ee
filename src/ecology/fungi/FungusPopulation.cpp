// Sums over the fungus population and its reset.
#include "ecology/fungi/FungusPopulation.h"

#include "world/core/PositionHash.h"
#include "world/state/WaterStatistics.h"

double FungusLifetime(int32_t seed) {
  return (0.7 + 0.6 * hashFraction(hashSalted(uint32_t(seed), 1497240932u))) * 480000.0;
}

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
