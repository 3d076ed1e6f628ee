// The animals of the world: the list, the counters, arrival, the generator and the scene hand-over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "animals/Animal.h"
#include "animals/AnimalScene.h"
#include "animals/birds/FlightPathBuffers.h"
#include "animals/walkers/PathSearchBuffers.h"
#include "util/ScenePublisher.h"
#include "world/core/CellGrid.h"
#include "world/core/XorShift32.h"

class BlobReader;
class BlobWriter;
class PlanktonGrowth;
struct WaterStatistics;
namespace tn::test {
struct StateAccess;
}

// Level of a grazed place (1 = untouched) by chunk or tile key; an absent key reads 1.
using GrazingMap = std::unordered_map<int32_t, double>;

// What the animal lines of the cell info show of an animal's surroundings: the plankton level of a
// cell's chunk and the grazing level of a tile (the mice's or the meadow's).
struct AnimalInfoSurroundings {
  std::function<double(int x, int y)> plankton;
  std::function<double(int tileX, int tileY, bool mice)> grazing;
};

// The animals' stores. AnimalPopulation keeps them private: readers use its const accessors, the passes
// of src/animals reach them through AnimalStores.h, tests through tests/support/StateAccess.h.
struct AnimalFields {
  std::vector<Animal> animals;
  AnimalCounterValues counters;
  uint8_t immigrationOn = 1;
  double arrivalClock = 0.0;
  XorShift32 rng{AnimalPopulationSeed};
  tn::ScenePublisher<AnimalScene> scenes;  // water thread publishes, the refresh thread adopts (slot 12)
  // The refresh thread's den lookup into the scene it adopted; nobody else touches it.
  int64_t denCacheKey = -1;
  uint64_t denCacheFirst = 0;
  uint64_t denCacheEnd = 0;
  int32_t tickCount = 0;

  GrazingMap fishGrazing;    // by chunk
  GrazingMap meadowGrazing;  // by tile
  GrazingMap mouseGrazing;   // by tile
  std::vector<Animal> newborns;  // young of the running tick, appended after the dead are removed
  std::vector<std::pair<int32_t, int32_t>> changedTiles;  // map edits the walkers' terrain must see
  PathSearchBuffers pathSearch;  // the walkers' path search, reused
  tn::FlightPathBuffers flightPaths;  // the birds' path search, reused
};

class AnimalPopulation : private AnimalFields {
 public:
  AnimalPopulation() {
    fishGrazing.max_load_factor(1.0f);
    meadowGrazing.max_load_factor(1.0f);
    mouseGrazing.max_load_factor(1.0f);
  }

  // Placements, arrivals and births stop at this many records.
  static constexpr size_t MaxAnimals = 2000;
  // Bytes one stored animal takes in the water-state blob.
  static constexpr size_t StoredRecordSize = 109;

  // Writes the animals block of the water-state blob for a grid of width x height cells. Cannot fail:
  // a field the reader would refuse is written as the nearest value it takes (a home: none).
  void save(BlobWriter& out, int width, int height) const;
  // Reads the animals block. On a short read, a count that is negative, beyond the bytes left or above
  // MaxAnimals, or a value that is no number the list stays
  // as it was and the result is false; on success the list, the arrival clock and the generator are
  // replaced.
  bool load(BlobReader& in);
  // The generator as a saved state left it.
  void restoreGenerator(uint32_t state) { rng.state = state; }
  // Whether new animals arrive from outside (the console's switch).
  void setImmigration(bool on) { immigrationOn = on ? 1 : 0; }
  // The tick's count for the scene: one more at the end of each animal tick.
  int32_t countTick() { return ++tickCount; }
  // Map edits the walkers' terrain must see (tile column, tile row).
  void noteChangedTiles(const std::vector<std::pair<int32_t, int32_t>>& tiles) {
    changedTiles.insert(changedTiles.end(), tiles.begin(), tiles.end());
  }

  // One draw of the animals' generator in [0, 1).
  double nextRandom() { return rng.uniform(); }
  // The generator's next raw state as the id of a new animal (1 in place of 0).
  uint32_t nextId() {
    const uint32_t id = rng.next();
    return id != 0 ? id : 1;
  }

