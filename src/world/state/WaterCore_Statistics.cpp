// The water core's part of the statistics: the cells, the reservoir and the hoses, the pumps, the
// chunks and the balance's books.
#include <algorithm>

#include "world/core/WaterCore.h"
#include "world/state/WaterStatistics.h"

// Fills the water core's part of a statistics record in two passes. This one sets just the fields
// that TotalWater sums, so a caller can take the total alone; addCounts adds the rest. Sums grow
// on what the record already holds, so it must start from zero.
void WaterCore::addWater(WaterStatistics& s) const {
  for (size_t i = 0; i < cellMass.size(); ++i) {
    const float mass = cellMass.data()[i];
    if (mass != 0.0f) s.cellWater += mass;
  }
  s.reservoirWater = waterBooks.reservoirTotal();
  s.hoseWater = pumpStore.hoseWater();
}

void WaterCore::addCounts(WaterStatistics& s) const {
  for (int y = 0; y < height; ++y) {
    const float* mass = cellMass[y];
    const uint8_t* kind = cellKind[y];
    for (int x = 0; x < width; ++x) {
      // Negative masses are left out here though cellWater includes them; NaN fails the comparison
      // too.
      if (!(mass[x] > 0.0f)) continue;
      ++s.wetCells;
      s.maxCellMass = std::max(s.maxCellMass, mass[x]);
      // A share of cellWater, so TotalWater does not add it.
      if (kind[x] != 0) s.groundWater += mass[x];
    }
  }
  s.pumpCount = int32_t(pumpStore.pumps.size());
  for (const Pump& pump : pumpStore.pumps) s.pumpsWithOpenEnd += pump.hasHose ? 1 : 0;
  s.pumpFlowAverage = pumpStore.flowAverage;
  s.airTemperature = clockStore.season().airTemperature();
  s.balanceBaseline = waterBooks.balanceBaseline;
  s.bookedRounding = waterBooks.bookedRounding;
  s.activeChunks = int32_t(chunkActivity.activeCount);
  s.sleepingChunks = int32_t(chunkActivity.sleepingCount);
  s.simulatedChunks = int32_t(scheduler.markedChunks());
  s.totalChunks = chunkActivity.chunksPerRow * chunkActivity.chunkRows;
}
