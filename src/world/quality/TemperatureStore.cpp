// The water core's temperature records: making and freeing them, reading, mixing, their blob section
// and their view.
#include "world/quality/TemperatureStore.h"

#include <cmath>

#include "world/quality/TemperatureSection.h"
#include "world/quality/TemperatureView.h"
#include "world/quality/WaterTemperature.h"

namespace tn {

namespace {

int CellIndexInChunk(int x, int y) { return (y % 16) * 16 + x % 16; }

}  // namespace

void TemperatureStore::resize(size_t chunkCount, int32_t chunksPerRow, int32_t width, int32_t height) {
  freeAll();
  chunks.assign(chunkCount, nullptr);
  chunksPerRow_ = chunksPerRow;
  width_ = width;
  height_ = height;
}

void TemperatureStore::freeAll() {
  for (TemperatureChunk*& chunk : chunks) {
    delete chunk;
    chunk = nullptr;
  }
}

TemperatureChunk& TemperatureStore::chunkAt(int x, int y) {
  TemperatureChunk*& record = chunks[size_t(chunkOfCell(x, y))];
  if (record == nullptr) record = new TemperatureChunk();
  return *record;
}

double TemperatureStore::chunkMean(int chunk, double fallback) const {
  if (chunk < 0 || size_t(chunk) >= chunks.size() || chunks[size_t(chunk)] == nullptr) return fallback;
  double sum = 0.0;
  int count = 0;
  for (float t : chunks[size_t(chunk)]->temperature) {
    if (!IsSetTemperature(t)) continue;
    sum += t;
    ++count;
  }
  return count > 0 ? sum / count : fallback;
}

void TemperatureStore::mix(int x, int y, double oldMass, double addedMass, double addedTemperature) {
  const float inflowTemperature = float(addedTemperature);
  if (!(addedMass > 0.0) || !inGrid(x, y) || !IsSetTemperature(inflowTemperature)) return;
  // A broken temperature must not poison every mean it later enters.
  if (!std::isfinite(inflowTemperature) || !std::isfinite(oldMass) || !std::isfinite(addedMass)) return;
  float& t = chunkAt(x, y).temperature[CellIndexInChunk(x, y)];
  t = MixedTemperature(t, oldMass, addedMass, inflowTemperature);
}

void TemperatureStore::save(BlobWriter& out) const { WriteTemperatureSection(out, chunks); }

bool TemperatureStore::load(BlobReader& in) {
  freeAll();
  return ReadTemperatureSection(in, chunks);
}

void TemperatureStore::publishView() {
  std::vector<int32_t> chunkList;
  std::vector<uint8_t> bytes;
  BuildTemperatureViewLists(chunks, chunkList, bytes);
  // The old lists come back in chunkList and bytes and are freed here, outside the view mutex.
  view.publish(chunkList, bytes);
}

}  // namespace tn
