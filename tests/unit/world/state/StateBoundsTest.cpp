// One field of a blob set to a number a sound world never holds: refused at load; set to one it may
// hold, however odd: loaded, ticked, saved and loaded again, the world still a number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../map/MapTestSupport.h"
#include "StateFixtures.h"
#include "StateTestSupport.h"
#include "world/state/WaterStatistics.h"

namespace tn::test {
namespace {

struct FieldEdit {
  const char* name;
  std::function<void(FixtureValues&)> apply;
  bool refused;
};

const FieldEdit kFieldEdits[] = {
    {"drop dirt 1e303", [](FixtureValues& f) { f.dropMud = 1e303; }, true},
    {"drop dirt 1e6", [](FixtureValues& f) { f.dropMud = 1e6; }, false},
    {"temperature 1e38", [](FixtureValues& f) { f.temperature = 1e38f; }, true},
    {"temperature below absolute zero", [](FixtureValues& f) { f.temperature = -300.0f; }, true},
    {"temperature 900", [](FixtureValues& f) { f.temperature = 900.0f; }, false},
    {"rain charge -1e45", [](FixtureValues& f) { f.cloudRainCharge = -1e45; }, true},
    {"rain charge -1e14", [](FixtureValues& f) { f.cloudRainCharge = -1e14; }, false},
    {"rain charge 1e14", [](FixtureValues& f) { f.cloudRainCharge = 1e14; }, false},
    {"total time 1e300", [](FixtureValues& f) { f.totalTime = 1e300; }, true},
    {"total time 1e14", [](FixtureValues& f) { f.totalTime = 1e14; }, false},
    {"year 2^31-1 near its end",
     [](FixtureValues& f) {
       f.year = std::numeric_limits<int32_t>::max();
       f.yearClock = 1199999.0;
     },
     false},
    {"year clock 1e300", [](FixtureValues& f) { f.yearClock = 1e300; }, true},
    {"mass 1e30", [](FixtureValues& f) { f.mass = 1e30f; }, true},
    {"drop position 1e14", [](FixtureValues& f) { f.dropX = 1e14; }, true},
    {"drop position just outside the grid", [](FixtureValues& f) { f.dropX = -3.0; }, false},
    {"animal seed 1e300", [](FixtureValues& f) { f.animalSeed = 1e300; }, true},
    // A cell's dirt, layer by layer: one flipped bit must not open the dirt balance by 1e29.
    {"dirt cells as a world holds them", [](FixtureValues& f) { f.dirtChunk = true; }, false},
    {"cell mud 1e29", [](FixtureValues& f) { f.dirtChunk = true, f.dirtCell[DirtMud] = 1e29f; }, true},
    {"cell organic matter 1e29", [](FixtureValues& f) { f.dirtChunk = true, f.dirtCell[DirtOrganic] = 1e29f; }, true},
    {"cell nutrient 1e29", [](FixtureValues& f) { f.dirtChunk = true, f.dirtCell[DirtNutrient] = 1e29f; }, true},
    {"cell nutrient 1e6", [](FixtureValues& f) { f.dirtChunk = true, f.dirtCell[DirtNutrient] = 1e6f; }, false},
    {"cell algae 1e29", [](FixtureValues& f) { f.dirtChunk = true, f.dirtCell[DirtAlgae] = 1e29f; }, true},
    {"cell algae 1e9", [](FixtureValues& f) { f.dirtChunk = true, f.dirtCell[DirtAlgae] = 1e9f; }, false},
    {"settled mud 1e29", [](FixtureValues& f) { f.dirtChunk = true, f.dirtDeposit = 1e29f; }, true},
    // One bound for dirt wherever it is stored: what a drop carries comes out into a cell.
    {"drop dirt 1e12", [](FixtureValues& f) { f.dropMud = 1e12; }, true},
    {"drop dirt just beyond the bound", [](FixtureValues& f) { f.dropMud = std::nextafter(kLargestAmount, 2e9); },
     true},
    {"drop dirt at the bound", [](FixtureValues& f) { f.dropMud = kLargestAmount; }, false},
};

TEST(StateBounds, EachEditIsRefusedOrLivesThroughTicksAndASaveAndLoad) {
  for (const FieldEdit& edit : kFieldEdits) {
    SCOPED_TRACE(edit.name);
    FixtureValues values;
    edit.apply(values);
    StateWorld w;
    LogCapture quiet;
    const std::optional<std::string> problem = w.ca->readState(BuildFixture(24, values), false);
    if (edit.refused) {
      EXPECT_EQ(problem, std::string(kStateIncomplete));
      continue;
    }
    ASSERT_FALSE(problem.has_value()) << *problem;
    for (int tick = 0; tick < 100; ++tick) w.ca->step();
    EXPECT_TRUE(std::isfinite(WorldWaterTotal(*w.ca)));
    std::vector<uint8_t> saved;
    w.ca->writeState(saved);
    const std::optional<std::string> again = w.ca->readState(saved, false);
    EXPECT_FALSE(again.has_value()) << *again;
    EXPECT_GE(CoreOf(w.ca->core).clockStore.yearCount, 1);
  }
}

}  // namespace
}  // namespace tn::test
