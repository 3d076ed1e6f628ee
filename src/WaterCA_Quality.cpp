// Water quality: biology, oxygen and water temperature.
#include "WaterCA.h"

void WaterCA::dirtBiologyTick() {}

void WaterCA::temperatureTick() {}

void WaterCA::mixTemperature(int, int, double, double, double) {}

void WaterCA::freeTemperatureChunks() {
  for (TemperatureChunk*& chunk : temperatureChunks) {
    delete chunk;
    chunk = nullptr;
  }
}

std::string WaterCA::temperatureCommand(const Words&) { return std::string(); }
