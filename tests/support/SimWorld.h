// A small map with its own simulation object sized to it: the base of the tests' worlds.
#pragma once

#include <memory>

#include "world/map/Map.h"
#include "world/core/WaterCA.h"

namespace tn::test {

struct SimWorld {
  // tilesWide x tilesHigh tiles (8 x 8 cells a tile); `installShapes`, when given, sets the tile shapes
  // before the simulation is sized to the map.
  SimWorld(int tilesWide, int tilesHigh, void (*installShapes)(Map&) = nullptr) {
    map->resize(tilesWide, tilesHigh);
    if (installShapes) installShapes(*map);
    ca->allocate(*map);
  }

  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<WaterCA> ca = std::make_unique<WaterCA>();
};

}  // namespace tn::test
