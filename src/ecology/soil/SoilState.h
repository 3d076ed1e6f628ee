// The soil: moisture and earth nutrient per map tile, the soil tiles and the open cells touching them,
// the published soil view, totals and blob piece.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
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
  // Sizes the per-tile stores to the map of tilesWide x tilesHigh tiles (all dry, no soil tiles indexed).
  void resize(int tilesWide, int tilesHigh);
  // Moisture and earth nutrient of the world reset.
  void reset();

  // Soil water, into the statistics; nutrient held by the earth, into the dirt totals.
  void addWater(WaterStatistics& stats) const;
  void addDirt(DirtTotals& totals) const;
  // Soil tiles, moist and draining ones, into the statistics.
  void addCounts(WaterStatistics& stats) const;
  // The partial reset of everything: the soil's water is added to `water` and the soil dries.
  void drainMoisture(double& water);
  // The nutrient of the earth is gone (booked by the caller).
  void clearEarthNutrient();
  // The earth's nutrient as the dirt section of the water-state blob keeps it: (tile, nutrient) of every
  // tile whose nutrient is not 0, in tile order; restored from such pairs (tiles checked by the reader).
  void collectEarthNutrient(std::vector<std::pair<int32_t, double>>& out) const;
  void restoreEarthNutrient(const std::vector<std::pair<int32_t, double>>& pairs);
  // The cell info line of the soil of tile (tx, ty), when it is soil.
  void appendInfo(int tx, int ty, std::string& out) const;
  // The largest moisture of the soil tiles below a root on tile (tx, ty): the three tiles of the next
  // two rows down; -1 when none of them is soil.
  double wettestBelow(int tileX, int tileY) const;

  // Blob piece: (tile, moisture) pairs of every tile whose moisture is not 0.
  void saveMoisture(BlobWriter& out) const;
  bool loadMoisture(BlobReader& in);

  // The map tile index (x + y x map width) when the tile lies in the map and holds soil, else -1.
  int32_t soilTileAt(int tileX, int tileY) const {
    if (tileX < 0 || tileY < 0 || tileX >= tilesWide || tileY >= tilesHigh) return -1;
    const int32_t tile = tileY * tilesWide + tileX;
    return soilIndex[size_t(tile)] >= 0 ? tile : -1;
  }
  int32_t tileIndexOf(const SoilTile& tile) const { return tile.tileY * tilesWide + tile.tileX; }

  // What others do to the water of a soil tile (tile: a map tile index that holds soil, see soilTileAt).
  double moistureOf(int32_t tile) const { return soilMoisture[size_t(tile)]; }
  // Water soaks in; returns what the moisture really gained, so the caller books the rest.
  double soakIn(int32_t tile, double water) {
    double& store = soilMoisture[size_t(tile)];
    const double old = store;
    store = old + water;
    return store - old;
  }
  // amount leaves; returns exactly what the moisture lost.
  double takeWater(int32_t tile, double amount) {
    double& store = soilMoisture[size_t(tile)];
    const double before = store;
    store = before - amount;
    return before - store;
  }
  // Up to amount leaves but the moisture keeps `keep`; 0 when it holds keep or less. Returns exactly what
  // the moisture lost.
  double takeWaterAbove(int32_t tile, double amount, double keep) {
    double& store = soilMoisture[size_t(tile)];
    if (!(store > keep)) return 0.0;
    const double old = store;
    store = old - std::min(old - keep, amount);
    return old - store;
  }
  // Roots on tile (tileX, tileY) draw up to wanted from the wettest soil tile of the two rows below (more
  // than 0.001 moist); withNutrient: the earth's nutrient goes along in proportion (the caller books it).
  struct RootDraw {
    double water = 0.0;
    bool withNutrient = false;  // nutrient was taken (the earth held some)
    double nutrient = 0.0;
  };
  RootDraw drawForRoots(int tileX, int tileY, double wanted, bool withNutrient);

  bool fetchView(std::vector<SoilTileView>& list, int& version) { return soilView.fetch(version, list); }

  std::vector<double> soilMoisture;   // per map tile
  std::vector<double> earthNutrient;  // per map tile
  std::vector<double> soilMoistureDelta;
  std::vector<double> soilNutrientDelta;
  std::vector<SoilTile> soilTiles;
  std::vector<int32_t> soilIndex;  // per map tile, -1 no soil
  std::vector<SoilContact> soilContacts;
  std::vector<int32_t> openToppedTiles;  // soil tile list indices with a contact of side 0
  std::vector<SoilTileView> viewScratch;  // the next soil view is built here, the old one comes back
  int32_t tilesWide = 0;
  int32_t tilesHigh = 0;
  VersionedList<SoilTileView> soilView;  // water thread publishes, the main thread fetches (its mutex)
};
