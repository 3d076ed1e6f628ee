// The soil's state: sizing, reset, totals and the moisture piece of the water-state blob.
#include "ecology/soil/SoilState.h"

#include <algorithm>

#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"

void SoilState::resize(int wide, int high) {
  tilesWide = wide;
  tilesHigh = high;
  const size_t tileCount = size_t(wide) * size_t(high);
  soilTiles.clear();
  soilContacts.clear();
  openToppedTiles.clear();
  soilMoistureDelta.clear();
  soilNutrientDelta.clear();
  soilMoisture.assign(tileCount, 0.0);
  soilIndex.assign(tileCount, -1);
  earthNutrient.assign(tileCount, 0.0);
}

void SoilState::reset() {
  std::fill(soilMoisture.begin(), soilMoisture.end(), 0.0);
  std::fill(earthNutrient.begin(), earthNutrient.end(), 0.0);
}

void SoilState::addWater(WaterStatistics& stats) const {
  for (double m : soilMoisture) stats.soilWater += m;
}

void SoilState::addDirt(DirtTotals& totals) const {
  for (double nutrient : earthNutrient) totals.inEarth[DirtNutrient] += nutrient;
}

void SoilState::saveMoisture(BlobWriter& out) const {
  uint32_t moistTiles = 0;
  for (double moisture : soilMoisture) moistTiles += moisture == 0.0 ? 0 : 1;
  out.put<uint32_t>(moistTiles);
  for (size_t tile = 0; tile < soilMoisture.size(); ++tile) {
    if (soilMoisture[tile] == 0.0) continue;
    out.put<uint32_t>(uint32_t(tile));
    out.put<double>(soilMoisture[tile]);
  }
}

bool SoilState::loadMoisture(BlobReader& in) {
  return tn::ReadPairs(in, int64_t(soilMoisture.size()), tn::PairValue::Amount,
                       [&](int32_t tile, double value) { soilMoisture[size_t(tile)] = value; });
}
