// The water core's dirt records: making and freeing them, and the operations on a cell's dirt.
#include "world/dirt/DirtStore.h"

#include <algorithm>

#include "world/dirt/DirtCell.h"

namespace tn {

// The old records are freed first, while `list` and `chunks` still belong together; assigning
// nulls over the pointers would leak them.
void DirtStore::resize(size_t chunkCount, int32_t chunksPerRow) {
  freeAll();
  chunks.assign(chunkCount, nullptr);
  chunksPerRow_ = chunksPerRow;
}

// The cell must lie in the grid, as the key is not checked. With 10 chunks per row, column 37 and
// row 20 give 1 x 10 + 2 = key 12.
DirtChunk& DirtStore::chunkAt(int column, int row) {
  const int32_t key = (row >> 4) * chunksPerRow_ + (column >> 4);
  DirtChunk*& slot = chunks[size_t(key)];
  if (slot == nullptr) {
    slot = new DirtChunk();
    list.push_back(key);
  }
  return *slot;
}

void DirtStore::freeAll() {
  // Keys already freed by free() may still be listed; deleting their null pointer does nothing.
  for (int32_t key : list) {
    delete chunks[size_t(key)];
    chunks[size_t(key)] = nullptr;
  }
  list.clear();
}

// Call forgetFreed before chunkAt can make this chunk's record again, or its key would stand in
// the list twice.
void DirtStore::free(int32_t key) {
  delete chunks[size_t(key)];
  chunks[size_t(key)] = nullptr;
}

void DirtStore::forgetFreed() {
  std::erase_if(list, [this](int32_t key) { return chunks[size_t(key)] == nullptr; });
}

void DirtStore::take(int column, int row, double fraction, double store[DirtLayerCount]) {
  DirtChunk* chunk = chunkOf(column, row);
  if (chunk == nullptr) return;
  DirtTakeFromCell(*chunk, cellIndex(column, row), fraction, store);
}

void DirtStore::add(int column, int row, double fraction, double store[DirtLayerCount]) {
  // Returning here keeps chunkAt from making a record for a chunk that receives nothing.
  if (fraction <= 0 || (store[0] == 0 && store[1] == 0 && store[2] == 0 && store[3] == 0)) return;
  DirtAddToCell(chunkAt(column, row), cellIndex(column, row), fraction, store, accounts.rounding);
}

void DirtStore::move(int fromColumn, int fromRow, int toColumn, int toRow, double fraction) {
  DirtChunk* from = chunkOf(fromColumn, fromRow);
  const int i = cellIndex(fromColumn, fromRow);
  // The source is checked before chunkAt, so a move of nothing makes no record. `from` stays valid
  // when one is made, since records are separate allocations.
  if (from == nullptr || fraction <= 0 || !DirtCellHoldsAny(*from, i)) return;
  DirtChunk& to = chunkAt(toColumn, toRow);
  DirtMoveBetweenCells(*from, i, to, cellIndex(toColumn, toRow), fraction, accounts.rounding);
}

// Nothing is booked here, so the caller must account for the nutrient it gets.
double DirtStore::takeNutrient(int column, int row, double fraction) {
  DirtChunk* chunk = chunkOf(column, row);
  if (chunk == nullptr) return 0;
  return DirtTakeFraction(chunk->amount[DirtNutrient][cellIndex(column, row)], fraction);
}

void DirtStore::flush(int column, int row) {
  DirtChunk* chunk = chunkOf(column, row);
  if (chunk != nullptr) DirtFlushCell(*chunk, cellIndex(column, row), accounts.out);
}

double DirtStore::plantUptake(int column, int row, double fraction) {
  DirtChunk* chunk = chunkOf(column, row);
  if (chunk == nullptr || fraction <= 0) return 0;
  const int i = cellIndex(column, row);
  accounts.plants[DirtOrganic] += DirtTakeFraction(chunk->amount[DirtOrganic][i], fraction);
  const double nutrient = DirtTakeFraction(chunk->amount[DirtNutrient][i], fraction);
  accounts.plants[DirtNutrient] += nutrient;
  return nutrient;
}

}  // namespace tn
