// The soil's state: sizing, resets, totals and counts, its cell info line and the moisture piece of the
// water-state blob.
#include "ecology/soil/SoilState.h"

#include <algorithm>

#include "ecology/soil/SoilInfoText.h"
#include "ecology/soil/SoilPass.h"

#include "world/core/CellInfoLine.h"
#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"

// Keeps the soil's water and nutrient per map tile and offers the operations that total, draw,
// drain, describe and save them. Amounts are addressed by map tile index, while soilIndex leads
// from there to a position in the soil tile list, or to -1. Sizing empties those lists and marks
// every tile as no soil, so root draws and info lines find nothing until the soil is rebuilt from
// the map. Loading moisture and restoring nutrient write into stores that must already have their
// size.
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

void SoilState::publishView() {
  tn::BuildSoilView(*this, viewScratch);
  soilView.publish(viewScratch);
}

// The tile index, soil tile list and contacts stay, because they depend on the map and not on the
// amounts.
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

// The tile count is assigned while the other two are added to, so those continue from what stats
// already holds. Both limits are strict: moisture 2.6 counts as moist and draining, 2.51 only as
// moist.
void SoilState::addCounts(WaterStatistics& stats) const {
  constexpr double kMoistSoil = 0.25;
  constexpr double kDrainingSoil = 2.51;
  stats.soilTiles = int32_t(soilTiles.size());
  for (const SoilTile& tile : soilTiles) {
    const size_t index = size_t(tile.tileY) * size_t(tilesWide) + size_t(tile.tileX);
    const double moisture = index < soilMoisture.size() ? soilMoisture[index] : 0.0;
    if (moisture > kMoistSoil) ++stats.moistSoilTiles;
    if (moisture > kDrainingSoil) ++stats.drainingSoilTiles;
  }
}

// Looks at three tiles in each of two rows, then takes everything from the single wettest one,
// even if that covers less than wanted. A tie keeps the tile found first, which is the upper row,
// then the left column.
SoilState::RootDraw SoilState::drawForRoots(int tileX, int tileY, double wanted, bool withNutrient) {
  RootDraw draw;
  int32_t best = -1;
  // The starting value is also the minimum: drier tiles are never chosen, which keeps the division
  // by bestMoisture below away from zero.
  double bestMoisture = 0.001;
  for (int row = tileY + 1; row <= tileY + 2; ++row) {
    for (int col = tileX - 1; col <= tileX + 1; ++col) {
      const int32_t tile = soilTileAt(col, row);
      if (tile >= 0 && soilMoisture[size_t(tile)] > bestMoisture) {
        best = tile;
        bestMoisture = soilMoisture[size_t(tile)];
      }
    }
  }
  if (best < 0) return draw;
  const double taken = std::min(wanted, bestMoisture);
  double& earth = earthNutrient[size_t(best)];
  if (withNutrient && earth > 0.0) {
    // earth x taken / moisture can round above earth when all the water is taken; a negative store
    // would make the saved state unreadable.
    draw.withNutrient = true;
    // With moisture 2.0, wanted 0.5 and nutrient 0.8, the share is 0.8 x 0.5 / 2.0 = 0.2, leaving
    // 0.6 in the earth and 1.5 of moisture.
    draw.nutrient = std::min(earth, earth * taken / bestMoisture);
    earth -= draw.nutrient;
  }
  soilMoisture[size_t(best)] -= taken;
  draw.water = taken;
  return draw;
}

// The sum is added to what water already holds and must be taken before the fill, or the drained
// amount would be lost.
void SoilState::drainMoisture(double& water) {
  for (double m : soilMoisture) water += m;
  std::fill(soilMoisture.begin(), soilMoisture.end(), 0.0);
}

void SoilState::clearEarthNutrient() { std::fill(earthNutrient.begin(), earthNutrient.end(), 0.0); }

void SoilState::collectEarthNutrient(std::vector<std::pair<int32_t, double>>& out) const {
  for (size_t tile = 0; tile < earthNutrient.size(); ++tile)
    if (earthNutrient[tile] != 0.0) out.emplace_back(int32_t(tile), earthNutrient[tile]);
}

// Overwrites only the tiles named in the pairs, so the others keep their nutrient unless it was
// cleared before. The indices are used without a check here.
void SoilState::restoreEarthNutrient(const std::vector<std::pair<int32_t, double>>& pairs) {
  for (const auto& [tile, nutrient] : pairs) earthNutrient[size_t(tile)] = nutrient;
}

void SoilState::appendInfo(int tx, int ty, std::string& out) const {
  const size_t tile = size_t(ty) * size_t(tilesWide) + size_t(tx);
  if (tile >= soilIndex.size() || soilIndex[tile] < 0) return;
  const double moisture = tile < soilMoisture.size() ? soilMoisture[tile] : 0.0;
  const double nutrient = tile < earthNutrient.size() ? earthNutrient[tile] : 0.0;
  const char* overflowing = moisture > 2.51 ? tn::SoilInfoText::kOverflowing : "";
  tn::AppendInfoLine(out, tn::SoilInfoText::kEarth, moisture, 2.5, 4.0, overflowing, nutrient);
}

// A completely dry soil tile yields 0, which stays distinct from -1 for no soil. Unlike
// drawForRoots, no minimum moisture applies.
double SoilState::wettestBelow(int tileX, int tileY) const {
  double best = -1.0;
  for (int ty = tileY + 1; ty <= tileY + 2; ++ty) {
    for (int tx = tileX - 1; tx <= tileX + 1; ++tx) {
      if (tx < 0 || ty < 0 || tx >= tilesWide || ty >= tilesHigh) continue;
      const size_t tile = size_t(ty) * size_t(tilesWide) + size_t(tx);
      if (tile >= soilIndex.size() || soilIndex[tile] < 0) continue;
      best = std::max(best, tile < soilMoisture.size() ? soilMoisture[tile] : 0.0);
    }
  }
  return best;
}

// The pair count goes out ahead of the pairs, so the counting loop and the writing loop must use
// the same test for 0. If they differed, the count would not match the data behind it.
void SoilState::saveMoisture(BlobWriter& out) const {
  uint32_t moistTiles = 0;
  for (double moisture : soilMoisture) moistTiles += moisture == 0.0 ? 0 : 1;
  out.put<uint32_t>(moistTiles);
  for (size_t tile = 0; tile < soilMoisture.size(); ++tile) {
    if (soilMoisture[tile] == 0.0) continue;
    out.put<uint32_t>(uint32_t(tile));
    out.putWater(soilMoisture[tile], tn::SoundStoredAmount(soilMoisture[tile]));
  }
}

// Assigns only the tiles that appear in the pairs. Moisture already held by other tiles stays, so
// the store should be dry beforehand.
bool SoilState::loadMoisture(BlobReader& in) {
  return tn::ReadPairs(in, int64_t(soilMoisture.size()), tn::PairValue::Amount,
                       [&](int32_t tile, double value) { soilMoisture[size_t(tile)] = value; });
}
