// Weather and soil: precipitation, drops, snow, ice, sun evaporation, soil moisture and the sky.
#include "world/core/WaterCA.h"

void WaterCA::cloudPrecipitation() {}

void WaterCA::snowTick() {}

void WaterCA::iceTick() {}

void WaterCA::wakeSoilContacts() {}

void WaterCA::wakeSunTileChunks() {}

void WaterCA::sunEvaporation() {}

void WaterCA::publishSoilView() {}

void WaterCA::soilExchange() {}

void WaterCA::landDrops() {}

void WaterCA::applySnowMelt() {}

void WaterCA::applyFreezing() {}

void WaterCA::detachHangingWater() {}

void WaterCA::clearIce() {
  for (const auto& entry : iceCover.ice) {
    if (width <= 0) break;
    const int y = entry.first / width;
    const int x = entry.first % width;
    if (cellInGrid(x, y) && cellKind[y][x] == 2) cellKind[y][x] = 0;
  }
  iceCover.ice.clear();
  iceCover.freezeRequests.clear();
  iceCover.meltRequests.clear();
  iceCover.riseRequests.clear();
  iceCover.deepSinkRequests.clear();
  iceCover.shallowSinkRequests.clear();
}

bool WaterCA::sampleCloudLayer(int, int, uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  return false;
}

void WaterCA::copyRainDrops(std::vector<FallingDropView>& list) {
  std::lock_guard<std::mutex> guard(dropMutex);
  list = publishedDrops;
}