  // Builds a scene of the live animals and publishes it; `water`, when given, marks the cells of each
  // den's picture that stand under water. Simulation thread, under the simulation lock.
  void buildScene(int bucketSize, int32_t tick, const CellGrid<float>* water = nullptr);
  // The render side: takes the newest published scene and forgets the cached den bucket.
  void adoptPublishedScene();
  // The picture of the first den of the drawn scene that paints a cell, 0 where none (render thread,
  // through the vegetation colour). Uses and updates the cached bucket.
  uint32_t denPixelAt(int cellX, int cellY);
  // The same, with a quarter of the water's blue mixed in where the den's cell stood under half a cell of
  // water or more when the scene was built.
  uint32_t denColourAt(int cellX, int cellY);

  // Empties the list (the world reset): the arrival clock starts again; counters, generator,
  // immigration switch and scenes stay.
  void removeAll();
  // Whether a stored position can belong to a live animal of a grid of that size: inside the rows, and
  // at most 2 cells beyond a side edge, where a leaving bird is removed.
  static bool positionInWorld(double x, double y, int width, int height) {
    return columnInWorld(x, width) && rowInWorld(y, height);
  }
  static bool columnInWorld(double x, int width) { return x >= -2.0 && x < width + 2.0; }
  static bool rowInWorld(double y, int height) { return y >= 0.0 && y < double(height); }
  // A home is a cell of the grid or -1 (none), each coordinate on its own.
  static bool homeInGrid(int32_t home, int size) { return home >= -1 && home < size; }
  // Water held by the animals: body water and carried seeds.
  double totalWater() const;
  void addWater(WaterStatistics& stats) const;
  // Animals by kind and the counters, into the statistics.
  void addCounts(WaterStatistics& stats) const;
  // The world reset: no animals (removeAll) and untouched grazing.
  void reset();
  // The partial reset of everything: the animals' water is added to `water`, then they are gone and
  // the grazing of fish, meadow and mice is untouched again.
  void drain(double& water);
  // The water biology's tenth tick: each chunk the fish grazed regrows as growth says, in the map's
  // order; a chunk back at 1 (untouched) leaves the map.
  void regrowPlankton(PlanktonGrowth& growth);
  // The cell info lines of the animals within 4 cells of cell (x, y).
  void appendInfo(int x, int y, const AnimalInfoSurroundings& around, std::string& out) const;

  // The grazing maps' blob sections, fish (by chunk), meadow and mice (by tile), in that order; levels
  // are clamped to 0..1. A blob older than a map's section leaves that map as it is; a failed read
  // returns false.
  void saveGrazingMaps(BlobWriter& out) const;
  bool loadGrazingMaps(BlobReader& in, int version, int64_t chunkLimit, int64_t tileLimit);

  // Readers: the animals in the population's order, the generator, the animal ticks counted, a
  // statistics counter, the grazing level of a tile key (column + row x
  // tiles per row; the mice's or the meadow's) and the plankton level of a chunk (1 = untouched).
  const std::vector<Animal>& members() const { return animals; }
  const XorShift32& random() const { return rng; }
  int32_t ticksCounted() const { return tickCount; }
  int32_t counter(AnimalCounter c) const { return counters[c]; }
  double grazingAt(int32_t tileKey, bool mice) const { return LevelIn(mice ? mouseGrazing : meadowGrazing, tileKey); }
  double planktonAt(int32_t chunk) const { return LevelIn(fishGrazing, chunk); }
  // The scene the render side adopted last, nullptr before (render thread, which alone changes it).
  const AnimalScene* drawnScene() const { return scenes.drawn(); }

 private:
  friend struct AnimalStores;
  friend struct tn::test::StateAccess;

  static double LevelIn(const GrazingMap& grazing, int32_t key) {
    const auto found = grazing.find(key);
    return found == grazing.end() ? 1.0 : found->second;
  }
  // One grazing map's blob piece: (key, level) pairs.
  void saveGrazing(BlobWriter& out, const GrazingMap& grazing) const;
  static bool loadGrazing(BlobReader& in, int64_t keyLimit, GrazingMap& grazing);
  // The first den of the cell's bucket whose picture paints the cell, with its pixel; nullptr and 0
  // for none.
  const AnimalScene::Den* firstDenAt(int cellX, int cellY, uint32_t& pixel);
};
