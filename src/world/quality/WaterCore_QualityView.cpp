// The water temperature leaving the simulation: the published view and the blob section.
#include "world/core/WaterCore.h"
#include "world/quality/TemperatureSection.h"
#include "world/quality/TemperatureView.h"

void WaterCore::buildTemperatureView() {
  std::vector<int32_t> chunks;
  std::vector<uint8_t> bytes;
  tn::BuildTemperatureViewLists(temperatureChunks, chunks, bytes);
  // The old lists come back in chunks and bytes and are freed here, outside the view mutex.
  temperatureView.publish(chunks, bytes);
}

void WaterCore::saveTemperatureState(BlobWriter& out) const { tn::WriteTemperatureSection(out, temperatureChunks); }

bool WaterCore::loadTemperatureState(BlobReader& in) {
  freeTemperatureChunks();
  return tn::ReadTemperatureSection(in, temperatureChunks);
}
