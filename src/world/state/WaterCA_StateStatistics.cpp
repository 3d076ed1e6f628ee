// The water statistics (slot 47) and the reset of the balance baseline (slot 49).
#include <algorithm>

#include "world/map/Map.h"
#include "world/core/WaterCA.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/state/WaterStatistics.h"

namespace {
constexpr double kMoistSoil = 0.25;
constexpr double kDrainingSoil = 2.51;

// The water of every store, into the fields that the total adds up (and nothing else).
void gatherStores(const WaterCA& ca, WaterStatistics& s) {
  for (size_t i = 0; i < ca.cellMass.size(); ++i) {
    const float mass = ca.cellMass.data()[i];
    if (mass != 0.0f) s.cellWater += mass;
  }
  s.reservoirWater = ca.reservoir + ca.reservoirCompensation;
  s.hoseWater = ca.hoseWater();
  ca.weather.addWater(s);
  ca.plants.addWater(s);
  ca.soil.addWater(s);
  ca.fungi.addWater(s);
  ca.snowIce.addWater(s);
  ca.animals.addWater(s);
}

void countCells(const WaterCA& ca, WaterStatistics& s) {
  for (int y = 0; y < ca.height; ++y) {
    const float* mass = ca.cellMass[y];
    const uint8_t* kind = ca.cellKind[y];
    for (int x = 0; x < ca.width; ++x) {
      if (!(mass[x] > 0.0f)) continue;
      ++s.wetCells;
      s.maxCellMass = std::max(s.maxCellMass, mass[x]);
      if (kind[x] != 0) s.groundWater += mass[x];
    }
  }
}

void countRecords(const WaterCA& ca, WaterStatistics& s) {
  for (const FallingDrop& drop : ca.weather.drops) {
    if (!drop.splash && !drop.drip && !drop.snow) ++s.rainDrops;
    if (drop.drip && !drop.splash) ++s.drips;
    if (drop.snow) ++s.snowflakes;
  }
  s.plantCount = int32_t(ca.plants.plants.size());
  for (const Plant& p : ca.plants.plants) {
    if (p.deadWood) ++s.deadWoodPlants;
    if (p.isSeed || p.deadWood) continue;
    if (p.layer == 1) ++s.backLayerPlants;
    if (p.canFlower()) ++s.floweringPlants;
    ++s.plantsBySpecies[p.species()];
  }
  s.seedCount = int32_t(ca.plants.seeds.size());
  std::copy(std::begin(ca.plants.counters), std::end(ca.plants.counters), s.plantCounters);

  s.pumpCount = int32_t(ca.pumpList.size());
  for (const Pump& pump : ca.pumpList) s.pumpsWithOpenEnd += pump.hasHose ? 1 : 0;
  s.pumpFlowAverage = ca.pumpFlowAverage;

  const int tilesWide = ca.width / Map::CellsPerTile;
  s.soilTiles = int32_t(ca.soil.soilTiles.size());
  for (const SoilTile& tile : ca.soil.soilTiles) {
    const size_t index = size_t(tile.tileY) * size_t(tilesWide) + size_t(tile.tileX);
    const double moisture = index < ca.soil.soilMoisture.size() ? ca.soil.soilMoisture[index] : 0.0;
    if (moisture > kMoistSoil) ++s.moistSoilTiles;
    if (moisture > kDrainingSoil) ++s.drainingSoilTiles;
  }

  s.snowCells = int32_t(ca.snowIce.snowCover.piles.size());
  s.airTemperature = ca.airTemperature();
  s.iceCells = int32_t(ca.snowIce.iceCover.ice.size());
  s.fungusCount = int32_t(ca.fungi.fungi.size());
  for (const Fungus& f : ca.fungi.fungi) s.treeFungi += f.kind == FungusTree ? 1 : 0;
  s.sporeCount = int32_t(ca.fungi.spores.size());

  for (const Animal& a : ca.animals.animals) {
    ++s.animalsByKind[std::clamp<int32_t>(a.kind, 0, WaterStatistics::AnimalKindSlots - 1)];
  }
  std::copy(ca.animals.counters, ca.animals.counters + WaterStatistics::AnimalCounterCount, s.animalCounters);
}
}  // namespace

double WorldWaterTotal(const WaterCA& ca) {
  WaterStatistics stores;
  gatherStores(ca, stores);
  return TotalWater(stores);
}

bool WaterCA::statistics(WaterStatistics& out) {
  SimulationLockGuard guard(simLock);
  gatherStores(*this, out);
  countCells(*this, out);
  countRecords(*this, out);
  out.balanceBaseline = balanceBaseline;
  out.bookedRounding = bookedRounding;
  out.dirtTotals = dirtTotals();
  out.activeChunks = int32_t(activeChunkCount);
  out.sleepingChunks = int32_t(sleepingChunkCount);
  out.simulatedChunks = int32_t(scheduler.markedChunks());
  out.totalChunks = chunksPerRow * chunkRows;
  return true;
}

void WaterCA::resetWaterBaseline() {
  SimulationLockGuard guard(simLock);
  const DirtTotals present = dirtTotals();
  dirtAccounts = DirtAccounts{};
  for (int k = 0; k < DirtLayerCount; ++k) {
    dirtAccounts.added[k] = present.inCells[k] + present.inAir[k] + present.inHoses[k] + present.inEarth[k];
  }
  WaterStatistics stores;
  gatherStores(*this, stores);
  bookedRounding = 0.0;
  balanceBaseline = TotalWater(stores);
}
