// The forest scenario: plants at the limit keep the water balance closed while they live, and the
// same run gives the same world twice.
#include <gtest/gtest.h>

#include <memory>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/state/WaterStatistics.h"

namespace {

TEST(Forest, PlantsLiveWithTheBalanceClosedAndRepeatExactly) {
  std::vector<uint8_t> blobs[2];
  for (std::vector<uint8_t>& blob : blobs) {
    auto map = std::make_unique<Map>();
    auto ca = std::make_unique<Simulation>();
    tn::BuildScenario(tn::Scenario::Forest, *map, *ca, 48, 24);
    ca->resetWaterBaseline();
    EXPECT_EQ(ca->plants.records().size(), 48u + 24u);
    ca->setYearFraction(0.3);
    ca->setTimeStep(50.0);
    for (int tick = 0; tick < 1500; ++tick) ca->step();
    WaterStatistics s;
    ca->statistics(s);
    EXPECT_NEAR(Unexplained(s), 0.0, 1e-6);
    EXPECT_GT(s.plantWater, 0.0);
    ca->saveState(blob);
  }
  EXPECT_EQ(blobs[0], blobs[1]);
}

}  // namespace
