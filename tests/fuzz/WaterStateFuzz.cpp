// Fuzz target for the water-state blob alone: any bytes must load or fail cleanly, and a blob the
// reader took writes back to one it takes again. Fast: a small world, no file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/map/Map.h"
#include "simulation/Simulation.h"

namespace {

// A small world for the bytes read as a blob (5 x 3 tiles: edge chunks of both sizes).
struct SmallWorld {
  SmallWorld() {
    map.resize(5, 3);
    ca.allocate(map);
  }
  Map map;
  Simulation ca;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SmallWorld small;
  const std::vector<uint8_t> bytes(data, data + size);
  if (small.ca.loadState(bytes).whole()) {
    std::vector<uint8_t> again;
    small.ca.saveState(again);
    if (!small.ca.loadState(again).whole()) __builtin_trap();
  }
  return 0;
}
