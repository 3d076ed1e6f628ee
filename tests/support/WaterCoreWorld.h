// A small map with a water core alone sized to it, no simulation: the base of the tests of the core's
// passes that need no subsystem.
#pragma once

#include <memory>

#include "world/core/WaterCore.h"
#include "world/map/Map.h"

namespace tn::test {

struct WaterCoreWorld {
  // tilesWide x tilesHigh tiles (8 x 8 cells a tile); `installShapes`, when given, sets the tile shapes
  // before the core is sized to the map.
  WaterCoreWorld(int tilesWide, int tilesHigh, void (*installShapes)(Map&) = nullptr) {
    map->resize(tilesWide, tilesHigh);
    if (installShapes) installShapes(*map);
    waterCore->allocate(*map);
    waterCore->resetAll();
  }

  WaterCore& core() const { return *waterCore; }

  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<WaterCore> waterCore = std::make_unique<WaterCore>();
};

}  // namespace tn::test
