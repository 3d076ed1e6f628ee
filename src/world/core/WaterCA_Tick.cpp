// One simulation tick: the lock, the seven timed phases in their fixed order, springs, copy and border.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "world/core/WaterCA.h"
#include "platform/FloatingPointGuard.h"

namespace {

// Runs one tick of the water simulation under the tick lock and keeps running averages of how long
// its phases take. The step order is fixed: springs write the current grid directly, later passes
// work towards the next grid, and the copy brings that into the current one before the border
// cells are emptied. Springs draw from the reservoir and the border pays back into it, so water
// circulates between the two. The averages are relaxed atomics, which lets phaseTimes read them
// without the lock.
const char* const PhaseNames[PhaseTimes::PhaseCount] = {
    "ground+displace", "sources+heat+rain", "horizontal", "cells", "copy", "border", "dirt+temp",
};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Ms(int64_t ns) { return double(ns) / 1000000.0; }

// Running average: the first value is taken as it is, then 0.98 old + 0.02 new.
void Feed(std::atomic<double>& average, double value) {
  // The load and the store are separate steps, so each average needs a single writer. Zero doubles
  // as the mark for no value yet. With old 2.0 and value 4.0 the result is 2.04.
  const double old = average.load(std::memory_order_relaxed);
  average.store(old == 0.0 ? value : 0.98 * old + 0.02 * value, std::memory_order_relaxed);
}

}  // namespace

void WaterCA::step() {
  FloatingPointGuard flushDenormals;
  TickLockGuard lock(simLock);

  // Taken after the lock is held, so waiting for it does not count in the tick time, though it
  // does lengthen the interval between ticks.
  const int64_t start = NowNs();
  if (lastTickStart != 0) Feed(intervalAverage, Ms(start - lastTickStart));
  lastTickStart = start;

  // Phase 1: ground and displacement.
  syncMapTiles();
  advanceClocks();
  if (testPassHook) testPassHook();
  weather.cloudLayer.drift([this](int count, const std::function<void(int)>& task) { scheduler.forTasks(count, task); });
  cloudPrecipitation();
  ++tickCounter;
  // Set once per tick, so wakeSoilContacts here and soilExchange in phase 2 run in the same tick.
  tenthTick = (tickCounter % 10 == 0) ? 1 : 0;
  if (tenthTick) wakeSoilContacts();
  snowTick();
  iceTick();
  wakeSourceChunks();
  wakePumpsAndHoses();
  wakeChangedTiles();
  wakeSunTileChunks();
  wakeRootChunks();
  wakeDrinkingCells();
  rebuildChunkActivity();
  displaceFromSolidCells();
  const int64_t t1 = NowNs();
  Feed(phaseAverage[PhaseGroundDisplace], Ms(t1 - start));

  // Phase 2: sources, heat and rain, and everything that lives.
  feedSprings();
  pumpsAndHoses();
  sunEvaporation();
  publishSoilView();
  if (tenthTick) soilExchange();
  plantTick();
  removeMarkedPlants();
  spawnFungi();
  fungusTick();
  sporeTick();
  releaseSeeds();
  seedTick();
  animalTick();
  plantScenePass();
  landDrops();
  applySnowMelt();
  applyFreezing();
  const int64_t t2 = NowNs();
  Feed(phaseAverage[PhaseSourcesHeatRain], Ms(t2 - t1));

  // Phase 3: head and horizontal flow.
  const int64_t h0 = NowNs();
  computeHead();
  // The head's time is kept on its own and is also part of the horizontal phase, which is measured
  // from t2.
  Feed(headTimeAverage, Ms(NowNs() - h0));
  horizontalPhase();
  probeInactiveEdges();
  const int64_t t3 = NowNs();
  Feed(phaseAverage[PhaseHorizontal], Ms(t3 - t2));

  // Phase 4: the cells of the active runs, row by row.
  cellsPhase();
  const int64_t t4 = NowNs();
  Feed(phaseAverage[PhaseCells], Ms(t4 - t3));

  // Phase 5: dirt and temperature.
  dirtTransportTick();
  plantLitter();
  soilErosion();
  dirtBiologyTick();
  temperatureTick();
  const int64_t t5 = NowNs();
  Feed(phaseAverage[PhaseDirtTemp], Ms(t5 - t4));

  // Phase 6: the next state becomes the current one.
  copyActiveRuns();
  detachHangingWater();
  updateChunkActivity();
  const int64_t t6 = NowNs();
  Feed(phaseAverage[PhaseCopy], Ms(t6 - t5));

  // Phase 7: the border and the books.
  borderPhase();
  const int64_t t7 = NowNs();
  Feed(phaseAverage[PhaseBorder], Ms(t7 - t6));
  Feed(tickAverage, Ms(t7 - start));
}

void WaterCA::syncMapTiles() {
  // Everything below depends on the tile lists just read, so it is skipped when the read reports
  // no change.
  if (!readMapTiles(plants.seedTiles, plants.seedTileKinds, fungi.seedTiles)) return;
  syncSeedTilePlants();
  syncFungusSeedTiles();
  fitHosesToPumps();
  rebuildSoil();
}

void WaterCA::wakeChangedTiles() {
  // The tiles are appended for the animals only when wakeEditedChunks returns false; entries
  // already waiting there stay.
  if (!wakeEditedChunks()) animals.changedTiles.insert(animals.changedTiles.end(), changedTiles.begin(), changedTiles.end());
}

