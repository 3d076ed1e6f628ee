// The water core's face: the cell grids, chunks, clocks, reservoir, lock, flow, dirt, quality,
// temperature, pumps and hoses, and their blob sections. Its state lies in world/core/WaterCoreFields.h.
// The composition root (src/simulation) holds it beside the subsystems.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/RunningAverage.h"
#include "world/core/ChunkRuns.h"
#include "world/core/FoundCell.h"
#include "world/core/SimulationRates.h"
#include "world/core/SimulationViews.h"
#include "world/core/VersionedList.h"
#include "world/core/WaterCoreFields.h"
#include "world/dirt/DirtRecords.h"
#include "world/dirt/DirtSection.h"
#include "world/quality/WaterQualityRecords.h"
#include "world/state/BlobStream.h"

class Map;
class BlobReader;
class BlobWriter;
struct WaterStatistics;

namespace tn {
class SimCells;
}
namespace tn::test {
struct StateAccess;
}

class WaterCore : private WaterCoreFields {
  friend struct WaterCoreStores;
  friend class tn::SimCells;  // the cell-access adapter over the grids
  friend struct tn::test::StateAccess;

 public:
  using WaterCoreFields::ChunkSize;
  using WaterCoreFields::WetThreshold;

  WaterCore();
  ~WaterCore();
  WaterCore(const WaterCore&) = delete;
  WaterCore& operator=(const WaterCore&) = delete;

  // ---- readers: the grids, chunks, clocks and tiles, as const references ---------------------------
  int32_t gridWidth() const { return width; }  // cells
  int32_t gridHeight() const { return height; }
  const CellGrid<float>& masses() const { return cellMass; }
  const CellRows<uint8_t>& kinds() const { return cellKind; }  // 0 open, 1 solid, 2 ice
  const CellGrid<uint8_t>& kindSnapshot() const { return cellKindSnapshot; }
  const CellGrid<float>& horizontalFluxes() const { return horizontalFlux; }
  const CellGrid<float>& verticalFluxes() const { return verticalFlux; }
  const CellGrid<float>& weightsAbove() const { return weightAbove; }
  const CellGrid<float>& cellCountsAbove() const { return cellsAbove; }
  const CellGrid<float>& cellCountsBelow() const { return cellsBelow; }
  const CellGrid<float>& compressions() const { return compressionBelow; }
  // The 16 x 16-cell chunks: their grid, states, marks, moves and calm test (world/core/ChunkActivity.h).
  const tn::ChunkActivity& chunks() const { return chunkActivity; }
  // The map's springs, suns and the tiles of the last edit (world/map/SourceTiles.h).
  const tn::SourceTiles& tiles() const { return tileLists; }
  // The clocks (world/core/CoreClocks.h): ticks, total time, year clock and count, the day and year curves.
  const tn::CoreClocks& clocks() const { return clockStore; }
  // The settings of the running tick (see takeTickInputs).
  const TickInputs& tickInputs() const { return currentTickInputs; }
  double timeStepNow() const { return currentTickInputs.timeStep; }
  // The reservoir, the balance's baseline and the rounding books (world/core/WaterBooks.h).
  const tn::WaterBooks& books() const { return waterBooks; }
  double headTimeMs() const { return headTimeAverage.load(); }
  Map* map() const { return world; }  // the map the grid was sized to
  // The doors others call non-const functions on: the lock of the tick and the locked slots, and the
  // tick's scheduler.
  SimulationLock& lock() { return simLock; }
  tn::TickScheduler& tickScheduler() { return scheduler; }
  // The head's time of this tick (ms), into its running average.
  void noteHeadTime(double ms) { tn::FeedRunningAverage(headTimeAverage, ms); }
  // The water the displacement let fall from solid cells, in order, until the weather has taken it.
  const std::vector<tn::FallingWater>& fallenWater() const { return displacement.fallen(); }
  void clearFallenWater() { displacement.clearFallen(); }

  // ---- what the CA slots ask of the water ---------------------------------------------------------
  float mass(int column, int row) const;
  // The temperature view on or off (slot 28); its state and lists: temperatures().viewOn(), fetchView.
  void setTemperatureView(bool on) { temperatureStore.setView(on); }
  std::string temperatureCommand(const std::vector<std::string>& words);
  // The clock setters: year fraction and time of day under the lock, the time step unlocked.
  void setYearFraction(double fraction);
  void setTimeOfDay(double fraction);
  void setTimeStep(double step) { clockStore.setTimeStep(step); }

