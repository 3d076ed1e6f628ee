// The soil: moisture and earth nutrient per map tile, the soil tiles and the open cells touching them,
// the published soil view, totals and blob piece.
#pragma once

#include <cstdint>
#include <vector>

#include "ecology/soil/SoilRecords.h"
#include "world/core/SimulationViews.h"
#include "world/core/VersionedList.h"
#include "world/dirt/DirtRecords.h"

class BlobReader;
class BlobWriter;
struct WaterStatistics;

class SoilState {
 public:
  // Sizes the per-tile stores to the map (all dry, no soil tiles indexed).
  void resize(size_t tileCount);
  // Moisture and earth nutrient of the world reset.
  void reset();

  // Soil water, into the statistics; nutrient held by the earth, into the dirt totals.
  void addWater(WaterStatistics& stats) const;
  void addDirt(DirtTotals& totals) const;

  // Blob piece: (tile, moisture) pairs of every tile whose moisture is not 0.
  void saveMoisture(BlobWriter& out) const;
  bool loadMoisture(BlobReader& in);

  bool fetchView(std::vector<SoilTileView>& list, int& version) { return soilView.fetch(version, list); }

  std::vector<double> soilMoisture;   // per map tile
  std::vector<double> earthNutrient;  // per map tile
  std::vector<double> soilMoistureDelta;
  std::vector<double> soilNutrientDelta;
  std::vector<SoilTile> soilTiles;
  std::vector<int32_t> soilIndex;  // per map tile, -1 no soil
  std::vector<SoilContact> soilContacts;
  VersionedList<SoilTileView> soilView;
};
