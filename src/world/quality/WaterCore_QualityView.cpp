// The water temperature leaving the simulation and coming back: the published view, the read records.
#include "world/core/WaterCore.h"
#include "world/quality/TemperatureView.h"

void WaterCore::buildTemperatureView() {
  std::vector<int32_t> chunks;
  std::vector<uint8_t> bytes;
  tn::BuildTemperatureViewLists(temperatureStore.chunks, chunks, bytes);
  // The old lists come back in chunks and bytes and are freed here, outside the view mutex.
  temperatureView.publish(chunks, bytes);
}

bool WaterCore::loadTemperatureState(BlobReader& in) { return temperatureStore.load(in); }