void WaterCA::feedSprings() {
  sourceLevels.resize(sourceTiles.size() * 2);
  // Each source tile has two nozzles, in columns 3 and 4 of its bottom cell row. The low 32 bits
  // hold the tile column, the high 32 the row: tile (2, 5) gives cells (19, 47) and (20, 47).
  auto nozzle = [this](size_t i, int& x, int& y) {
    const uint64_t packed = sourceTiles[i / 2];
    x = int(uint32_t(packed)) * 8 + 3 + int(i % 2);
    y = int(uint32_t(packed >> 32)) * 8 + 7;
    return cellInGrid(x, y);
  };
  for (size_t i = 0; i < sourceLevels.size(); ++i) {
    int x = 0, y = 0;
    // The level before feeding is kept so that the last loop can tell how much water each nozzle
    // gained.
    sourceLevels[i] = nozzle(i, x, y) ? cellMass[y][x] : 0.0f;
  }

  const float rate = g_sourceRate;
  if (reservoirTotal() > 0.0 && rate > 0.0f) {
    for (size_t i = 0; i < sourceLevels.size(); ++i) {
      int x = 0, y = 0;
      if (!nozzle(i, x, y)) continue;
      const float m = cellMass[y][x];
      if (cellKindSnapshot[y][x] != 0 || m >= 1.0f) continue;
      const double available = reservoirTotal();
      if (available <= 0.0) break;
      // A cell is never filled past 1. At rate 0.1, a mass of 0.5 becomes 0.6, while 0.95 is set
      // to exactly 1 and needs only 0.05.
      const bool fullRate = 1.0f - m > rate;
      float next = fullRate ? m + rate : 1.0f;
      const double amount = fullRate ? double(rate) : double(1.0f - m);
      if (amount > available) next = m + float(available);
      cellMass[y][x] = next;
      // Both grids get the value, because copyActiveRuns touches marked runs only and would leave
      // the two different elsewhere.
      cellMassNext[y][x] = next;
      // The reservoir pays the difference of the stored floats, not the nominal amount, so
      // rounding in the float sum neither creates nor loses water.
      addToReservoir(-(double(next) - double(m)));
      if (next > WetThreshold) {
        wetFlags[y][x] = 1;
        wetFlagsNext[y][x] = 1;
      }
    }
  }

  for (size_t i = 0; i < sourceLevels.size(); ++i) {
    int x = 0, y = 0;
    if (!nozzle(i, x, y)) continue;
    const float before = sourceLevels[i];
    const float now = cellMass[y][x];
    if (now > before) mixTemperature(x, y, before, double(now) - double(before), 8.0);
  }
}

void WaterCA::copyActiveRuns() {
  // Rows copy their own cells: any order gives the same grids.
  scheduler.forEachMarkedRowOnThreads([this](int y, int x0, int x1) {
    const size_t count = size_t(x1 - x0);
    std::memcpy(cellMass[y] + x0, cellMassNext[y] + x0, count * sizeof(float));
    std::memcpy(wetFlags[y] + x0, wetFlagsNext[y] + x0, count);
  });
}

void WaterCA::emptyBorderCell(int x, int y) {
  // The dirt has to leave first, while the cell still holds its water; the mass is then credited
  // before it is cleared.
  if (dirtChunks[size_t(chunkIndexOfCell(x, y))] != nullptr) flushDirtAtBorder(x, y);
  addToReservoir(cellMass[y][x]);
  cellMass[y][x] = 0.0f;
  cellMassNext[y][x] = 0.0f;
}

void WaterCA::borderPhase() {
  if (chunksPerRow > 0 && chunkRows > 0) {
    const int lastChunkRow = chunkRows - 1;
    const int lastChunkColumn = chunksPerRow - 1;
    for (int cx = 0; cx < chunksPerRow; ++cx) {
      const int xEnd = std::min(ChunkSize * cx + ChunkSize, width);
      if (chunkActive[size_t(cx)]) {
        for (int x = ChunkSize * cx; x < xEnd; ++x) emptyBorderCell(x, 0);
      }
      if (chunkActive[size_t(lastChunkRow) * size_t(chunksPerRow) + size_t(cx)]) {
        for (int x = ChunkSize * cx; x < xEnd; ++x) emptyBorderCell(x, height - 1);
      }
    }
    for (int cy = 0; cy < chunkRows; ++cy) {
      // Rows 0 and height - 1 are left out here because the loop above has already emptied them,
      // corners included.
      const int yBegin = std::max(1, ChunkSize * cy);
      const int yEnd = std::min(ChunkSize * cy + ChunkSize, height - 1);
      const size_t rowStart = size_t(cy) * size_t(chunksPerRow);
      if (chunkActive[rowStart]) {
        for (int y = yBegin; y < yEnd; ++y) emptyBorderCell(0, y);
      }
      if (chunkActive[rowStart + size_t(lastChunkColumn)]) {
        for (int y = yBegin; y < yEnd; ++y) emptyBorderCell(width - 1, y);
      }
    }
  }

  // Rounding gathered during the tick enters the reservoir and the books once, then restarts at
  // zero so the next tick cannot book it again.
  addToReservoir(pendingRounding);
  bookedRounding += pendingRounding;
  pendingRounding = 0.0;

  ++overlayTickCounter;
  if (overlayTickCounter % 10 == 0) buildDirtOverlay();
}

// Each value is loaded separately, so a reader running beside the tick may get a mix of two ticks.
bool WaterCA::phaseTimes(PhaseTimes& out) {
  out.interval = intervalAverage.load(std::memory_order_relaxed);
  out.tick = tickAverage.load(std::memory_order_relaxed);
  for (int i = 0; i < PhaseTimes::PhaseCount; ++i) {
    out.names[i] = PhaseNames[i];
    out.times[i] = phaseAverage[i].load(std::memory_order_relaxed);
  }
  return true;
}
