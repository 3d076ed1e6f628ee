// The water core's temperature records: a record per chunk whose water has a temperature, the cell's
// reading, a chunk's mean, the mixing of inflow, and the records' blob section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/quality/WaterQualityRecords.h"

class BlobReader;
class BlobWriter;

namespace tn {

class TemperatureStore {
 public:
  TemperatureStore() = default;
  ~TemperatureStore() { freeAll(); }
  TemperatureStore(const TemperatureStore&) = delete;
  TemperatureStore& operator=(const TemperatureStore&) = delete;

  // No records, for a grid of width x height cells in chunks chunksPerRow wide.
  void resize(size_t chunkCount, int32_t chunksPerRow, int32_t width, int32_t height);
  void freeAll();
  // The record of the cell's chunk, made all unset on first use; the cell must lie in the grid.
  TemperatureChunk& chunkAt(int x, int y);
  // The cell's temperature; unset (-1000) outside the grid or without a record.
  float cell(int x, int y) const {
    if (!inGrid(x, y)) return TemperatureChunk::Unset;
    const TemperatureChunk* record = chunks[size_t(chunkOfCell(x, y))];
    return record == nullptr ? TemperatureChunk::Unset : record->temperature[(y % 16) * 16 + x % 16];
  }
  // The mean of the set temperatures of a chunk's record, else the fallback.
  double chunkMean(int chunk, double fallback) const;
  // Water of that temperature flowing into a cell that held oldMass.
  void mix(int x, int y, double oldMass, double addedMass, double addedTemperature);
  // The blob section (false: the section is broken; the records read so far stay).
  void save(BlobWriter& out) const;
  bool load(BlobReader& in);

  std::vector<TemperatureChunk*> chunks;  // per chunk, null without temperature

 private:
  int chunkOfCell(int x, int y) const { return (y / 16) * chunksPerRow_ + x / 16; }
  bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int32_t chunksPerRow_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace tn
