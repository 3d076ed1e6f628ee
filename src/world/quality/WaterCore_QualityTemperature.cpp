// Water temperature: the per-chunk records, mixing on inflow and the cold test of fish.
#include <cmath>

#include "world/core/WaterCore.h"
#include "world/quality/WaterTemperature.h"

using namespace tn;

namespace {

int CellIndexInChunk(int x, int y) {
  constexpr int size = WaterCore::ChunkSize;
  return (y % size) * size + x % size;
}

}  // namespace

TemperatureChunk& WaterCore::temperatureChunkAt(int x, int y) {
  TemperatureChunk*& record = temperatureChunks[size_t(chunkIndexOfCell(x, y))];
  if (record == nullptr) record = new TemperatureChunk();
  return *record;
}

float WaterCore::cellTemperature(int x, int y) const {
  if (!cellInGrid(x, y)) return kUnsetTemperature;
  const TemperatureChunk* record = temperatureChunks[size_t(chunkIndexOfCell(x, y))];
  return record == nullptr ? kUnsetTemperature : record->temperature[CellIndexInChunk(x, y)];
}

double WaterCore::chunkMeanTemperature(int chunk, double fallback) const {
  if (chunk < 0 || size_t(chunk) >= temperatureChunks.size() || temperatureChunks[size_t(chunk)] == nullptr)
    return fallback;
  double sum = 0.0;
  int count = 0;
  for (float t : temperatureChunks[size_t(chunk)]->temperature) {
    if (!IsSetTemperature(t)) continue;
    sum += t;
    ++count;
  }
  return count > 0 ? sum / count : fallback;
}


bool WaterCore::isTooColdForFish(int x, int y) const {
  const bool fallback = season().vegetationActivity() < 0.1 || season().airTemperature() < 2.0;
  if (!cellInGrid(x, y) || !isSwimmable(x, y)) return fallback;
  for (int climbed = 0; y > 0 && climbed < 256 && isSwimmable(x, y - 1); ++climbed) --y;
  const float t = cellTemperature(x, y);
  return IsSetTemperature(t) ? t < 4.0f : fallback;
}

void WaterCore::mixTemperature(int x, int y, double oldMass, double addedMass, double addedTemperature) {
  const float inflowTemperature = float(addedTemperature);
  if (!(addedMass > 0.0) || !cellInGrid(x, y) || !IsSetTemperature(inflowTemperature)) return;
  // A broken temperature must not poison every mean it later enters.
  if (!std::isfinite(inflowTemperature) || !std::isfinite(oldMass) || !std::isfinite(addedMass)) return;
  float& t = temperatureChunkAt(x, y).temperature[CellIndexInChunk(x, y)];
  t = MixedTemperature(t, oldMass, addedMass, inflowTemperature);
}

void WaterCore::freeTemperatureChunks() {
  for (TemperatureChunk*& chunk : temperatureChunks) {
    delete chunk;
    chunk = nullptr;
  }
}

double WaterCore::temperatureTick() { return temperaturePass.run(*this, scheduler); }
