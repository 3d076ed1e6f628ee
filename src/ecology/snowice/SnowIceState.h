// Snow and ice: the snow piles and the frozen cells, their published snow list, totals and blob pieces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ecology/weather/WeatherRecords.h"
#include "world/core/SimulationViews.h"
#include "world/core/VersionedList.h"

class BlobReader;
class BlobWriter;
struct WaterStatistics;
namespace tn::test {
struct StateAccess;
}

// One slide of snow from a pile onto a neighbour cell's pile, or over an edge (target -1) as flakes.
struct SnowMove {
  int32_t source = 0;
  int32_t target = -1;
  double amount = 0.0;
  int32_t column = 0;
  int32_t row = 0;
};

class SnowIceState {
 public:
  // Empties the snow cover (the snow list is republished) and the ice cover's requests. Frozen cells
  // go back to open through thaw(x, y) before the ice list is emptied.
  void resetSnow();
  void resetIce(const std::function<void(int32_t key)>& thaw);

  // A snowflake lies down on the pile of cell key (made when absent).
  void settleFlake(int32_t key, double water);

  // What a drinker took from a pile: exactly what the pile lost; when the pile is gone, the last trace
  // (1e-9 or less) it left, which the caller hands to the reservoir.
  struct PileTake {
    double taken = 0.0;
    bool emptied = false;
    double trace = 0.0;
  };
  // Up to amount from the pile of cell key (nothing without a pile); the snow list is republished.
  PileTake takeWaterFromPile(int32_t key, double amount);
  bool hasPile(int32_t key) const { return snowCover.piles.count(key) != 0; }
  // The water of the pile of cell key, 0 without one.
  double pileWater(int32_t key) const {
    const auto pile = snowCover.piles.find(key);
    return pile == snowCover.piles.end() ? 0.0 : pile->second;
  }

  // Water of the snow piles and of the ice, into the statistics, and their cells.
  void addWater(WaterStatistics& stats) const;
  void addCounts(WaterStatistics& stats) const;
  // The partial reset of the water: the water of the snow piles, then of the ice, is added to `water`;
  // frozen cells thaw (thaw(key)) and both covers are emptied.
  void drain(double& water, const std::function<void(int32_t key)>& thaw);

  // Cell info lines of the cell (x, y) of a grid gridWidth cells wide: "Zelle: Eis" when the cell is
  // frozen and holds ice (false when it holds none), and the first pile of the cell's column whose
  // drawn height covers the cell or lies right above it.
  bool appendIceInfo(int x, int y, int gridWidth, std::string& out) const;
  void appendSnowInfo(int x, int y, int gridWidth, std::string& out) const;

  // Blob pieces: (cell key, water) pairs of the snow piles and of the ice. Keys lie in 0..cells - 1;
  // freeze(key) is called for every stored ice cell so the grid marks it frozen.
  void saveSnow(BlobWriter& out) const;
  bool loadSnow(BlobReader& in, int64_t cells);
  void saveIce(BlobWriter& out) const;
  bool loadIce(BlobReader& in, int64_t cells, const std::function<void(int32_t key)>& freeze);

  bool fetchSnow(std::vector<SnowPileView>& list, int& version) { return snowView.fetch(version, list); }

  // The piles and the ice as they are, for readers.
  const SnowCover& snow() const { return snowCover; }
  const IceCover& ice() const { return iceCover; }
  // A tick starts with no melt requests of the snow, and no freeze, melt, rise or sink requests of the ice.
  void clearSnowRequests() { snowCover.meltRequests.clear(); }
  void clearIceRequests();
  // Rebuilds the column index of the piles (SnowPileAt) for a grid of width x height cells.
  void indexSnowColumns(int width, int height);

 private:
  friend struct SnowIceStores;  // the passes of this folder (SnowPass.h, IcePass.h)
  friend struct tn::test::StateAccess;

  SnowCover snowCover;
  VersionedList<SnowPileView> snowView;  // water thread publishes, the refresh thread fetches (its mutex)
  IceCover iceCover;
  std::vector<int32_t> fallingScratch;  // ice cells above a dry void, lowest first
  std::vector<SnowMove> snowMoves;       // the slides of one tenth tick
  std::vector<SnowPileView> snowViewScratch;  // the next pile list is built here
};

// The snow and ice passes' way to the state's stores; only this folder includes SnowIceStores.h.
struct SnowIceStores;
