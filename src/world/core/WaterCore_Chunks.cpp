// Chunk activity of the tick: wake-ups after map edits, the marked set with its cell-kind snapshot, the
// update after the tick (the records and their rules are tn::ChunkActivity's).
#include <cstring>

#include "world/map/Map.h"
#include "world/core/WaterCore.h"

using namespace tn;

static_assert(ChunkActivity::ChunkSize == WaterCore::ChunkSize, "one chunk size for the core and its chunks");

uint8_t WaterCore::isSolidForFlow(int x, int y) const {
  const bool marked = chunkActivity.marks[size_t(chunkActivity.indexOfCell(x, y))] != 0;
  return marked ? cellKindSnapshot[y][x] : cellKind[y][x];
}

bool WaterCore::wakeEditedChunks() {
  bool allChanged = false;
  tileLists.changedTiles.clear();
  if (world) world->takeChangedTiles(tileLists.changedTiles, allChanged);
  if (allChanged) chunkActivity.wakeSleeping();
  for (const auto& [tx, ty] : tileLists.changedTiles) {
    const int x = 8 * tx;
    const int y = 8 * ty;
    if (cellInGrid(x, y)) chunkActivity.wake(x, y);
  }
  return allChanged;
}

void WaterCore::rebuildChunkActivity() {
  chunkActivity.mark();
  scheduler.planMarkedPieces(chunkActivity.marking());

  scheduler.forEachMarkedRowOnThreads([this](int y, int x0, int x1) {
    std::memcpy(cellKindSnapshot[y] + x0, cellKind[y] + x0, size_t(x1 - x0));
  });
}

void WaterCore::updateChunkActivity() {
  // A chunk's update reads and writes only its own cells and records, so pieces go in parallel.
  scheduler.forMarkedPieces([this](int p) {
    scheduler.forEachChunkOf(scheduler.markedPieces()[size_t(p)], [this](int chunk) {
      chunkActivity.update(chunk, wetFlags, cellMass, horizontalFlux);
    });
  });
}
