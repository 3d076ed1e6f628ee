// The plants and seeds of the world with their generator and the scene they publish for the painter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ecology/plants/PlantScene.h"
#include "ecology/plants/PlantSeedTiles.h"
#include "ecology/plants/PlantTileIndex.h"
#include "world/state/StoredTiles.h"
#include "util/ScenePublisher.h"
#include "world/core/SimulationViews.h"
#include "world/core/XorShift32.h"

struct PlantAppearance;
struct PlantShapeList;
class BlobReader;
class BlobWriter;
struct WaterStatistics;
namespace tn::test {
struct StateAccess;
}

// Species variant of a seed tile by (tile column, tile row).
using SeedVariantMap = std::map<std::pair<int32_t, int32_t>, int32_t>;

// One plant, seed tile plant, lying seed or piece of dead wood; fresh values as a new plant has them.
struct Plant {
  static constexpr int ShapeCellCount = 36;
  static constexpr int GridColumns = 9;
  static constexpr int GridRows = 13;

  int32_t tileX = 0;
  int32_t tileY = 0;  // stands on soil tile y + 1
  double absorbedWater = 0.0;
  double health = 0.35;
  double dryTime = 0.0;
  double reserve = 0.0;
  uint8_t thirsty = 1;
  double floodedTime = 0.0;
  uint8_t removeMark = 0;
  uint8_t seedTile = 0;  // made for a seed tile of the map
  double seedTimer = 0.0;
  uint32_t genome = 0;  // 0: the position hash stands in
  uint8_t isSeed = 0;   // a lying seed that has not germinated
  double seedWait = 0.0;
  double age = 0.0;
  uint8_t deadWood = 0;
  double wood = 0.0;
  double decay = 0.0;
  double shapeCells[ShapeCellCount] = {};
  uint8_t grid[GridColumns * GridRows] = {};
  uint8_t gridDirty = 1;
  int32_t layer = 0;  // 0 front, 1 back
  double light = 1.0;
  double insects = 1.0;
  double nutrient = 0.0;

  // The genome, or the position hash of the base tile when it is 0.
  uint32_t effectiveGenome() const;
  // Species index 0..8 of the species table, from the genome (or the position hash).
  int species() const;
  // 0 small, 1 medium, 2 large, from the base tile.
  int sizeClass() const;
  // The shape list of the species and size class.
  const PlantShapeList& shape() const;
  // What an animal finds to eat: the remaining dead wood, 0 for a lying seed, else the grown fraction.
  double biomass() const;
  // Grown fraction 0..1.
  double grown() const;
  // Individual lifetime in time units.
  double lifetime() const;
  // 0..1 over the last fifth of the lifetime.
  double senescence() const;
  // Old and healthy enough to flower: not dead wood, not a seed, grown, healthy, not senescent.
  bool canFlower() const;
  // How the plant looks at that time of year and wind (cs cells per tile side).
  void appearance(PlantAppearance& out, int cs, double yearFraction, int32_t yearClock, double wind) const;
};

// A seed in flight or floating.
struct Seed {
  double x = 0.0;  // cells
  double y = 0.0;
  double vx = 0.0;  // cells a tick
  double vy = 0.0;
  double water = 0.0;  // becomes the plant's absorbed water
  uint32_t genome = 0;
  uint8_t floating = 0;
  double age = 0.0;
  double drift = 0.0;  // offset of the horizontal drift target; not saved
};

// What the plant lines of the cell info show of a plant's surroundings.
struct PlantInfoSurroundings {
  double yearFraction = 0.0;
  std::function<double(int column, int row)> rootWater;  // a cell's water, 0 outside the grid
  std::function<double(const Plant&)> earthBelow;  // the wettest soil below the root, -1 without soil
};

// The plants' stores. PlantPopulation keeps them private: readers use its const accessors, the passes of
// this folder reach them through PlantStores.h, tests through tests/support/StateAccess.h.
struct PlantFields {
  static constexpr int CounterCount = 16;

