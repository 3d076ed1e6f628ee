// The water state in the map file, the statistics, the cell info and the debug texts.
#include "WaterCA.h"

void WaterCA::writeState(std::vector<uint8_t>& out) { out.clear(); }

void WaterCA::saveState(std::vector<uint8_t>& out) {
  SimulationLockGuard guard(simLock);
  writeState(out);
}

bool WaterCA::loadState(const std::vector<uint8_t>&) {
  SimulationLockGuard guard(simLock);
  resetAll();
  return false;
}

bool WaterCA::loadMap(const std::string&) { return false; }

bool WaterCA::saveMap(const std::string&) { return false; }

bool WaterCA::statistics(WaterStatistics&) { return true; }

void WaterCA::resetWaterBaseline() {}

bool WaterCA::cellInfo(int, int, std::string& text) {
  text.clear();
  return false;
}

std::string WaterCA::debugDump(int, int, int) { return std::string(); }
