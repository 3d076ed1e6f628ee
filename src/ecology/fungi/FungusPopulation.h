// The fungi and spores of the world with their seed tiles, generator and scene hand-over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ecology/fungi/FungusScene.h"
#include "util/ScenePublisher.h"
#include "world/core/XorShift32.h"
#include "world/state/StoredTiles.h"

class BlobReader;
class BlobWriter;
struct WaterStatistics;
namespace tn::test {
struct StateAccess;
}

enum FungusKind : int32_t { FungusFlyAgaric = 0, FungusPorcini = 1, FungusCaps = 2, FungusTree = 3 };

struct Fungus {
  int32_t tileX = 0;  // a ground fungus stands on soil tile y + 1, a tree fungus on its dead wood's tile
  int32_t tileY = 0;
  int32_t kind = 0;  // FungusKind
  int32_t seed = 1;  // the fungus's own hash seed
  double size = 0.0;  // 0..1, also the water it holds
  double age = 0.0;
  double dryTime = 0.0;
  double floodedTime = 0.0;
  double sporeTimer = 0.0;
  uint8_t seedTile = 0;  // made for a fungus seed tile of the map
  uint8_t waiting = 0;   // a seed-tile fungus waiting for moist soil
  uint8_t dead = 0;      // removed at the end of the fungus tick
};

// Spores are not saved.
struct Spore {
  double x = 0.0;  // cells
  double y = 0.0;
  double vx = 0.0;  // cells a tick, rising spores have vy < 0
  double vy = 0.0;
  double age = 0.0;
  int32_t kind = 0;
};

// A fungus lives (0.7 + 0.6 u) x 4 days, u a hash of its seed; it wilts after 0.85 of that.
double FungusLifetime(int32_t seed);

// The fungi's stores. FungusPopulation keeps them private: readers use its const accessors, the passes
// of this folder reach them through FungusStores.h, tests through tests/support/StateAccess.h.
struct FungusFields {
  std::vector<Fungus> fungi;
  std::vector<Spore> spores;
  std::vector<uint64_t> seedTiles;  // fungus seed tiles, packed (row << 32) | column
  std::vector<int32_t> candidateTiles;  // free soil tiles a fungus may spawn on
  XorShift32 generator{FungusPopulationSeed};
  // The refresh thread's tile lookup into the scene it adopted; nobody else touches it.
  int64_t sceneKey = -1;
  size_t sceneFirst = 0;
  size_t sceneEnd = 0;
  tn::ScenePublisher<FungusScene> scenes;  // water thread publishes, the refresh thread adopts (slot 12)
};

class FungusPopulation : private FungusFields {
 public:
  static constexpr int FungusLimit = 200;
  static constexpr int SporeLimit = 200;

  // Water held by the fungi (their size).
  double totalWater() const;
  void addWater(WaterStatistics& stats) const;
  // Fungi, tree fungi and spores, into the statistics.
  void addCounts(WaterStatistics& stats) const;
  // The world reset: no fungi, spores or fungus seed tiles.
  void reset();
  // The partial reset of everything: the fungi's water is added to `water`, then fungi and spores are gone.
  void drain(double& water);
  // The cell info lines of the fungi on tile (tx, ty).
  void appendInfo(int tx, int ty, std::string& out) const;

  // The fungus section of the water-state blob; a fungus off the map's tiles is written on the nearest one.
  void save(BlobWriter& out, const tn::StoredTiles& tiles) const;
  // Reads the fungus section. A short read, a negative count or one above the limit, a value that is no number or a negative
  // size leaves the population unchanged: false. On success the spores are gone.
  bool load(BlobReader& in);
  // The generator as a saved state left it.
  void restoreGenerator(uint32_t state) { generator.state = state; }
  // The fungus seed tiles the map holds now (swapped in: the old list comes back).
  void takeSeedTiles(std::vector<uint64_t>& tiles) { seedTiles.swap(tiles); }

  // The scene: built every third tick by the simulation, published, adopted by the refresh thread,
  // which alone uses the lookup cache (the entry range of one tile key).
  void buildScene(int cellSize);
  void adoptScene();
  // The range of the current scene's entries for the tile of the cell: false when there is none.
  bool entryRange(int32_t column, int32_t row, size_t& first, size_t& end);
  // The fungus colour of a cell of the current scene, 0 for none.
  uint32_t pixelAtCell(int32_t column, int32_t row);
  // The four quarter colours of a cell (top left, top right, bottom left, bottom right) that fungi and
  // spores paint, zero elsewhere; returns how many are painted, -1 when the cell's tile has no entries.
  int quartersAtCell(int32_t column, int32_t row, uint32_t out[4]);

  // Readers: the fungi in the population's order, the generator's state for the state reader's check.
  const std::vector<Fungus>& members() const { return fungi; }
  const XorShift32& random() const { return generator; }
  // Live tree fungi on the dead wood of tile (tx, ty).
  int treeFungiAt(int tx, int ty) const;

 private:
  friend struct FungusStores;
  friend struct tn::test::StateAccess;
};
