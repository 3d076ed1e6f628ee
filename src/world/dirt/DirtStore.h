// The water core's dirt records: a record per chunk that holds dirt, their keys in the order they were
// made, the books and the totals per source, and the operations on a cell's dirt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/dirt/DirtRecords.h"

namespace tn {

class DirtStore {
 public:
  DirtStore() = default;
  ~DirtStore() { freeAll(); }
  DirtStore(const DirtStore&) = delete;
  DirtStore& operator=(const DirtStore&) = delete;

  // No records, for a grid of that many chunks, chunksPerRow wide.
  void resize(size_t chunkCount, int32_t chunksPerRow);
  // The record of the cell's chunk, made on first use. Records never move once made, but a new one is
  // appended to the list: a walk over the list that may make records must go by index.
  DirtChunk& chunkAt(int column, int row);
  // The record of the cell's chunk, or null; the cell must lie in the grid.
  DirtChunk* chunkOf(int column, int row) const { return chunks[size_t((row / 16) * chunksPerRow_ + column / 16)]; }
  static int cellIndex(int column, int row) { return (row % 16) * 16 + column % 16; }
  // Frees one record; its key stays in the list until forgetFreed.
  void free(int32_t key);
  void forgetFreed();
  void freeAll();

  // A cell's dirt: that fraction of it into `store` (take), a fraction of `store` into the cell (add,
  // its rounding booked), a fraction of it into another cell (move), a fraction of its nutrient (its
  // amount returned), all of it out of the world at the border (flush, booked as out).
  void take(int column, int row, double fraction, double store[DirtLayerCount]);
  void add(int column, int row, double fraction, double store[DirtLayerCount]);
  void move(int fromColumn, int fromRow, int toColumn, int toRow, double fraction);
  double takeNutrient(int column, int row, double fraction);
  void flush(int column, int row);
  // A root takes that fraction of the cell's organic matter and nutrient (booked to the plants);
  // returns the nutrient.
  double plantUptake(int column, int row, double fraction);

  std::vector<DirtChunk*> chunks;  // per chunk, null without dirt
  std::vector<int32_t> list;       // the keys of the records, in the order they were made
  DirtAccounts accounts;
  double sourceTotals[DirtSourceCount] = {};

 private:
  int32_t chunksPerRow_ = 0;
};

}  // namespace tn
