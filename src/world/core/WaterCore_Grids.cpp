// Sizing the core's grids and chunks to the map, releasing them, the core's start state and its drains.
#include <algorithm>

#include "util/RelaxedAccess.h"
#include "world/map/Map.h"
#include "world/core/WaterCore.h"

// The size is taken from the map first, since every grid below is built from it. cellKind and
// wetFlags are linked to the map's own arrays instead of allocated, so the map must outlive their
// use here, and freeGrids leaves them out.
void WaterCore::allocate(Map& map) {
  world = &map;
  width = map.cellWidth;
  height = map.cellHeight;
  cellKind.link(map.cellKind.data(), width, height);
  wetFlags.link(map.wetFlags.data(), width, height);

  wetFlagsNext.allocate(width, height);
  cellMass.allocate(width, height);
  cellMassNext.allocate(width, height);
  horizontalFlux.allocate(width, height);
  verticalFlux.allocate(width, height);
  weightAbove.allocate(width, height);
  cellsAbove.allocate(width, height);
  cellsBelow.allocate(width, height);
  compressionBelow.allocate(width, height);
  confinedFlags.allocate(width, height);
  cellHead.allocate(width, height);
  cellConductance.allocate(width, height);
  cellKindSnapshot.allocate(width, height);

  confinedTopRow.assign(size_t(width), 0);
  headPass.allocate(width);

  chunkActivity.allocate(width, height);
  // The plan and the chunk counts of both stores come from chunkActivity, so it has to be
  // allocated before them.
  scheduler.planMarkedPieces(chunkActivity.marking());
  const size_t chunkCount = chunkActivity.state.size();
  const int32_t chunksPerRow = chunkActivity.chunksPerRow;
  dirtStore.resize(chunkCount, chunksPerRow);
  temperatureStore.resize(chunkCount, chunksPerRow, width, height);

}

void WaterCore::freeGrids() {
  wetFlagsNext.release();
  cellMass.release();
  cellMassNext.release();
  horizontalFlux.release();
  verticalFlux.release();
  weightAbove.release();
  cellsAbove.release();
  cellsBelow.release();
  compressionBelow.release();
  confinedFlags.release();
  cellHead.release();
  cellConductance.release();
  cellKindSnapshot.release();
  chunkActivity.release();
  dirtStore.freeAll();
  temperatureStore.freeAll();
}

void WaterCore::clearCellWater() {
  cellMass.fill(0.0f);
  cellMassNext.fill(0.0f);
  horizontalFlux.fill(0.0f);
  wetFlagsNext.fill(0);
  // Without a linked map the loop ends at once, so the water can be cleared before any map is
  // there.
  for (int y = 0; y < height && wetFlags.linked(); ++y) std::fill(wetFlags[y], wetFlags[y] + width, uint8_t(0));
}

void WaterCore::resetAll() {
  clearCellWater();

  chunkActivity.clear();
  // Planned again after the clear, or the scheduler would keep pieces made from the old marks.
  scheduler.planMarkedPieces(chunkActivity.marking());

  tileLists.forgetMapEdit();
  pumpStore.flowAverage = 0.0;

  pumpStore.hoses.clear();

  dirtStore.freeAll();
  temperatureStore.freeAll();
  dirtStore.accounts = DirtAccounts{};
  oxygenStore.levels.clear();
  oxygenStore.demand.clear();

  clockStore.reset();

  waterBooks.reset();
}

// Books the dirt as removed before the stores are freed; the totals must have been taken
// beforehand. With 3 in cells, 1 in air, 2 in hoses and 4 in earth, 4 are booked, or 10 with
// everything set.
void WaterCore::removeDirtOfReset(const DirtTotals& present, bool everything) {
  for (int k = 0; k < DirtLayerCount; ++k) {
    double gone = present.inCells[k] + present.inAir[k];
    if (everything) gone += present.inHoses[k] + present.inEarth[k];
    dirtStore.accounts.removed[k] += gone;
  }
  dirtStore.freeAll();
  temperatureStore.freeAll();
}

// Adds to the caller's sum instead of setting it, and must sum before clearing. The sum is a
// double, so small cell masses are not lost against a large total.
void WaterCore::drainCells(double& water) {
  for (size_t i = 0; i < cellMass.size(); ++i) water += cellMass.data()[i];
  clearCellWater();
  chunkActivity.fallIdle();
}

// The key is y * width + x: at width 10, key 37 is x 7, y 3. The width check prevents a division
// by zero, and only kind 2 is thawed; other solid kinds stay.
void WaterCore::thawCell(int32_t key) {
  if (width <= 0) return;
  const int y = key / width;
  const int x = key % width;
  if (cellInGrid(x, y) && cellKind[y][x] == 2) {
    tn::StoreRelaxed(cellKind[y][x], uint8_t(0));
    // isSolidForFlow reads the snapshot in marked chunks, so without this the thawed cell would
    // stay solid there until the next snapshot.
    if (!cellKindSnapshot.empty()) cellKindSnapshot[y][x] = 0;
  }
}
