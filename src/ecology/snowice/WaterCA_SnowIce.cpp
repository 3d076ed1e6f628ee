// Snow and ice entry points of the tick: snow piles, freezing, melting, and clearing the ice.
#include "world/core/WaterCA.h"

void WaterCA::snowTick() {}

void WaterCA::iceTick() {}

void WaterCA::applySnowMelt() {}

void WaterCA::applyFreezing() {}

void WaterCA::clearIce() {
  snowIce.resetIce([this](int32_t key) {
    if (width <= 0) return;
    const int y = key / width;
    const int x = key % width;
    if (cellInGrid(x, y) && cellKind[y][x] == 2) cellKind[y][x] = 0;
  });
}
