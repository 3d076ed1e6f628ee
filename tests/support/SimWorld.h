// A small map with its own simulation object sized to it: the base of the tests' worlds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/map/Map.h"
#include "simulation/Simulation.h"

namespace tn::test {

struct SimWorld {
  // tilesWide x tilesHigh tiles (8 x 8 cells a tile); `installShapes`, when given, sets the tile shapes
  // before the simulation is sized to the map.
  SimWorld(int tilesWide, int tilesHigh, void (*installShapes)(Map&) = nullptr) {
    map->resize(tilesWide, tilesHigh);
    if (installShapes) installShapes(*map);
    ca->allocate(*map);
  }

  WaterCore& core() const { return ca->core; }

  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<Simulation> ca = std::make_unique<Simulation>();
};

}  // namespace tn::test

// FNV-1a over the saved water state: reservoir, rounding books, chunks and every record.
inline uint64_t SavedStateHash(Simulation& ca) {
  std::vector<uint8_t> blob;
  ca.saveState(blob);
  uint64_t hash = 1469598103934665603ull;
  for (const uint8_t byte : blob) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

namespace tn::test {

// The tick and the state hash of either kind of world, for the helpers that serve both.
inline void TickOnce(SimWorld& world) { world.ca->step(); }
inline uint64_t WorldStateHash(const SimWorld& world) { return SavedStateHash(*world.ca); }
// The dirt the world holds: the core's, the soil's and the drops'.
inline DirtTotals DirtTotalsOf(const SimWorld& world) { return world.ca->dirtTotals(); }

}  // namespace tn::test
