// Dirt carried by the water: chunk records, the cell operations the rest of the world calls, totals, clearing.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/core/WaterCore.h"
#include "world/dirt/DirtBalance.h"
#include "world/dirt/DirtCell.h"
#include "world/dirt/DirtInterval.h"

using namespace tn;

// Keeps the books on dirt held in chunk records, one float per layer and cell plus a deposit, and
// in hose parcels. Single-cell changes check the grid and cell kind before they touch the store.
// Counting adds up cells and hoses but fills in neither the air nor the earth amounts itself, so a
// caller that clears everything must supply those in the totals it passes.
void WaterCore::moveDirtDown(int column, int row) {
  if (column < 0 || column >= width || row < 0 || row + 1 >= height) return;
  const DirtChunk* chunk = dirtStore.chunkOf(column, row);
  if (chunk == nullptr || !DirtCellHoldsAny(*chunk, DirtStore::cellIndex(column, row))) return;
  if (!chunkActivity.marks[size_t(chunkActivity.indexOfCell(column, row + 1))] ||
      cellKindSnapshot[row + 1][column] != 0)
    return;
  dirtStore.move(column, row, column, row + 1, 1.0);
}

void WaterCore::addDirtFromSource(int column, int row, int layer, double amount, int source) {
  // The negated comparison also turns away NaN, which a plain amount <= 0 would let through.
  if (!(amount > 0) || !std::isfinite(amount) || layer < 0 || layer >= DirtLayerCount || source < 0 ||
      source >= DirtSourceCount)
    return;
  if (!cellInGrid(column, row) || cellKind[row][column] != 0) return;
  const double gain =
      DirtAddToField(dirtStore.chunkAt(column, row).amount[layer][DirtStore::cellIndex(column, row)], amount);
  // Both books take the returned gain, not the requested amount, so layer and source totals grow
  // by the same figure.
  dirtStore.accounts.added[layer] += gain;
  dirtStore.sourceTotals[source] += gain;
}

int WaterCore::soilTileBelow(int column, int row, const std::vector<int32_t>& soilIndex) const {
  if (row + 1 >= height) return -1;
  const uint8_t below = cellKind[row + 1][column];
  if (below == 0 || below == 2) return -1;
  // Tiles are 8 by 8 cells, numbered row by row: with width 64, column 20 and row 15 give 2 * 8 +
  // 2 = 18.
  const int64_t tile = int64_t((row + 1) / 8) * (width / 8) + column / 8;
  if (tile < 0 || tile >= int64_t(soilIndex.size()) || soilIndex[size_t(tile)] < 0) return -1;
  return int(tile);
}

void WaterCore::countDirt(DirtTotals& t) const {
  CopyDirtAccounts(dirtStore.accounts, t);
  t.chunkCount = int32_t(dirtStore.list.size());
  for (int32_t key : dirtStore.list) {
    const DirtChunk& chunk = *dirtStore.chunks[size_t(key)];
    const int column0 = (key % chunkActivity.chunksPerRow) * ChunkSize;
    const int row0 = (key / chunkActivity.chunksPerRow) * ChunkSize;
    for (int i = 0; i < 256; ++i) {
      for (int k = 0; k < DirtLayerCount; ++k) t.inCells[k] += chunk.amount[k][i];
      if (!DirtCellHoldsAny(chunk, i)) continue;
      // Deposit counts as mud in the cells and again as sediment, so adding the two figures would
      // count it twice.
      t.inCells[DirtMud] += chunk.deposit[i];
      t.sediment += chunk.deposit[i];
      const int column = column0 + i % ChunkSize;
      const int row = row0 + i / ChunkSize;
      // A chunk at the border can reach past the grid, so the position is tested before the grids
      // are read.
      if (cellInGrid(column, row) && cellKind[row][column] == 0 && cellMass[row][column] < WetThreshold)
        ++t.dryCellsWithDirt;
    }
  }
  for (const auto& [pump, parcels] : pumpStore.hoses)
    for (const HoseParcel& parcel : parcels)
      for (int k = 0; k < DirtLayerCount; ++k) t.inHoses[k] += parcel.dirt[k];
}

void WaterCore::removeAllDirt(const DirtTotals& present) {
  // Books from the totals passed in, which must therefore match the stores at the time of the
  // call.
  for (int k = 0; k < DirtLayerCount; ++k)
    dirtStore.accounts.removed[k] += present.inCells[k] + present.inAir[k] + present.inHoses[k];
  dirtStore.freeAll();
  for (auto& [pump, parcels] : pumpStore.hoses)
    for (HoseParcel& parcel : parcels) std::fill(std::begin(parcel.dirt), std::end(parcel.dirt), 0.0);
  dirtStore.accounts.removed[DirtNutrient] += present.inEarth[DirtNutrient];
}

int32_t WaterCore::dirtTransportInterval() {
  // The environment is read on the first call only, so the interval stays fixed for the whole run.
  static const int32_t interval = ParseDirtInterval(std::getenv("TN_DIRTTICKS"));
  return interval;
}

void WaterCore::dirtTransportTick() { dirtTransport.tick(*this, scheduler); }
