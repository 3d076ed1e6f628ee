// Fuzz target for values the blob reader takes but the tick cannot live with: a blob that loads is
// ticked, and its world must stay a number, save, and load again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "world/state/WaterStatistics.h"

namespace {

// The same small world as WaterStateFuzz (5 x 3 tiles): edge chunks of both sizes.
struct TickWorld {
  TickWorld() {
    map.resize(5, 3);
    ca.allocate(map);
  }
  Map map;
  Simulation ca;
};

constexpr int kTicks = 100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TickWorld world;
  const std::vector<uint8_t> bytes(data, data + size);
  if (!world.ca.loadState(bytes).whole()) return 0;
  for (int tick = 0; tick < kTicks; ++tick) world.ca.step();
  if (!std::isfinite(WorldWaterTotal(world.ca))) __builtin_trap();
  std::vector<uint8_t> again;
  world.ca.saveState(again);
  if (!world.ca.loadState(again).whole()) __builtin_trap();
  return 0;
}
