// Cost of one tick and of the world reset on the full default grid.
#include <benchmark/benchmark.h>

#include <memory>

#include "world/map/Map.h"
#include "world/core/WaterCA.h"

namespace {

struct FullWorld {
  FullWorld() {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca->allocate(map);
  }
  Map map;
  std::unique_ptr<WaterCA> ca = std::make_unique<WaterCA>();
};

void BM_TickOnQuietWorld(benchmark::State& state) {
  FullWorld world;
  for (auto _ : state) world.ca->step();
}
BENCHMARK(BM_TickOnQuietWorld);

void BM_CopyAndBorderWithAllChunksMarked(benchmark::State& state) {
  FullWorld world;
  for (auto _ : state) {
    std::fill(world.ca->chunkActive.begin(), world.ca->chunkActive.end(), 1);
    world.ca->copyActiveRuns();
    world.ca->borderPhase();
  }
}
BENCHMARK(BM_CopyAndBorderWithAllChunksMarked);

void BM_WorldReset(benchmark::State& state) {
  FullWorld world;
  for (auto _ : state) world.ca->clear();
}
BENCHMARK(BM_WorldReset);

}  // namespace
