// Cost of the temperature pass, the biology pass and the temperature view over a large warm lake.
#include <benchmark/benchmark.h>

#include <memory>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::CoreOf;

namespace {

// 64 x 16 chunks of full water on the default grid, layered 6 to 22 degrees, with organic matter,
// nutrient and algae in every cell; summer noon.
struct WarmLake {
  WarmLake() {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca->allocate(map);
    CoreOf(ca->core).clockStore.yearClock = 0.375 * YearUnits;
    CoreOf(ca->core).clockStore.totalTimeUnits = 10.5 * DayUnits;
    for (int y = 256; y < 512; ++y) {
      for (int x = 0; x < 1024; ++x) {
        CoreOf(ca->core).cellMass[y][x] = 1.0f;
        CoreOf(ca->core).cellMassNext[y][x] = 1.0f;
        float& t = CoreOf(ca->core).temperatureStore.chunkAt(x, y).temperature[(y % 16) * 16 + x % 16];
        t = 22.0f - float(y - 256) / 16.0f;
        ca->core.addDirtFromSource(x, y, DirtOrganic, 0.002, DirtFromConsole);
        ca->core.addDirtFromSource(x, y, DirtNutrient, 0.001, DirtFromConsole);
        ca->core.addDirtFromSource(x, y, DirtAlgae, 0.0005, DirtFromConsole);
      }
    }
    for (int y = 256; y < 512; y += 16)
      for (int x = 0; x < 1024; x += 16)
        CoreOf(ca->core).chunkActivity.state[size_t(ca->core.chunks().indexOfCell(x, y))] = 1;
  }
  Map map;
  std::unique_ptr<Simulation> ca = std::make_unique<Simulation>();
};

void BM_TemperaturePassOverLake(benchmark::State& state) {
  WarmLake lake;
  for (auto _ : state) {
    ++CoreOf(lake.ca->core).clockStore.tickCounter;
    lake.ca->core.temperatureTick();
  }
}
BENCHMARK(BM_TemperaturePassOverLake);

void BM_BiologyPassOverLake(benchmark::State& state) {
  WarmLake lake;
  CoreOf(lake.ca->core).clockStore.tenthTick = 1;
  for (auto _ : state) lake.ca->dirtBiologyTick();
}
BENCHMARK(BM_BiologyPassOverLake);

void BM_TemperatureViewOverLake(benchmark::State& state) {
  WarmLake lake;
  for (auto _ : state) CoreOf(lake.ca->core).temperatureStore.publishView();
}
BENCHMARK(BM_TemperatureViewOverLake);

}  // namespace
