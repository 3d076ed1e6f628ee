// The water temperature's pass of a tick: bands of stepped chunks, the sun tiles, the view.
#include "world/quality/temperature/TemperaturePass.h"

#include <algorithm>
#include <chrono>

#include "world/core/TickScheduler.h"
#include "world/core/WaterCoreStores.h"

namespace tn {

void TemperaturePass::planBands(const WaterCore& core, TickScheduler& scheduler, int firstStepped) {
  const auto& stores = CoreStores(core);
  // Bands of about equal numbers of stepped chunks; a band starts only on a column that steps none.
  if (scheduler.parallelTick()) {
    stepsPerColumn_.assign(size_t(stores.chunkActivity.chunksPerRow), 0);
    const int chunkCount = stores.chunkActivity.chunksPerRow * stores.chunkActivity.chunkRows;
    for (int c = firstStepped; c < chunkCount; c += kTemperatureStepSpacing) {
      if (stores.chunkActivity.state[size_t(c)] != 0 || stores.temperatureStore.chunks[size_t(c)] != nullptr)
        ++stepsPerColumn_[size_t(c % stores.chunkActivity.chunksPerRow)];
    }
  }
  scheduler.cutBands(bands_, stepsPerColumn_, 2, [this](int column) { return stepsPerColumn_[size_t(column)] == 0; });
}

double TemperaturePass::run(WaterCore& core, TickScheduler& scheduler) {
  auto& stores = CoreStores(core);
  const auto start = std::chrono::steady_clock::now();
  const double timeStep = stores.currentTickInputs.timeStep;
  const double days = TemperatureStepDays(timeStep);
  const SeasonNow season = core.clocks().season();
  const double sun = season.daylight() * season.seasonalSunFactor();

  FillSunHeatingTable(sunHeatingTable_, float(0.3 * 24.0 * days * sun));
  const TemperatureStepParams params =
      MakeTemperatureStepParams(timeStep, season.airTemperature(), season.groundTemperature(), sunHeatingTable_);

  // A step reads the records of the chunks around its own and writes its own and, convecting,
  // those below it in its column. Bands of chunk columns that start on a column stepping no chunk
  // in this tick therefore share no record that one of them writes: they step at once, each in
  // the order of the chunks.
  const int firstStepped = int(stores.clockStore.tickCounter % kTemperatureStepSpacing);
  planBands(core, scheduler, firstStepped);
  const int chunksPerRow = stores.chunkActivity.chunksPerRow;
  const int chunkRows = stores.chunkActivity.chunkRows;
  scheduler.forTasks(int(bands_.size()) - 1, [&](int band) {
    const int first = bands_[size_t(band)];
    const int end = bands_[size_t(band) + 1];
    for (int cy = 0; cy < chunkRows; ++cy) {
      const int rowStart = cy * chunksPerRow;
      int c = rowStart + first;
      c += ((firstStepped - c) % kTemperatureStepSpacing + kTemperatureStepSpacing) % kTemperatureStepSpacing;
      for (; c < rowStart + end; c += kTemperatureStepSpacing) stepChunk(core, c, params);
    }
  });

  // Sun tiles warm the first water below them in each of their columns.
  const float warming = float(2.4 * days * sun);
  if (!stores.tileLists.sunTiles.empty() && warming > 0.0f) {
    for (uint64_t packed : stores.tileLists.sunTiles) {
      const int tx = int(uint32_t(packed));
      const int ty = int(uint32_t(packed >> 32));
      for (int x = 8 * tx; x < 8 * tx + 8; ++x) {
        if (x < 0 || x >= stores.width) continue;
        for (int y = std::max(0, 8 * ty); y < 8 * ty + 72 && y < stores.height; ++y) {
          if (stores.cellKind[y][x] != 0) break;
          if (stores.cellMassNext[y][x] < WaterCore::WetThreshold) continue;
          float& t = CoreStores(core).temperatureStore.chunkAt(x, y).temperature[tn::DirtStore::cellIndex(x, y)];
          if (IsSetTemperature(t)) t = std::min(t + warming, kMaxWaterTemperature);
          break;
        }
      }
    }
  }

  if (stores.temperatureStore.viewOn() && stores.clockStore.tickCounter % 25 == 0)
    stores.temperatureStore.publishView();

  const double elapsedMs =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
      1000000.0;
  averageMs_ = 0.99 * averageMs_ + 0.01 * elapsedMs;
  return averageMs_;
}

}  // namespace tn
