// The core's own steps of the tick: the springs fed from the reservoir, the copy of the next state, and
// the border that gives the water leaving the grid back to the reservoir.
#include <algorithm>

#include "util/RelaxedAccess.h"
#include "world/core/WaterCore.h"

// Works in three passes over the nozzles: note the levels, fill from the reservoir, then mix the
// temperature of what was added.
void WaterCore::feedSprings() {
  const std::vector<uint64_t>& sourceTiles = tileLists.sourceTiles;
  std::vector<float>& sourceLevels = tileLists.sourceLevels;
  sourceLevels.resize(sourceTiles.size() * 2);
  // Each source tile has two nozzle cells side by side in its bottom row, so i / 2 picks the tile
  // and i % 2 the cell: tile (2, 1) gives (19, 15) and (20, 15). The result is false outside the
  // grid.
  auto nozzle = [this, &sourceTiles](size_t i, int& x, int& y) {
    const uint64_t packed = sourceTiles[i / 2];
    x = int(uint32_t(packed)) * 8 + 3 + int(i % 2);
    y = int(uint32_t(packed >> 32)) * 8 + 7;
    return cellInGrid(x, y);
  };
  for (size_t i = 0; i < sourceLevels.size(); ++i) {
    int x = 0, y = 0;
    sourceLevels[i] = nozzle(i, x, y) ? cellMass[y][x] : 0.0f;
  }

  const float rate = currentTickInputs.sourceRate;
  if (waterBooks.reservoirTotal() > 0.0 && rate > 0.0f) {
    for (size_t i = 0; i < sourceLevels.size(); ++i) {
      int x = 0, y = 0;
      if (!nozzle(i, x, y)) continue;
      const float m = cellMass[y][x];
      if (cellKindSnapshot[y][x] != 0 || m >= 1.0f) continue;
      // Read again for each nozzle because every fill draws on the reservoir; when it runs out,
      // the nozzles later in the list get nothing.
      const double available = waterBooks.reservoirTotal();
      if (available <= 0.0) break;
      // A nozzle is filled to 1 at most. At rate 0.25, a mass of 0.5 rises to 0.75 and one of 0.9
      // to 1.0; with only 0.04 left in the reservoir the latter stops at 0.94.
      const bool fullRate = 1.0f - m > rate;
      float next = fullRate ? m + rate : 1.0f;
      const double amount = fullRate ? double(rate) : double(1.0f - m);
      if (amount > available) next = m + float(available);
      fillFromReservoir(x, y, m, next);
    }
  }

  // The noted level tells how much came in, so nozzles that were full, solid or left without water
  // are not mixed.
  for (size_t i = 0; i < sourceLevels.size(); ++i) {
    int x = 0, y = 0;
    if (!nozzle(i, x, y)) continue;
    const float before = sourceLevels[i];
    const float now = cellMass[y][x];
    if (now > before) temperatureStore.mix(x, y, before, double(now) - double(before), 8.0);
  }
}

// Chunks that are not marked keep their current state. Whoever writes water outside the passes
// therefore sets both grids, as fillFromReservoir and emptyBorderCell do, or this copy would undo
// it.
void WaterCore::copyActiveRuns() {
  // Rows copy their own cells: any order gives the same grids.
  scheduler.forEachMarkedRowOnThreads([this](int y, int x0, int x1) {
    const size_t count = size_t(x1 - x0);
    tn::CopyRelaxed(cellMass[y] + x0, cellMassNext[y] + x0, count);
    tn::CopyRelaxed(wetFlags[y] + x0, wetFlagsNext[y] + x0, count);
  });
}

// The mass is credited to the reservoir before it is zeroed, so no water is lost. The chunk test
// spares cells without a dirt chunk the flush.
void WaterCore::emptyBorderCell(int x, int y) {
  if (dirtStore.chunks[size_t(chunkActivity.indexOfCell(x, y))] != nullptr) dirtStore.flush(x, y);
  addToReservoir(cellMass[y][x]);
  tn::StoreRelaxed(cellMass[y][x], 0.0f);
  cellMassNext[y][x] = 0.0f;
}

// Empties the outermost cells of marked chunks only. The top and bottom rows take the corners.
void WaterCore::borderPhase() {
  if (chunkActivity.chunksPerRow > 0 && chunkActivity.chunkRows > 0) {
    const int lastChunkRow = chunkActivity.chunkRows - 1;
    const int lastChunkColumn = chunkActivity.chunksPerRow - 1;
    for (int cx = 0; cx < chunkActivity.chunksPerRow; ++cx) {
      // The last chunk may reach past the grid, so its end is cut to the width.
      const int xEnd = std::min(ChunkSize * cx + ChunkSize, width);
      if (chunkActivity.marks[size_t(cx)]) {
        for (int x = ChunkSize * cx; x < xEnd; ++x) emptyBorderCell(x, 0);
      }
      if (chunkActivity.marks[size_t(lastChunkRow) * size_t(chunkActivity.chunksPerRow) + size_t(cx)]) {
        for (int x = ChunkSize * cx; x < xEnd; ++x) emptyBorderCell(x, height - 1);
      }
    }
    for (int cy = 0; cy < chunkActivity.chunkRows; ++cy) {
      // The side columns leave out the first and last row, already emptied above: at height 100
      // they run from y 1 to 98.
      const int yBegin = std::max(1, ChunkSize * cy);
      const int yEnd = std::min(ChunkSize * cy + ChunkSize, height - 1);
      const size_t rowStart = size_t(cy) * size_t(chunkActivity.chunksPerRow);
      if (chunkActivity.marks[rowStart]) {
        for (int y = yBegin; y < yEnd; ++y) emptyBorderCell(0, y);
      }
      if (chunkActivity.marks[rowStart + size_t(lastChunkColumn)]) {
        for (int y = yBegin; y < yEnd; ++y) emptyBorderCell(width - 1, y);
      }
    }
  }

  waterBooks.bookPendingRounding();

  // Built after the border is emptied, so the overlay sees the grid as the tick leaves it here,
  // and only in ticks for which countTick() returns true.
  if (overlayStore.countTick()) overlayStore.build(*this, scheduler);
}

void WaterCore::displaceFromSolidCells() { displacement.run(*this, scheduler); }

void WaterCore::computeHead() { headPass.run(*this, scheduler); }

void WaterCore::horizontalPhase() { horizontalFlow.run(*this, scheduler); }

void WaterCore::cellsPhase() { cellsPass.run(*this, scheduler); }

void WaterCore::probeInactiveEdges() { tn::HorizontalFlowPass::probeInactiveEdges(*this, scheduler); }
