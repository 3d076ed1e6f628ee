// Cost of the dirt transport pass and the overlay build over a large muddy lake on the default grid.
#include <benchmark/benchmark.h>

#include <memory>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// 64 x 16 chunks of full water, every cell muddy, with a current to the right summed over one interval.
struct MuddyLake {
  MuddyLake() {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca->allocate(map);
    for (int y = 256; y < 512; ++y)
      for (int x = 0; x < 1024; ++x) {
        CoreOf(ca->core).cellMass[y][x] = 1.0f;
        ca->core.addDirtFromSource(x, y, DirtMud, 0.01, DirtFromConsole);
        ca->core.addDirtFromSource(x, y, DirtOrganic, 0.002, DirtFromConsole);
      }
    for (int y = 256; y < 512; y += 16)
      for (int x = 0; x < 1024; x += 16)
        CoreOf(ca->core).chunkActivity.marks[size_t(ca->core.chunks().indexOfCell(x, y))] = 1;
  }
  void recordFlow() {
    for (int32_t key : CoreOf(ca->core).dirtStore.list) {
      DirtChunk& chunk = *CoreOf(ca->core).dirtStore.chunks[size_t(key)];
      for (auto& row : chunk.flowRight)
        for (float& edge : row) edge = 0.04f;
      chunk.flowSeen = 1;
    }
  }
  Map map;
  std::unique_ptr<Simulation> ca = std::make_unique<Simulation>();
};

void BM_DirtTransportPassOverLake(benchmark::State& state) {
  MuddyLake lake;
  for (auto _ : state) {
    state.PauseTiming();
    lake.recordFlow();
    CoreOf(lake.ca->core).dirtTickCounter = WaterCore::dirtTransportInterval() - 1;
    state.ResumeTiming();
    lake.ca->core.dirtTransportTick();
  }
  state.counters["chunks"] = double(CoreOf(lake.ca->core).dirtStore.list.size());
}
BENCHMARK(BM_DirtTransportPassOverLake)->Unit(benchmark::kMillisecond);

void BM_DirtOverlayOverLake(benchmark::State& state) {
  MuddyLake lake;
  for (auto _ : state) CoreOf(lake.ca->core).overlayStore.build(lake.ca->core, lake.ca->core.tickScheduler());
}
BENCHMARK(BM_DirtOverlayOverLake)->Unit(benchmark::kMillisecond);

}  // namespace