  // ---- core: construction, resets, reservoir, clocks, tick --------------------------------------
  // Sizes the grids and chunks to that map.
  void allocate(Map& map);
  void freeGrids();
  // The core's start state; called with the lock held.
  void resetAll();
  // The partial reset's parts of the core: the dirt that goes (booked as removed; the dirt and
  // temperature records are freed), and the water of the cells and of the hoses added to `water`
  // before they are emptied (the chunks fall idle).
  void removeDirtOfReset(const DirtTotals& present, bool everything);
  void drainCells(double& water);
  void drainHoses(double& water) { pumpStore.drain(water); }
  // Every chunk's oxygen back at the untouched level.
  void clearOxygen() { oxygenStore.levels.clear(); }
  // A frozen cell (key row x width + column) open again in both cell-kind grids.
  void thawCell(int32_t key);
  // Adds x to the reservoir by the two-sum rule; the exact reservoir is books().reservoirTotal().
  void addToReservoir(double x) { waterBooks.addToReservoir(x); }
  // Copies the settings (time-lapse step, speed level, rates) into tickInputs; the tick's first step
  // under the lock, so a setting that changes meanwhile holds from the next tick on.
  void takeTickInputs();
  // The clock advance of one tick, by the tick's time step.
  void advanceClocks() { clockStore.advance(currentTickInputs.timeStep); }
  bool cellInGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Whether all 64 cells of the tile are open; false for a tile reaching beyond the grid.
  bool tileIsOpen(int tileColumn, int tileRow) const;

  // Steps of the tick that belong to the tick itself.
  void feedSprings();
  void copyActiveRuns();
  void borderPhase();

  // ---- what reading a saved state, the books and the scenarios set -----------------------------------
  // The cells of stored chunk record (chunkX, chunkY), read from `in` as mass and momentum per cell;
  // the chunk is awake. False on a short read or a value no cell can hold (the cells read so far stay).
  bool loadChunkRecord(BlobReader& in, int32_t chunkX, int32_t chunkY);
  // The hoses' parcels of the state's hose section.
  bool loadHoses(BlobReader& in) { return pumpStore.loadHoses(in); }
  // A stored ice cell (key row x width + column): an open cell becomes ice in the cell-kind grid.
  void freezeStoredCell(int32_t key);
  // The clocks of a saved state: the year clock (clamped to a year), the year counter (published at
  // once), the total time, published by publishTotalTime when the whole state is read.
  void restoreYearClock(double clock) { clockStore.restoreYearClock(clock); }
  void restoreYear(int32_t year) { clockStore.restoreYear(year); }
  void restoreTotalTime(double total) { clockStore.restoreTotalTime(total); }
  void publishTotalTime() { clockStore.publishTotalTime(); }
  // The reservoir with its compensation, and the baseline of the water balance.
  void restoreReservoir(double water, double compensation) { waterBooks.restoreReservoir(water, compensation); }
  void restoreBalanceBaseline(double baseline) { waterBooks.restoreBalanceBaseline(baseline); }
  // The balance starts again: the dirt books hold only what is present as added; then the water's
  // baseline is what the stores hold now and no rounding is booked.
  void restartDirtBooks(const DirtTotals& present);
  void restartWaterBooks(double baseline) { waterBooks.restartWaterBooks(baseline); }
  // Nutrient booked as gone from the world (soil that went with a map edit) or taken up by plants.
  void bookNutrientRemoved(double nutrient) { dirtStore.accounts.removed[DirtNutrient] += nutrient; }
  void bookNutrientToPlants(double nutrient) { dirtStore.accounts.plants[DirtNutrient] += nutrient; }
  // The next tick reads the map's tiles again, as after an edit.
  void forgetMapEdit() { tileLists.forgetMapEdit(); }
  // One more tick: the tick counter, and whether it is a tenth tick.
  void countTick() { clockStore.countTick(); }
  // Water a scenario puts into cell (x, y), paid from the reservoir; the cell is wet and its chunk awake.
  void placeWater(int x, int y, float amount);
  // The springs of the map listed anew, their chunks awake (as after placing the tiles by hand).
  void listSprings(const Map& map);

  // ---- flow: chunks, head, flow, cell phase, displacement ---------------------------------------
  // A sleeping chunk of cell (x, y) active again (the passes of world/ wake chunks through their stores).
  void rearmChunk(int x, int y) { chunkActivity.rearm(x, y); }
  // Wakes the chunks of the tiles the map changed (listed in tiles().editedTiles()) or, when it
  // changed them all, every sleeping chunk; true in that case.
  bool wakeEditedChunks();
  void rebuildChunkActivity();
  void updateChunkActivity();
  uint8_t isSolidForFlow(int x, int y) const;
  void computeHead();
  void horizontalPhase();
  void probeInactiveEdges();
  // The cells phase over the marked runs, as a wavefront of column bands (see WaterCore_CellPhase.cpp).
  void cellsPhase();
  // The displacement of the tick (world/flow/displacement): its drops wait in fallenWater.
  void displaceFromSolidCells();

