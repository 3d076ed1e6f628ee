// Dirt carried by the water: chunks, accounts, transport, sources, overlay and the dirt command.
#include "WaterCA.h"

void WaterCA::flushDirtAtBorder(int, int) {}

void WaterCA::freeDirtChunks() {
  for (int32_t key : dirtChunkList) {
    delete dirtChunks[size_t(key)];
    dirtChunks[size_t(key)] = nullptr;
  }
  dirtChunkList.clear();
}

DirtTotals WaterCA::dirtTotals() const { return DirtTotals{}; }

void WaterCA::dirtTransportTick() {}

void WaterCA::plantLitter() {}

void WaterCA::buildDirtOverlay() {}

void WaterCA::animalDroppings(const Animal&, double) {}

void WaterCA::animalCarcass(const Animal&, int) {}

std::string WaterCA::dirtCommand(const Words&) { return std::string(); }
