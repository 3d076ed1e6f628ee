// Dirt carried by the water: chunk records, the cell operations the rest of the world calls, totals, clearing.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/core/WaterCore.h"
#include "world/dirt/DirtBalance.h"
#include "world/dirt/DirtCell.h"
#include "world/dirt/DirtInterval.h"

using namespace tn;

DirtChunk& WaterCore::dirtChunkAt(int column, int row) {
  const int32_t key = (row >> 4) * chunksPerRow + (column >> 4);
  DirtChunk*& slot = dirtChunks[size_t(key)];
  if (slot == nullptr) {
    slot = new DirtChunk();
    dirtChunkList.push_back(key);
  }
  return *slot;
}

void WaterCore::freeDirtChunks() {
  for (int32_t key : dirtChunkList) {
    delete dirtChunks[size_t(key)];
    dirtChunks[size_t(key)] = nullptr;
  }
  dirtChunkList.clear();
}

void WaterCore::freeDirtChunk(int32_t key) {
  delete dirtChunks[size_t(key)];
  dirtChunks[size_t(key)] = nullptr;
}

void WaterCore::forgetFreedDirtChunks() {
  std::erase_if(dirtChunkList, [this](int32_t key) { return dirtChunks[size_t(key)] == nullptr; });
}

void WaterCore::takeDirt(int column, int row, double fraction, double store[DirtLayerCount]) {
  DirtChunk* chunk = dirtChunkOf(column, row);
  if (chunk == nullptr) return;
  DirtTakeFromCell(*chunk, dirtCellIndex(column, row), fraction, store);
}

void WaterCore::addDirt(int column, int row, double fraction, double store[DirtLayerCount]) {
  if (fraction <= 0 || (store[0] == 0 && store[1] == 0 && store[2] == 0 && store[3] == 0)) return;
  DirtAddToCell(dirtChunkAt(column, row), dirtCellIndex(column, row), fraction, store, dirtAccounts.rounding);
}

void WaterCore::moveDirt(int fromColumn, int fromRow, int toColumn, int toRow, double fraction) {
  DirtChunk* from = dirtChunkOf(fromColumn, fromRow);
  const int i = dirtCellIndex(fromColumn, fromRow);
  if (from == nullptr || fraction <= 0 || !DirtCellHoldsAny(*from, i)) return;
  DirtChunk& to = dirtChunkAt(toColumn, toRow);
  DirtMoveBetweenCells(*from, i, to, dirtCellIndex(toColumn, toRow), fraction, dirtAccounts.rounding);
}

void WaterCore::moveDirtDown(int column, int row) {
  if (column < 0 || column >= width || row < 0 || row + 1 >= height) return;
  const DirtChunk* chunk = dirtChunkOf(column, row);
  if (chunk == nullptr || !DirtCellHoldsAny(*chunk, dirtCellIndex(column, row))) return;
  if (!chunkActive[size_t(chunkIndexOfCell(column, row + 1))] || cellKindSnapshot[row + 1][column] != 0) return;
  moveDirt(column, row, column, row + 1, 1.0);
}

void WaterCore::addDirtFromSource(int column, int row, int layer, double amount, int source) {
  if (!(amount > 0) || !std::isfinite(amount) || layer < 0 || layer >= DirtLayerCount || source < 0 ||
      source >= DirtSourceCount)
    return;
  if (!cellInGrid(column, row) || cellKind[row][column] != 0) return;
  const double gain =
      DirtAddToField(dirtChunkAt(column, row).amount[layer][dirtCellIndex(column, row)], amount);
  dirtAccounts.added[layer] += gain;
  dirtSourceTotals[source] += gain;
}

double WaterCore::takeNutrient(int column, int row, double fraction) {
  DirtChunk* chunk = dirtChunkOf(column, row);
  if (chunk == nullptr) return 0;
  return DirtTakeFraction(chunk->amount[DirtNutrient][dirtCellIndex(column, row)], fraction);
}

void WaterCore::flushDirtAtBorder(int x, int y) {
  DirtChunk* chunk = dirtChunkOf(x, y);
  if (chunk != nullptr) DirtFlushCell(*chunk, dirtCellIndex(x, y), dirtAccounts.out);
}

double WaterCore::plantUptake(int column, int row, double fraction) {
  DirtChunk* chunk = dirtChunkOf(column, row);
  if (chunk == nullptr || fraction <= 0) return 0;
  const int i = dirtCellIndex(column, row);
  dirtAccounts.plants[DirtOrganic] += DirtTakeFraction(chunk->amount[DirtOrganic][i], fraction);
  const double nutrient = DirtTakeFraction(chunk->amount[DirtNutrient][i], fraction);
  dirtAccounts.plants[DirtNutrient] += nutrient;
  return nutrient;
}

int WaterCore::soilTileBelow(int column, int row, const std::vector<int32_t>& soilIndex) const {
  if (row + 1 >= height) return -1;
  const uint8_t below = cellKind[row + 1][column];
  if (below == 0 || below == 2) return -1;
  const int64_t tile = int64_t((row + 1) / 8) * (width / 8) + column / 8;
  if (tile < 0 || tile >= int64_t(soilIndex.size()) || soilIndex[size_t(tile)] < 0) return -1;
  return int(tile);
}

void WaterCore::countDirt(DirtTotals& t) const {
  CopyDirtAccounts(dirtAccounts, t);
  t.chunkCount = int32_t(dirtChunkList.size());
  for (int32_t key : dirtChunkList) {
    const DirtChunk& chunk = *dirtChunks[size_t(key)];
    const int column0 = (key % chunksPerRow) * ChunkSize;
    const int row0 = (key / chunksPerRow) * ChunkSize;
    for (int i = 0; i < 256; ++i) {
      for (int k = 0; k < DirtLayerCount; ++k) t.inCells[k] += chunk.amount[k][i];
      if (!DirtCellHoldsAny(chunk, i)) continue;
      t.inCells[DirtMud] += chunk.deposit[i];
      t.sediment += chunk.deposit[i];
      const int column = column0 + i % ChunkSize;
      const int row = row0 + i / ChunkSize;
      if (cellInGrid(column, row) && cellKind[row][column] == 0 && cellMass[row][column] < WetThreshold)
        ++t.dryCellsWithDirt;
    }
  }
  for (const auto& [pump, parcels] : hoseMap)
    for (const HoseParcel& parcel : parcels)
      for (int k = 0; k < DirtLayerCount; ++k) t.inHoses[k] += parcel.dirt[k];
}

void WaterCore::removeAllDirt(const DirtTotals& present) {
  for (int k = 0; k < DirtLayerCount; ++k)
    dirtAccounts.removed[k] += present.inCells[k] + present.inAir[k] + present.inHoses[k];
  freeDirtChunks();
  for (auto& [pump, parcels] : hoseMap)
    for (HoseParcel& parcel : parcels) std::fill(std::begin(parcel.dirt), std::end(parcel.dirt), 0.0);
  dirtAccounts.removed[DirtNutrient] += present.inEarth[DirtNutrient];
}

int32_t WaterCore::dirtTransportInterval() {
  static const int32_t interval = ParseDirtInterval(std::getenv("TN_DIRTTICKS"));
  return interval;
}

void WaterCore::dirtTransportTick() { dirtTransport.tick(*this, scheduler); }
