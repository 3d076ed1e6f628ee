// One field of a blob set to a number a sound world never holds: refused at load; set to one it may
// hold, however odd: loaded, ticked, saved and loaded again, the world still a number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../map/MapTestSupport.h"
#include "StateFixtures.h"
#include "MixedWorld.h"
#include "StateTestSupport.h"
#include "world/dirt/DirtBalance.h"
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
    // One bound for dirt wherever it is stored: what a drop or a parcel carries comes out into a cell.
    {"drop dirt 1e12", [](FixtureValues& f) { f.dropMud = 1e12; }, true},
    {"hose parcel dirt 1e12", [](FixtureValues& f) { f.parcelMud = 1e12; }, true},
    {"drop dirt just beyond the bound", [](FixtureValues& f) { f.dropMud = std::nextafter(kLargestAmount, 2e9); },
     true},
    {"drop dirt at the bound", [](FixtureValues& f) { f.dropMud = kLargestAmount; }, false},
    {"hose parcel dirt at the bound", [](FixtureValues& f) { f.parcelMud = kLargestAmount; }, false},
    // The dirt books: closed up to what a long run's rounding leaves, and at the edge of the tolerance.
    {"mud books off by a long run's rounding", [](FixtureValues& f) { f.dirtAddedOff[DirtMud] = 1e-12; }, false},
    {"the lowest bit of added mud flipped", [](FixtureValues& f) { f.mudAddedBitFlip = 1; }, false},
    {"mud books off by 0.9e-6", [](FixtureValues& f) { f.dirtAddedOff[DirtMud] = 0.9e-6; }, false},
    {"mud books off by -0.9e-6", [](FixtureValues& f) { f.dirtAddedOff[DirtMud] = -0.9e-6; }, false},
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
    // The world the file holds is the one that ran: nothing replaced, no books closed.
    EXPECT_EQ(quiet.text().find("Water state:"), std::string::npos) << quiet.text();
    const std::optional<std::string> again = w.ca->readState(saved, false);
    EXPECT_FALSE(again.has_value()) << *again;
    EXPECT_GE(CoreOf(w.ca->core).clockStore.yearCount, 1);
  }
}

// The end of the fault: a drop or a hose parcel of a state carries dirt at the bound; the state loads,
// the dirt comes out into a cell as the world runs, and every save writes the world that runs.
TEST(StateBounds, DirtAtTheBoundComesOutIntoACellAndEverySaveWritesTheWorldThatRuns) {
  const struct {
    const char* name;
    double* (*carrier)(Simulation&);  // the dirt of a drop or a parcel that comes out inside the grid
  } cases[] = {
      {"a falling drop",
       [](Simulation& ca) -> double* {
         for (FallingDrop& d : WeatherOf(ca.weather).drops)
           if (!d.splash && d.x > 80.0 && d.x < 240.0) return d.dirt;
         return nullptr;
       }},
      {"a hose parcel",
       [](Simulation& ca) -> double* {
         for (auto& [pump, parcels] : CoreOf(ca.core).pumpStore.hoses)
           if (!parcels.empty()) return parcels.back().dirt;
         return nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Map map;
    Simulation ca;
    BuildMixedWorld(map, ca);
    for (int tick = 0; tick < 300; ++tick) ca.step();  // it rains and the pump fills its hose
    double* dirt = c.carrier(ca);
    ASSERT_NE(dirt, nullptr);
    dirt[DirtMud] = kLargestAmount;
    CoreOf(ca.core).dirtStore.accounts.added[DirtMud] += kLargestAmount;
    LogCapture log;
    std::vector<uint8_t> blob;
    ca.saveState(blob);
    ASSERT_TRUE(ca.loadState(blob).whole()) << log.text();
    int ticks = 0;
    for (; ticks < 3000 && ca.dirtTotals().inCells[DirtMud] < 0.99 * kLargestAmount; ++ticks) ca.step();
    EXPECT_LT(ticks, 3000) << "the dirt stays where it was";
    for (int more = 0; more < 1000; ++more) ca.step();  // the water carries it on
    const DirtTotals ran = ca.dirtTotals();
    EXPECT_GE(ran.inCells[DirtMud], 0.99 * kLargestAmount);
    EXPECT_TRUE(DirtBalanced(ran, DirtMud)) << DirtUnexplained(ran, DirtMud);
    std::vector<uint8_t> again;
    ca.saveState(again);
    EXPECT_EQ(log.text().find("Water state:"), std::string::npos) << log.text();
    ASSERT_TRUE(ca.loadState(again).whole());
  }
}

}  // namespace
}  // namespace tn::test
