// What animals do to plants and seeds: eaten whole, bitten, crown insects eaten and regrown, a seed's
// water carried away and the carried seed let fall.
#include <algorithm>

#include "ecology/plants/PlantLife.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantSeeds.h"

// Changes single records in place and returns the water actually taken, not the amount asked for.
// A plant eaten whole is only emptied and marked, so the indices of the others stay valid. Each
// index must be in range, as nothing checks it.
PlantPopulation::EatenWater PlantPopulation::eatWhole(size_t index) {
  Plant& p = plants[index];
  const EatenWater water{p.absorbedWater, p.reserve};
  p.absorbedWater = p.reserve = 0.0;
  p.removeMark = 1;
  return water;
}

double PlantPopulation::biteOff(size_t index, double bite, double healthLoss) {
  Plant& p = plants[index];
  const double old = p.absorbedWater;
  // Never takes more than there is: a bite of 0.5 from 0.3 returns 0.3.
  p.absorbedWater = old - std::min(old, bite);
  p.health = std::max(p.health - healthLoss, 0.0);
  return old - p.absorbedWater;
}

void PlantPopulation::eatInsects(size_t index, double eaten) {
  Plant& p = plants[index];
  p.insects = std::max(0.0, p.insects - eaten / tn::TreeFruitCapacity(p));
}

void PlantPopulation::regrowInsects(size_t index, double grown) {
  Plant& p = plants[index];
  p.insects = std::min(1.0, p.insects + grown);
}

double PlantPopulation::takeSeedWater(size_t index) {
  // absorbed - min(1, absorbed) has no rounding.
  Plant& p = plants[index];
  const double amount = std::min(1.0, p.absorbedWater);
  p.absorbedWater -= amount;
  return amount;
}

uint32_t PlantPopulation::carriedSeedGenome(size_t index) {
  // One carried seed in twenty mutates. A drawn 0 becomes 1, so a mutated genome is never 0.
  if (generator.uniform() < 0.05) {
    const uint32_t mutated = generator.next();
    return mutated != 0 ? mutated : 1;
  }
  return plants[index].effectiveGenome();
}

bool PlantPopulation::dropCarriedSeed(const Seed& seed) {
  // Plants and seeds share one limit; a refused seed is only counted.
  if (plants.size() + seeds.size() >= size_t(PlantLimit)) {
    ++counters[tn::CountEdge];
    return false;
  }
  seeds.push_back(seed);
  ++counters[tn::CountThrown];
  return true;
}
