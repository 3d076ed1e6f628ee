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
namespace tn::test {
struct StateAccess;
}

// The soil's stores. Private to SoilState: others call its operations and read through its const
// accessors; the passes of this folder reach them through SoilStores.h.
struct SoilFields {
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

class SoilState : private SoilFields {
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
  // Nutrient settled from the water goes into the earth of a map tile (booked by the water core).
  void addEarthNutrient(int32_t tile, double amount) { earthNutrient[size_t(tile)] += amount; }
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
  // Builds the soil view of the tiles as they are and publishes it.
  void publishView();

  // For readers: map tiles per row and per column, moisture, earth nutrient and soil index per map tile,
  // the soil tiles, their contacts and the open-topped ones.
  int32_t tilesPerRow() const { return tilesWide; }
  int32_t tileRows() const { return tilesHigh; }
  const std::vector<double>& moisture() const { return soilMoisture; }
  const std::vector<double>& earth() const { return earthNutrient; }
  const std::vector<int32_t>& index() const { return soilIndex; }
  const std::vector<SoilTile>& tiles() const { return soilTiles; }
  const std::vector<SoilContact>& contacts() const { return soilContacts; }
  const std::vector<int32_t>& openTopped() const { return openToppedTiles; }

 private:
  friend struct SoilStores;
  friend struct tn::test::StateAccess;
};
