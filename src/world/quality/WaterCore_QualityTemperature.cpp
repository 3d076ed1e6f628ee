// Water temperature: the per-chunk records, mixing on inflow, the cold test of fish and the pass of each tick.
#include <chrono>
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

float WaterCore::clampedAirTemperature() const { return ClampedAirTemperature(airTemperature()); }

bool WaterCore::isTooColdForFish(int x, int y) const {
  const bool fallback = vegetationActivity() < 0.1 || airTemperature() < 2.0;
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

void WaterCore::planTemperatureBands(int firstStepped) {
  // Bands of about equal numbers of stepped chunks; a band starts only on a column that steps none.
  if (scheduler.parallelTick()) {
    temperatureStepsPerColumn.assign(size_t(chunksPerRow), 0);
    for (int c = firstStepped; c < chunksPerRow * chunkRows; c += kTemperatureStepSpacing) {
      if (chunkState[size_t(c)] != 0 || temperatureChunks[size_t(c)] != nullptr)
        ++temperatureStepsPerColumn[size_t(c % chunksPerRow)];
    }
  }
  scheduler.cutBands(temperatureBands, temperatureStepsPerColumn, 2,
                     [this](int column) { return temperatureStepsPerColumn[size_t(column)] == 0; });
}

void WaterCore::freeTemperatureChunks() {
  for (TemperatureChunk*& chunk : temperatureChunks) {
    delete chunk;
    chunk = nullptr;
  }
}

double WaterCore::temperatureTick() {
  const auto start = std::chrono::steady_clock::now();
  const double timeStep = timeStepUnits.load();
  const double days = TemperatureStepDays(timeStep);
  const double sun = daylight() * seasonalSunFactor();

  FillSunHeatingTable(sunHeatingTable, float(0.3 * 24.0 * days * sun));
  const TemperatureStepParams params =
      MakeTemperatureStepParams(timeStep, airTemperature(), groundTemperature(), sunHeatingTable);

  // A step reads the records of the chunks around its own and writes its own and, convecting,
  // those below it in its column. Bands of chunk columns that start on a column stepping no chunk
  // in this tick therefore share no record that one of them writes: they step at once, each in
  // the order of the chunks.
  const int firstStepped = int(tickCounter % kTemperatureStepSpacing);
  planTemperatureBands(firstStepped);
  scheduler.forTasks(int(temperatureBands.size()) - 1, [&](int band) {
    const int first = temperatureBands[size_t(band)];
    const int end = temperatureBands[size_t(band) + 1];
    for (int cy = 0; cy < chunkRows; ++cy) {
      const int rowStart = cy * chunksPerRow;
      int c = rowStart + first;
      c += ((firstStepped - c) % kTemperatureStepSpacing + kTemperatureStepSpacing) % kTemperatureStepSpacing;
      for (; c < rowStart + end; c += kTemperatureStepSpacing) temperatureChunkStep(c, params);
    }
  });

  // Sun tiles warm the first water below them in each of their columns.
  const float warming = float(2.4 * days * sun);
  if (!sunTiles.empty() && warming > 0.0f) {
    for (uint64_t packed : sunTiles) {
      const int tx = int(uint32_t(packed));
      const int ty = int(uint32_t(packed >> 32));
      for (int x = 8 * tx; x < 8 * tx + 8; ++x) {
        if (x < 0 || x >= width) continue;
        for (int y = std::max(0, 8 * ty); y < 8 * ty + 72 && y < height; ++y) {
          if (cellKind[y][x] != 0) break;
          if (cellMassNext[y][x] < WetThreshold) continue;
          float& t = temperatureChunkAt(x, y).temperature[CellIndexInChunk(x, y)];
          if (IsSetTemperature(t)) t = std::min(t + warming, kMaxWaterTemperature);
          break;
        }
      }
    }
  }

  if (temperatureViewSwitch.load() != 0 && tickCounter % 25 == 0) buildTemperatureView();

  const double elapsedMs =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
      1000000.0;
  temperatureTickMs = 0.99 * temperatureTickMs + 0.01 * elapsedMs;
  return temperatureTickMs;
}
