// Sums and counts over the plant population, its resets and the hand-overs to other threads.
#include "ecology/plants/PlantPopulation.h"

#include <algorithm>

#include "world/state/WaterStatistics.h"

double PlantPopulation::totalWater() const {
  double sum = 0.0;
  for (const Plant& plant : plants) sum += plant.absorbedWater + plant.reserve;
  for (const Seed& seed : seeds) sum += seed.water;
  return sum;
}

void PlantPopulation::addWater(WaterStatistics& stats) const { stats.plantWater += totalWater(); }

void PlantPopulation::addCounts(WaterStatistics& stats) const {
  stats.plantCount = int32_t(plants.size());
  for (const Plant& p : plants) {
    if (p.deadWood) ++stats.deadWoodPlants;
    if (p.isSeed || p.deadWood) continue;
    if (p.layer == 1) ++stats.backLayerPlants;
    if (p.canFlower()) ++stats.floweringPlants;
    ++stats.plantsBySpecies[p.species()];
  }
  stats.seedCount = int32_t(seeds.size());
  std::copy(std::begin(counters), std::end(counters), stats.plantCounters);
}

void PlantPopulation::drain(double& water) {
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
  gridMapEdit = -1;
  sceneCounter = 0;
  std::lock_guard<std::mutex> guard(eventMutex);
  eventQueue.clear();
}

void PlantPopulation::takeEvents(std::vector<SeedTileEvent>& list) {
  std::lock_guard<std::mutex> guard(eventMutex);
  list.swap(eventQueue);
  eventQueue.clear();
}

void PlantPopulation::copyMarks(std::vector<PlantMarkView>& list) {
  std::lock_guard<std::mutex> guard(plantMarksMutex);
  list = plantMarks;
}
