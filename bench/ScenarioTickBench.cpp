// One simulation tick of each scenario on the default 512 x 150-tile world (4096 x 1200 cells), on one
// thread and on the default number of tick threads (TN_THREADS), with the kernels as wide as the machine
// allows; the dam break also with the four-lane kernels; the forest at the limit of 750 plants; the meadow
// with hundreds of walkers and a fox pair; the living default landscape with everything running, and the
// same under a sky full of rain clouds. The dam break and the rain also while one spinning process a core
// keeps the machine busy (BM_TickUnderLoad), as on a desktop that runs a build beside the program.
// Counters: chunks in state active, chunks simulated (marked), and marked cells processed a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "BusyMachine.h"
#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "world/core/WorkerPool.h"
#include "world/flow/FlowLanes.h"
#include "world/map/TileAtlas.h"
#include "simulation/scenarios/Scenarios.h"

namespace {

// The default landscape is timed under the time-lapse a user watches it with, after a warm-up of two
// simulated days: the springs and the pump run, the sun has raised clouds that rain, plants grow and
// the animals have bred.
constexpr double kLandscapeTimeLapse = 100.0;
constexpr int kLandscapeWarmUpTicks = 2400;
// Rain over the landscape is timed once the first drops have reached the ground.
constexpr int kRainWarmUpTicks = 300;
// A world in motion costs more or less as it goes on (the dam break's wave spreads), so its ticks are
// timed over a fixed stretch: with a time limit instead, a faster build would run further into the
// scenario and be timed on other ticks than a slower one. The idle world and the rested lake cost the
// same every tick and run for the usual time.
constexpr int kTimedTicks = 300;

bool CostsTheSameEveryTick(tn::Scenario scenario) {
  return scenario == tn::Scenario::Idle || scenario == tn::Scenario::Lake;
}

benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* bench, tn::Scenario scenario) {
  bench->Unit(benchmark::kMillisecond);
  return CostsTheSameEveryTick(scenario) ? bench : bench->Iterations(kTimedTicks);
}

void BM_Tick(benchmark::State& state, tn::Scenario scenario, int threads, bool wideLanes, bool rainClouds,
             bool underLoad) {
  auto map = std::make_unique<Map>();
  auto ca = std::make_unique<Simulation>();
  // The landscape's culverts, pump and hose need the atlas's shapes.
  if (scenario == tn::Scenario::Landscape && InstallTileAtlasShapes(*map, TN_BENCH_RUNTIME_DIR "/data/tiles.png") <= 0) {
    state.SkipWithError("no tile atlas in the build tree");
    return;
  }
  tn::BuildScenario(scenario, *map, *ca);
  ca->core.tickScheduler().setThreads(threads);
  const bool wide = tn::WideLanes();
  tn::SetWideLanes(wideLanes);
  // The lake is timed once it has come to rest: what a settled lake costs per tick.
  if (scenario == tn::Scenario::Lake) {
    for (int t = 0; t < 1000 && (t == 0 || ca->core.chunks().activeCount > 0); ++t) ca->step();
  }
  if (scenario == tn::Scenario::Landscape) {
    ca->setTimeStep(kLandscapeTimeLapse);
    for (int t = 0; t < kLandscapeWarmUpTicks; ++t) ca->step();
    if (rainClouds) {
      tn::CoverSkyWithClouds(*ca, 400.0);
      for (int t = 0; t < kRainWarmUpTicks; ++t) ca->step();
    }
  }
  double markedChunks = 0.0;
  double activeChunks = 0.0;
  double threadsInUse = 0.0;
  // Each tick's time, for the median: on a busy machine a few ticks wait long for a core.
  std::vector<double> tickMs;
  if (state.max_iterations <= kTimedTicks) tickMs.reserve(size_t(state.max_iterations));
  // The machine's load from other work, before the spinners start.
  const double load = MachineLoad();
  std::optional<BusyMachine> busy;
  if (underLoad) busy.emplace();
  const uint64_t allocationsBefore = tn::test::AllocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ca->step();
    if (tickMs.capacity() > tickMs.size())
      tickMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    markedChunks += ca->core.tickScheduler().markedChunks();
    activeChunks += ca->core.chunks().activeCount;
    threadsInUse += ca->core.tickScheduler().threadsInUse();
  }
  busy.reset();
  const double ticks = double(state.iterations());
  if (!tickMs.empty()) {
    std::nth_element(tickMs.begin(), tickMs.begin() + std::ptrdiff_t(tickMs.size() / 2), tickMs.end());
    state.counters["median_ms"] = tickMs[tickMs.size() / 2];
  }
  state.counters["load"] = load;
  // Chunk records come and go with the water; everything else should keep its storage.
  state.counters["allocations"] = benchmark::Counter(double(tn::test::AllocationCount() - allocationsBefore) / ticks);
  state.counters["active_chunks"] = benchmark::Counter(activeChunks / ticks);
  state.counters["marked_chunks"] = benchmark::Counter(markedChunks / ticks);
  // The tick's own phase averages (ms), to see where the time goes.
  PhaseTimes times;
  ca->phaseTimes(times);
  for (int i = 0; i < PhaseTimes::PhaseCount; ++i) state.counters[times.names[i]] = times.times[i];
  state.counters["head"] = ca->core.headTimeMs();
  // Every cell of a marked chunk goes through the flow phases.
  state.counters["cells_per_second"] = benchmark::Counter(markedChunks * 256.0, benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
  // The threads the tick's jobs were offered to, on average: fewer while the workers came late.
  state.counters["in_use"] = threadsInUse / ticks;
  tn::SetWideLanes(wide);
}