  // ---- dirt -----------------------------------------------------------------------------------
  // The dirt records, their books and the totals per source (world/dirt/DirtStore.h).
  const tn::DirtStore& dirt() const { return dirtStore; }
  // The core's dirt totals: its books, the cells and the hoses.
  void countDirt(DirtTotals& totals) const;
  // The dirt transport of the tick (world/dirt/transport).
  void dirtTransportTick();
  // The dirt overlay the painter reads, rebuilt every tenth border phase (world/dirt/DirtOverlay.h).
  const tn::DirtOverlay& dirtOverlay() const { return overlayStore; }
  // The cell's dirt one cell down when that cell is open and simulated.
  void moveDirtDown(int column, int row);
  // Dirt from a source into an open cell of the grid, booked as added and to its source.
  void addDirtFromSource(int column, int row, int layer, double amount, int source);
  // The map tile below the cell when it is solid and soil (soilIndex: per map tile, -1 no soil), else -1.
  int soilTileBelow(int column, int row, const std::vector<int32_t>& soilIndex) const;
  void removeAllDirt(const DirtTotals& present);
  // A root takes that fraction of the cell's organic matter and nutrient (booked to the plants); returns
  // the nutrient.
  double plantUptake(int column, int row, double fraction) { return dirtStore.plantUptake(column, row, fraction); }
  // The dirt section of the water-state blob: version 24 written, 18..24 read (false: blob incomplete).
  // It also holds the dirt of the drops that are no splash (in their order) and the earth's nutrient
  // ((tile, nutrient) pairs); the reader checks them against the drops and tiles there are and leaves
  // them in `content` for their owners, applying only the core's own parts.
  void saveDirtState(BlobWriter& out, const std::vector<tn::DirtValues>& dropDirt,
                     const std::vector<std::pair<int32_t, double>>& earthNutrient) const;
  bool loadDirtState(BlobReader& in, int version, int32_t dropCount, int32_t tileCount,
                     tn::DirtSectionContent& content);
  // Transport interval: TN_DIRTTICKS read once (default 2, at most 500 so settling never takes more than
  // a cell holds).
  static int32_t dirtTransportInterval();

  // ---- sources, pumps and hoses -------------------------------------------------------------------
  // After a map edit: the tile lists anew (springs, suns, pumps and their hoses' cells; the seed tiles
  // of plants and fungi into the lists given), then the hoses fitted to the pumps; false when the map
  // has not changed since the last read.
  bool readMapTiles(std::vector<uint64_t>& plantSeedTiles, std::vector<uint16_t>& plantSeedTileKinds,
                    std::vector<uint64_t>& fungusSeedTiles);
  // The pumps, their hoses' parcels and the pump view (world/pumps/PumpStore.h).
  const tn::PumpStore& pumps() const { return pumpStore; }
  void fitHosesToPumps();
  void wakeSourceChunks();
  void wakePumpsAndHoses();
  void pumpsAndHoses();

  // ---- water quality and temperature -----------------------------------------------------------------
  // The biology pass of a tenth tick (world/quality/biology), ending with the oxygen pass; the land
  // and the fish are handed in.
  void dirtBiologyTick(const BiologySurroundings& around);
  // The oxygen step alone (the biology pass ends with it).
  void oxygenTick(double days, const std::vector<FishBreath>& fish);
  // Oxygen of the cell's chunk relative to saturation; 1 without an entry.
  double oxygenLevel(int x, int y) const;

  // Water temperature: the records and their view (world/quality/TemperatureStore.h), the fish's cold
  // test, the pass.
  const tn::TemperatureStore& temperatures() const { return temperatureStore; }
  bool isTooColdForFish(int x, int y) const;
  // An open cell with water deep enough for a fish.
  bool isSwimmable(int x, int y) const;
  // The temperature pass of the tick (world/quality/temperature); returns the moving average of its
  // duration in ms.
  double temperatureTick();
  // The records read from the blob section (false: the section is broken).
  bool loadTemperatureState(BlobReader& in);

  // ---- statistics and cell info ---------------------------------------------------------------------
  // The core's part of the statistics: the water of the cells, the reservoir and the hoses; the cells'
  // counts, the pumps, the air temperature, the chunks and the balance's books.
  void addWater(WaterStatistics& stats) const;
  void addCounts(WaterStatistics& stats) const;
  // The cell info lines of the water: the cell (its water, chunk, oxygen and temperature) and the dirt
  // it holds (the pumps on a tile: pumps().appendInfo).
  void appendCellInfo(int x, int y, std::string& out) const;
  void appendDirtInfo(int x, int y, std::string& out) const;

 private:
  friend class tn::BiologyPass;
  friend class tn::CellPhasePass;
  friend class tn::DisplacementPass;
  friend class PlanktonGrowth;

  // ---- the inner steps of the core's own phases (its member files) ------------------------------------
  // Mass, next mass, momentum and both wet flags of every cell to 0.
  void clearCellWater();
  // Cell (x, y) holds `after` instead of `before` (in both grids), the reservoir pays the difference,
  // and the cell is wet when it holds more than a trace. Springs and placed water.
  void fillFromReservoir(int x, int y, float before, float after);
  void emptyBorderCell(int x, int y);
  // One chunk's plankton regrowth (see PlanktonGrowth::next); eaten nutrient is added to eaten.
  std::optional<double> regrowChunkPlankton(int32_t key, double level, double regrowth, double& eaten);
};
