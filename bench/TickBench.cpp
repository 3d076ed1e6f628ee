// Cost of one tick and of the world reset on the full default grid.
#include <benchmark/benchmark.h>

#include <memory>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// A default-sized grid with its storage allocated and nothing placed in it. The simulation is
// declared after the map, so it is destroyed first.
struct FullWorld {
  FullWorld() {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca->allocate(map);
  }
  Map map;
  std::unique_ptr<Simulation> ca = std::make_unique<Simulation>();
};

void BM_TickOnQuietWorld(benchmark::State& state) {
  FullWorld world;
  for (auto _ : state) world.ca->step();
}
BENCHMARK(BM_TickOnQuietWorld);

void BM_CopyAndBorderWithAllChunksMarked(benchmark::State& state) {
  FullWorld world;
  for (auto _ : state) {
    // Refilled in every iteration, so both phases find each chunk marked whatever the previous
    // round left; the fill itself is timed too.
    std::fill(CoreOf(world.ca->core).chunkActivity.marks.begin(), CoreOf(world.ca->core).chunkActivity.marks.end(), 1);
    world.ca->core.copyActiveRuns();
    world.ca->core.borderPhase();
  }
}
BENCHMARK(BM_CopyAndBorderWithAllChunksMarked);

void BM_WorldReset(benchmark::State& state) {
  FullWorld world;
  // Nothing runs between resets, so from the second iteration on an already cleared world is
  // cleared.
  for (auto _ : state) world.ca->clear();
}
BENCHMARK(BM_WorldReset);

}  // namespace
