// Helpers to lay out water, rock and temperatures for the quality tests, over a whole simulation
// (QualityWorld) or over the water core alone (QualityCore).
#pragma once

#include "WaterCoreWorld.h"
#include "SimWorld.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::CoreOf;

// The biology pass's spread of the nutrient through the chunk list, on the core's scheduler.
inline double SpreadNutrient(WaterCore& core, double rate) {
  return CoreOf(core).biologyPass.spreadNutrient(core, core.tickScheduler(), rate);
}

template <class World>
struct QualityCells : World {
  using World::World;
  using World::core;
  // Water of the given mass in both mass grids, as after a tick's copy.
  void water(int x, int y, float mass) const {
    CoreOf(core()).cellMass[y][x] = mass;
    CoreOf(core()).cellMassNext[y][x] = mass;
  }
  void waterRect(int x0, int y0, int x1, int y1, float mass) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) water(x, y, mass);
  }
  void solid(int x, int y, uint8_t kind = 1) const { CoreOf(core()).cellKind[y][x] = kind; }
  void temperature(int x, int y, float t) const {
    CoreOf(core()).temperatureStore.chunkAt(x, y).temperature[(y % 16) * 16 + x % 16] = t;
  }
  float temperatureAt(int x, int y) const { return core().temperatures().cell(x, y); }
  int temperatureRecords() const {
    int n = 0;
    for (const TemperatureChunk* r : CoreOf(core()).temperatureStore.chunks) n += r != nullptr;
    return n;
  }
  // Sets the clocks to a year fraction and an hour of the day.
  void clock(double yearFraction, double hour) const {
    CoreOf(core()).clockStore.yearClock = yearFraction * YearUnits;
    CoreOf(core()).clockStore.totalTimeUnits = 10 * DayUnits + hour * DayUnits / 24.0;
  }
};

using QualityWorld = QualityCells<tn::test::SimWorld>;
using QualityCore = QualityCells<tn::test::WaterCoreWorld>;
