// The water core's temperature records: a record per chunk whose water has a temperature, the cell's
// reading, a chunk's mean, the mixing of inflow, the records' blob section, and the view of them the
// painter shows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/core/VersionedList.h"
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
  // The view: switched by the main thread, rebuilt by the tick while on; the refresh thread's copy
  // (false: unchanged since `version`).
  void setView(bool on) { viewSwitch_.exchange(on ? 1 : 0); }
  bool viewOn() const { return viewSwitch_.load() != 0; }
  // Every record's chunk, ascending, with its 256 view bytes, published.
  void publishView();
  bool fetchView(std::vector<int32_t>& chunkList, std::vector<uint8_t>& bytes, int& version) const {
    return view.fetch(version, chunkList, bytes);
  }

  std::vector<TemperatureChunk*> chunks;  // per chunk, null without temperature
  // Chunk indices, 256 bytes per chunk: water thread publishes, the refresh thread fetches (its mutex).
  VersionedList<int32_t, uint8_t> view;

 private:
  int chunkOfCell(int x, int y) const { return (y / 16) * chunksPerRow_ + x / 16; }
  bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int32_t chunksPerRow_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::atomic<uint8_t> viewSwitch_{0};  // main thread writes (slot 28), the tick and refresh read
};

}  // namespace tn