const bool kRegistered = [] {
  const int threads = TickThreadsSetting();
  // The scenarios of the water, then the forest at the plant limit, the meadow full of walkers and the
  // living default landscape.
  std::vector<tn::Scenario> scenarios(std::begin(tn::kAllScenarios), std::end(tn::kAllScenarios));
  scenarios.push_back(tn::Scenario::Forest);
  scenarios.push_back(tn::Scenario::Meadow);
  scenarios.push_back(tn::Scenario::Landscape);
  for (tn::Scenario scenario : scenarios) {
    std::string name = std::string("BM_Tick/") + tn::ScenarioName(scenario);
    for (char& c : name)
      if (c == ' ') c = '_';
    for (int t : {1, threads}) {
      const std::string full = name + "/threads:" + std::to_string(t);
      Timed(benchmark::RegisterBenchmark(full.c_str(), BM_Tick, scenario, t, true, false, false), scenario);
      if (scenario == tn::Scenario::Landscape) {
        Timed(benchmark::RegisterBenchmark((name + "_rain/threads:" + std::to_string(t)).c_str(), BM_Tick, scenario,
                                           t, true, true, false),
              scenario);
      }
      if (threads == 1) break;
    }
    if (scenario == tn::Scenario::DamBreak) {
      Timed(benchmark::RegisterBenchmark((name + "/threads:1/lanes:4").c_str(), BM_Tick, scenario, 1, false, false,
                                         false),
            scenario);
    }
  }
  // Under load, the two kinds side by side: one thread against the default.
  for (const bool rain : {false, true}) {
    const tn::Scenario scenario = rain ? tn::Scenario::Landscape : tn::Scenario::DamBreak;
    std::string name = std::string("BM_TickUnderLoad/") + tn::ScenarioName(scenario) + (rain ? "_rain" : "");
    for (char& c : name)
      if (c == ' ') c = '_';
    for (int t : {1, threads}) {
      Timed(benchmark::RegisterBenchmark((name + "/threads:" + std::to_string(t)).c_str(), BM_Tick, scenario, t, true,
                                         rain, true),
            scenario);
      if (threads == 1) break;
    }
  }
  return true;
}();

}  // namespace