  std::vector<Plant> plants;
  std::vector<Seed> seeds;
  // The plants by tile, rebuilt by the passes that place cells or plants.
  PlantTileIndex tileIndex;
  XorShift32 generator{PlantPopulationSeed};
  // The season and wind the next scene is built with.
  double yearFractionSnapshot = 0.2;
  int32_t yearClockSnapshot = 0;
  double windSnapshot = 0.005;
  // Scene hand-over: the water thread publishes, the refresh thread adopts (slot 12), each under the
  // publisher's mutex.
  tn::ScenePublisher<PlantScene> scenes;
  // Event counters that only grow, in report order: thrown, edge, floated, landed, row, no earth,
  // neighbour, not open, shade, full, lying, sprouted, expired, young drowned, young dried, not thrown.
  int32_t counters[CounterCount] = {};

  // Seed tiles of the map by kind, re-read after map edits, and the species chosen for them.
  std::vector<uint64_t> seedTiles;  // packed (row << 32) | column
  std::vector<uint16_t> seedTileKinds;
  bool seedTilesWaiting = false;  // a seed tile waits for its plant at the plant limit
  SeedVariantMap seedVariants;
  // The water thread queues used-up seed tiles, the main thread takes them (slot 46); under eventMutex.
  std::mutex eventMutex;
  std::vector<SeedTileEvent> eventQueue;
  // The water thread swaps in new minimap marks, the main thread copies them (slot 34); under plantMarksMutex.
  std::mutex plantMarksMutex;
  std::vector<PlantMarkView> plantMarks;
  std::vector<PlantMarkView> spareMarks;  // the next marks are built here, then swapped in
  int32_t gridPassCounter = 0;
  int32_t gridMapEdit = -1;  // the map's edit counter at the last grid pass
  int32_t sceneCounter = 0;  // 0..2: marks every third tick
  std::vector<uint8_t> coveredScratch;  // per tile, for the light pass
  std::vector<std::pair<uint64_t, uint16_t>> sortedSeedTiles;
  tn::SeedTileGenomeCache genomeCache;
};

class PlantPopulation : private PlantFields {
 public:
  // Plant records (plants, lying seeds, dead wood) at most; seeds in the air are bounded alike.
  static constexpr int PlantLimit = 750;

  // Water held by plants (absorbed and reserve) and by seeds.
  double totalWater() const;
  void addWater(WaterStatistics& stats) const;
  // Plants by kind and state, seeds and the event counters, into the statistics.
  void addCounts(WaterStatistics& stats) const;
  // The world reset: no plants, seeds, seed tiles or seed-tile events.
  void reset();
  // The partial reset of everything: the water of plants and seeds is added to `water`, then the
  // plants, seeds, seed tiles and seed-tile events are gone.
  void drain(double& water);
  // The cell info lines of the plant based on or covering tile (tx, ty), in each layer.
  void appendInfo(int tx, int ty, const PlantInfoSurroundings& around, std::string& out) const;
  // Hands the used-up seed tiles to the main thread (slot 46) and the minimap marks (slot 34).
  void takeEvents(std::vector<SeedTileEvent>& list);
  void copyMarks(std::vector<PlantMarkView>& list);

  // The plant section of the water-state blob, newest form; a plant off the map's tiles is written on
  // the nearest one.
  void save(BlobWriter& out, const tn::StoredTiles& tiles) const;
  // Reads the plant section of a blob of that version. A short read, a negative count, a value that
  // is no number or a negative water leaves the population unchanged: false.
  bool load(BlobReader& in, int version);

