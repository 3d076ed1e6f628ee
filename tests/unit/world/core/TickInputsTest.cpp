// A setting changed while a tick runs holds from the next tick on: the tick takes its inputs once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "MixedWorld.h"
#include "SimWorld.h"
#include "world/core/SimulationRates.h"
#include "world/flow/FlowTuning.h"

namespace tn::test {
namespace {

// The start values of every setting a case may change, put back on demand and at the end.
struct StartSettings {
  ~StartSettings() { putBack(); }
  void putBack() const {
    g_speedLevel.store(speedLevel);
    g_sourceRate = sourceRate;
    g_heatRate = heatRate;
    g_plantRate = plantRate;
    g_pumpRate = pumpRate;
  }
  int32_t speedLevel = g_speedLevel.load();
  float sourceRate = g_sourceRate, heatRate = g_heatRate, plantRate = g_plantRate, pumpRate = g_pumpRate;
};

// Summer noon: the sun evaporates and the plants drink.
void SummerNoon(Simulation& ca) {
  ca.setYearFraction(0.45);
  ca.setTimeOfDay(0.5);
}

// Forty cells' worth of water in a dry open cell above another: it would sink by more than one cell's
// worth in a tick, so it sinks as far as the speed level lets it.
void HeavyCellInTheAir(Simulation& ca) {
  const WaterCore& core = ca.core;
  const int margin = 2 * WaterCore::ChunkSize;  // away from the border, which drains into the reservoir
  for (int y = margin; y + margin < core.gridHeight(); ++y)
    for (int x = margin; x + margin < core.gridWidth(); ++x)
      if (core.kinds()[y][x] == 0 && core.kinds()[y + 1][x] == 0 && core.masses()[y][x] == 0.0f &&
          core.masses()[y + 1][x] == 0.0f) {
        ca.core.placeWater(x, y, 40.0f);
        return;
      }
  FAIL() << "no dry open cell";
}

// The pump's tile full of water: it draws as much as the pump rate lets it.
void FullPump(Simulation& ca) {
  const int row = 8 * (kMixedValleyFloor - 1), column = 8 * 22;  // the mixed world's pump tile
  for (int y = row; y < row + 8; ++y)
    for (int x = column; x < column + 8; ++x)
      if (ca.core.kinds()[y][x] == 0) ca.core.placeWater(x, y, 1.0f - ca.core.masses()[y][x]);
}

struct SettingCase {
  const char* name;
  void (*prepare)(Simulation& ca);  // where the setting shows within one tick (every world alike)
  void (*change)(Simulation& ca);   // from the start value to another one, as the console or a key does
};

const SettingCase kSettingCases[] = {
    {"time-lapse", nullptr, [](Simulation& ca) { ca.setTimeStep(1000.0); }},
    {"speed level", HeavyCellInTheAir, [](Simulation&) { g_speedLevel.store(2); }},
    {"source rate", nullptr, [](Simulation&) { g_sourceRate = 1.0f; }},
    {"heat rate", SummerNoon, [](Simulation&) { g_heatRate = 0.5f; }},
    {"plant rate", SummerNoon, [](Simulation&) { g_plantRate = 0.5f; }},
    {"pump rate", FullPump, [](Simulation&) { g_pumpRate = 5.0f; }},
};

constexpr int kWarmUpTicks = 100;  // the sun reaches the lake, the plants are rooted

struct MixedRun {
  MixedRun() {
    BuildMixedWorld(*map, *ca);
    for (int tick = 0; tick < kWarmUpTicks; ++tick) ca->step();
  }
  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<Simulation> ca = std::make_unique<Simulation>();
};

TEST(TickInputs, ASettingChangedDuringATickHoldsFromTheNextTickOn) {
  for (const SettingCase& c : kSettingCases) {
    SCOPED_TRACE(c.name);
    StartSettings start;
    MixedRun before, during, after;
    for (MixedRun* run : {&before, &during, &after})
      if (c.prepare) c.prepare(*run->ca);

    // The new value throughout a tick gives another world than the old one: the setting matters here.
    c.change(*before.ca);
    before.ca->step();
    const uint64_t withNewValue = SavedStateHash(*before.ca);
    start.putBack();

    // Changed while the tick runs (right after its clocks advanced): that tick runs on the old value.
    bool changed = false;
    during.ca->testPassHook = [&] {
      if (!changed) c.change(*during.ca);
      changed = true;
    };
    during.ca->step();
    during.ca->testPassHook = nullptr;
    ASSERT_TRUE(changed);
    const uint64_t raced = SavedStateHash(*during.ca);
    start.putBack();
    after.ca->step();
    EXPECT_EQ(raced, SavedStateHash(*after.ca));
    EXPECT_NE(raced, withNewValue);

    // From the next tick on it holds, as for a change between the ticks.
    c.change(*during.ca);
    c.change(*after.ca);
    during.ca->step();
    after.ca->step();
    EXPECT_EQ(SavedStateHash(*during.ca), SavedStateHash(*after.ca));
  }
}

}  // namespace
}  // namespace tn::test
