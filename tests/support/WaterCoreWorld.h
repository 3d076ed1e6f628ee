// A small map with a water core alone sized to it, no simulation: the base of the tests of the core's
// passes and phases that need no subsystem.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/FloatingPointGuard.h"
#include "world/core/WaterCore.h"
#include "world/flow/FallingWater.h"
#include "world/map/Map.h"
#include "world/pumps/HoseParcelSection.h"
#include "world/state/BlobStream.h"
#include "world/state/StoredTiles.h"
#include "StateAccess.h"

namespace tn::test {

struct WaterCoreWorld {
  // tilesWide x tilesHigh tiles (8 x 8 cells a tile); `installShapes`, when given, sets the tile shapes
  // before the core is sized to the map.
  WaterCoreWorld(int tilesWide, int tilesHigh, void (*installShapes)(Map&) = nullptr) {
    map->resize(tilesWide, tilesHigh);
    if (installShapes) installShapes(*map);
    waterCore->allocate(*map);
    waterCore->resetAll();
  }

  WaterCore& core() const { return *waterCore; }

  // One tick of the core's own phases in the tick's order, as Simulation::step runs them in a world
  // without weather, soil and life: no rain, no evaporation, no hanging drops; the water the
  // displacement lets fall is kept in `fallen` (the weather's part), the biology of a tenth tick runs
  // without soil, plankton and fish.
  void tick() {
    FloatingPointGuard flushDenormals;
    WaterCore& c = *waterCore;
    TickLockGuard lock(c.lock());
    c.takeTickInputs();
    syncMapTiles();
    c.advanceClocks();
    if (afterClocks) afterClocks();
    c.countTick();
    c.wakeSourceChunks();
    c.wakePumpsAndHoses();
    c.wakeEditedChunks();
    c.rebuildChunkActivity();
    c.displaceFromSolidCells();
    fallen.insert(fallen.end(), c.fallenWater().begin(), c.fallenWater().end());
    c.clearFallenWater();
    c.feedSprings();
    c.pumpsAndHoses();
    c.computeHead();
    c.horizontalPhase();
    c.probeInactiveEdges();
    c.cellsPhase();
    c.dirtTransportTick();
    if (c.clocks().isTenthTick()) biology();
    c.temperatureTick();
    c.copyActiveRuns();
    c.updateChunkActivity();
    c.borderPhase();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // After a map edit: the core's tile lists anew and the hoses fitted to the pumps (the seed tiles,
  // which go to plants and fungi in a whole simulation, stay here); false without an edit.
  bool syncMapTiles() {
    if (!waterCore->readMapTiles(plantSeedTiles, plantSeedTileKinds, fungusSeedTiles)) return false;
    waterCore->fitHosesToPumps();
    return true;
  }
  // The biology pass of a tenth tick in a world without soil, plankton and fish.
  void biology() { waterCore->dirtBiologyTick(BiologySurroundings{noSoil, nullptr, nullptr, noFish}); }
  // The water of this world: the cells, the reservoir, the hoses and what fell.
  double waterTotal() const {
    double total = waterCore->books().reservoirTotal() + waterCore->pumps().hoseWater();
    for (int y = 0; y < waterCore->gridHeight(); ++y)
      for (int x = 0; x < waterCore->gridWidth(); ++x) total += waterCore->masses()[y][x];
    for (const FallingWater& drop : fallen) total += drop.water;
    return total;
  }

  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<WaterCore> waterCore = std::make_unique<WaterCore>();
  std::vector<FallingWater> fallen;  // what the displacement let fall, in order
  std::function<void()> afterClocks;  // a test's change of the cells after the clocks' advance

 private:
  std::vector<uint64_t> plantSeedTiles, fungusSeedTiles;
  std::vector<uint16_t> plantSeedTileKinds;
  std::vector<int32_t> noSoil;
  std::vector<FishBreath> noFish;
};

// FNV-1a over the core's whole state: every cell's water, flux and wet flag, the chunks, the
// reservoir and rounding books, the clocks, and the dirt, temperature and hose sections of its blob.
inline uint64_t CoreStateHash(const WaterCore& core) {
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  const auto& f = CoreOf(core);
  for (int y = 0; y < core.gridHeight(); ++y) {
    for (int x = 0; x < core.gridWidth(); ++x) {
      out.put(f.cellMass[y][x]);
      out.put(f.cellMassNext[y][x]);
      out.put(f.horizontalFlux[y][x]);
      out.put(f.wetFlags[y][x]);
    }
  }
  for (size_t c = 0; c < f.chunkActivity.state.size(); ++c) {
    out.put(f.chunkActivity.state[c]);
    out.put(f.chunkActivity.calmTicks[c]);
  }
  for (const double value : {f.waterBooks.reservoir, f.waterBooks.reservoirCompensation, f.waterBooks.pendingRounding,
                             f.waterBooks.bookedRounding,
                             f.clockStore.yearClock, f.clockStore.totalTimeUnits})
    out.put(value);
  core.saveDirtState(out, {}, {});
  core.temperatures().save(out);
  WriteHoseSection(core.pumps().hoses, out, StoredTiles{core.gridWidth() / 8, core.gridHeight() / 8});
  uint64_t hash = 1469598103934665603ull;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// The tick and the state hash of either kind of world, for the helpers that serve both.
inline void TickOnce(WaterCoreWorld& world) { world.tick(); }
inline uint64_t WorldStateHash(const WaterCoreWorld& world) { return CoreStateHash(world.core()); }
// The dirt the world holds: the core's books, cells and hoses.
inline DirtTotals DirtTotalsOf(const WaterCoreWorld& world) {
  DirtTotals totals;
  world.core().countDirt(totals);
  return totals;
}

}  // namespace tn::test
