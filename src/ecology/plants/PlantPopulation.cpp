// Sums and counts over the plant population, its resets and the hand-overs to other threads.
#include "ecology/plants/PlantPopulation.h"

#include <algorithm>

#include "ecology/plants/PlantGrids.h"
#include "world/state/WaterStatistics.h"

double PlantPopulation::totalWater() const {
  double sum = 0.0;
  // Lying seeds and dead wood are records in this list too, so their water counts here; the second
  // loop adds only seeds in flight or floating.
  for (const Plant& plant : plants) sum += plant.absorbedWater + plant.reserve;
  for (const Seed& seed : seeds) sum += seed.water;
  return sum;
}

void PlantPopulation::addWater(WaterStatistics& stats) const { stats.plantWater += totalWater(); }

// The totals are assigned but the tallies by kind are incremented, so those fields must be zero on
// entry or they pile up.
void PlantPopulation::addCounts(WaterStatistics& stats) const {
  stats.plantCount = int32_t(plants.size());
  for (const Plant& p : plants) {
    if (p.deadWood) ++stats.deadWoodPlants;
    // Dead wood is already tallied and a lying seed shows only in the plant total; neither reaches
    // the layer, flowering or species tallies.
    if (p.isSeed || p.deadWood) continue;
    if (p.layer == 1) ++stats.backLayerPlants;
    if (p.canFlower()) ++stats.floweringPlants;
    ++stats.plantsBySpecies[p.species()];
  }
  stats.seedCount = int32_t(seeds.size());
  static_assert(CounterCount == WaterStatistics::PlantCounterCount, "the statistics report every counter");
  std::copy(std::begin(counters), std::end(counters), stats.plantCounters);
}

void PlantPopulation::drain(double& water) {
  // Must come before the lists are cleared, or their water would be missing from the sum.
  water += totalWater();
  plants.clear();
  seeds.clear();
  seedTiles.clear();
  seedTileKinds.clear();
  std::lock_guard<std::mutex> guard(eventMutex);
  eventQueue.clear();
}

void PlantPopulation::reset() {
  plants.clear();
  seeds.clear();
  seedTiles.clear();
  seedTileKinds.clear();
  seedTilesWaiting = false;
  // Any edit counter other than -1 now makes noteMapEdit report a change.
  gridMapEdit = -1;
  sceneCounter = 0;
  std::lock_guard<std::mutex> guard(eventMutex);
  eventQueue.clear();
}

void PlantPopulation::queueSeedTileUsed(int tileX, int tileY) {
  std::lock_guard<std::mutex> guard(eventMutex);
  eventQueue.emplace_back(tileX, tileY);
}

// Zero or a negative variant erases the entry, so the map holds only positive values and a lookup
// result of 0 means no choice.
void PlantPopulation::setSeedVariant(int column, int row, int variant) {
  if (variant > 0) {
    seedVariants[{column, row}] = variant;
  } else {
    seedVariants.erase({column, row});
  }
}

int PlantPopulation::seedVariantAt(int column, int row) const {
  const auto found = seedVariants.find({column, row});
  return found != seedVariants.end() ? found->second : 0;
}

// Unlike drain, this keeps the seed tiles and queued events. The callback runs while the lists are
// being walked, so it must not add or remove plants or seeds.
void PlantPopulation::removeAll(const std::function<void(double water)>& toReservoir) {
  for (const Plant& p : plants) toReservoir(p.absorbedWater + p.reserve);
  for (const Seed& s : seeds) toReservoir(s.water);
  plants.clear();
  seeds.clear();
}

// Asking also stores the edit, so a second call with the same value returns false.
bool PlantPopulation::noteMapEdit(int32_t edit) {
  const bool changed = edit != gridMapEdit;
  gridMapEdit = edit;
  return changed;
}

bool PlantPopulation::sceneDue() {
  // From 0 the counter goes 1, 2, 3: two calls return false, the third resets it and returns true.
  if (++sceneCounter < 3) return false;
  sceneCounter = 0;
  return true;
}

void PlantPopulation::publishScene(double yearFraction, int32_t yearClock, double wind) {
  yearFractionSnapshot = yearFraction;
  yearClockSnapshot = yearClock;
  windSnapshot = wind;
  // Built outside the lock, so copyMarks waits only for the swap.
  tn::BuildPlantMarks(*this, spareMarks);
  {
    std::lock_guard<std::mutex> guard(plantMarksMutex);
    plantMarks.swap(spareMarks);
  }
  buildScene(8);
}

void PlantPopulation::takeEvents(std::vector<SeedTileEvent>& list) {
  std::lock_guard<std::mutex> guard(eventMutex);
  // Whatever the caller's list held lands in the queue and is discarded by the clear.
  list.swap(eventQueue);
  eventQueue.clear();
}

void PlantPopulation::copyMarks(std::vector<PlantMarkView>& list) {
  std::lock_guard<std::mutex> guard(plantMarksMutex);
  // Copied, not swapped, so the marks stay available until the next scene replaces them.
  list = plantMarks;
}