  // What animals do to plants and seeds (index into records()), each write here so the plants keep their
  // books. A plant or seed eaten whole: its water leaves with the eater, the record is marked for removal.
  struct EatenWater {
    double absorbed = 0.0;
    double reserve = 0.0;
  };
  EatenWater eatWhole(size_t index);
  // A browsing bite: up to bite of the absorbed water (returns exactly what it lost); the health drops by
  // healthLoss, not below 0.
  double biteOff(size_t index, double bite, double healthLoss);
  // Crown insects: `eaten` stomachs of them leave (never below 0), or `grown` of the full crown come back
  // (never above 1).
  void eatInsects(size_t index, double eaten);
  void regrowInsects(size_t index, double grown);
  // A seed a bird carries away from a flowering plant: its water, min(1, absorbed), leaves the plant
  // exactly; its genome is the plant's, or one in twenty times a new one from the plants' generator.
  double takeSeedWater(size_t index);
  uint32_t carriedSeedGenome(size_t index);
  // A carried seed let fall: false, counted as lost, when plants and seeds are at the limit.
  bool dropCarriedSeed(const Seed& seed);

  // What the simulation's adapters ask of the plants:
  // the plants of seed tiles in line with the map (cellKind(x, y): 0 open, 1 solid, 2 ice, -1 outside
  // the grid); plants whose root or ground went give their water to toReservoir;
  void syncSeedTilePlants(const std::function<int(int x, int y)>& cellKind, int tilesWide, int tilesHigh,
                          const std::function<void(double water)>& toReservoir);
  void rebuildTileIndex(int tilesWide, int tilesHigh) { tileIndex.rebuild(plants, tilesWide, tilesHigh); }
  // the seed tiles the map holds now, with their kinds (swapped in: the old lists come back);
  void takeSeedTiles(std::vector<uint64_t>& tiles, std::vector<uint16_t>& kinds) {
    seedTiles.swap(tiles);
    seedTileKinds.swap(kinds);
  }
  // a used-up seed tile for the main thread (under eventMutex);
  void queueSeedTileUsed(int tileX, int tileY);
  // the species the user chose for a seed tile (variant 0: none), and none for any;
  void setSeedVariant(int column, int row, int variant);
  void clearSeedVariants() { seedVariants.clear(); }
  // every plant and seed gone, each one's water to toReservoir in list order;
  void removeAll(const std::function<void(double water)>& toReservoir);
  // a plant a scenario builder made;
  void addPlant(const Plant& plant) { plants.push_back(plant); }
  // whether the map changed since the last grid pass (edit: the map's edit counter);
  bool noteMapEdit(int32_t edit);
  // every third call true: the scene is due;
  bool sceneDue();
  // the season and wind of the next scene, the minimap marks swapped in, the scene built;
  void publishScene(double yearFraction, int32_t yearClock, double wind);
  // the generator as a saved state left it.
  void restoreGenerator(uint32_t state) { generator.state = state; }

  // Simulation thread, every third tick: the scene of the plants and seeds as they look now. The
  // painter's pictures of it live on the painting side (PlantPictures).
  void buildScene(int cellSize);

  // Readers: the plant records (plants, lying seeds, dead wood) in list order, the seeds in flight or
  // floating, the plants by tile, the generator (the state reader keeps its state across a reset), the
  // season the next scene is built with and the event counters in report order.
  const std::vector<Plant>& records() const { return plants; }
  const std::vector<Seed>& seedsInFlight() const { return seeds; }
  const PlantTileIndex& tiles() const { return tileIndex; }
  const XorShift32& random() const { return generator; }
  double sceneYearFraction() const { return yearFractionSnapshot; }
  const int32_t* eventCounts() const { return counters; }
  // The species the user chose for seed tile (column, row), 0 for none.
  int seedVariantAt(int column, int row) const;
  // A seed tile waits for its plant and the plants are below the limit again.
  bool waitingSeedTileFits() const { return seedTilesWaiting && plants.size() < size_t(PlantLimit); }
  // Refresh thread: takes the newest published scene (slot 12) and hands out the one it drew last.
  void adoptScene() { scenes.adopt(); }
  const PlantScene* drawnScene() const { return scenes.drawn(); }

 private:
  friend struct PlantStores;
  friend struct tn::test::StateAccess;
};
