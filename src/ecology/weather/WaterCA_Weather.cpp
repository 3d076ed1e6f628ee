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
  snowIce.resetIce([this](int32_t key) {
    if (width <= 0) return;
    const int y = key / width;
    const int x = key % width;
    if (cellInGrid(x, y) && cellKind[y][x] == 2) cellKind[y][x] = 0;
  });
}

bool WaterCA::sampleCloudLayer(int, int, uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  return false;
}

void WaterCA::copyRainDrops(std::vector<FallingDropView>& list) { weather.copyDrops(list); }
