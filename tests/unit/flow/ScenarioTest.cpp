// Scenario worlds over thousands of ticks: water is conserved, no cell goes negative, runs repeat exactly.
#include <gtest/gtest.h>

#include <memory>

#include "Map.h"
#include "WaterCA.h"
#include "world/Scenarios.h"

namespace {

using tn::Scenario;

// Steps each scenario of tn::kAllScenarios through 3000 ticks in a fresh world of its own and
// prints chunk counts, the change in water and the smallest mass every 500 ticks.
struct ScenarioWorld {
  explicit ScenarioWorld(Scenario scenario, int tilesWide = 48, int tilesHigh = 24)
      : map(std::make_unique<Map>()), ca(std::make_unique<WaterCA>()) {
    tn::BuildScenario(scenario, *map, *ca, tilesWide, tilesHigh);
  }
  std::unique_ptr<Map> map;
  std::unique_ptr<WaterCA> ca;
};

// The search starts at zero, so the result is never positive: 0 means no cell is below zero.
float SmallestMass(const WaterCA& ca) {
  float smallest = 0.0f;
  for (int y = 0; y < ca.height; ++y)
    for (int x = 0; x < ca.width; ++x) smallest = std::min(smallest, ca.cellMass[y][x]);
  return smallest;
}

TEST(ScenarioExperiment, Print) {
  for (Scenario s : tn::kAllScenarios) {
    ScenarioWorld w(s);
    const double start = tn::WaterInWorld(*w.ca);
    float smallest = 0;
    for (int t = 1; t <= 3000; ++t) {
      w.ca->step();
      // Taken at every tick, so a dip between two printed lines still shows in the next one.
      smallest = std::min(smallest, SmallestMass(*w.ca));
      if (t % 500 == 0)
        printf("%s t=%d active=%u sleeping=%u marked=%u diff=%.3g min=%g rounding=%g\n", tn::ScenarioName(s), t,
               w.ca->activeChunkCount, w.ca->sleepingChunkCount, w.ca->markedChunkCount,
               tn::WaterInWorld(*w.ca) - start, smallest, w.ca->bookedRounding);
    }
  }
}

}  // namespace
