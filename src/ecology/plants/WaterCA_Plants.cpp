// Plants and seeds: life tick, seeds, scenes, pictures and the vegetation colours for the renderer.
#include "world/core/WaterCA.h"

void WaterCA::wakeRootChunks() {}

void WaterCA::plantTick() {}

void WaterCA::removeMarkedPlants() {}

void WaterCA::releaseSeeds() {}

void WaterCA::seedTick() {}

void WaterCA::plantScenePass() {}

void WaterCA::removeAllPlants() {}

void WaterCA::setSeedVariant(int, int, int) {}

bool WaterCA::buildNextPlantImage() { return false; }

void WaterCA::plantImageStats(int& kept, int& built, int& waiting) {
  kept = 0;
  built = 0;
  waiting = 0;
}

void WaterCA::copyPlantMarks(std::vector<PlantMarkView>& list) { plants.copyMarks(list); }

void WaterCA::publishScenes() {}

uint32_t WaterCA::vegetationColorAtCell(int, int) { return 0; }

int WaterCA::vegetationColorAtPixel(int, int, uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  return 0;
}
