// Weather entry points of the tick: precipitation, sun evaporation, landing drops, hanging water, the sky.
#include "world/core/WaterCA.h"

void WaterCA::cloudPrecipitation() {}

void WaterCA::wakeSunTileChunks() {}

void WaterCA::sunEvaporation() {}

void WaterCA::landDrops() {}

void WaterCA::detachHangingWater() {}

bool WaterCA::sampleCloudLayer(int, int, uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  return false;
}

void WaterCA::copyRainDrops(std::vector<FallingDropView>& list) { weather.copyDrops(list); }
