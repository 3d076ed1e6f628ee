// A small world for the flow tests: cells are made solid and filled one by one, over the water core
// alone (FlowCore, ticking the core's phases) or a whole simulation (FlowWorld, ticking whole).
#pragma once

#include <cstdint>

#include "SimWorld.h"
#include "WaterCoreWorld.h"
#include "simulation/scenarios/Scenarios.h"
#include "StateAccess.h"

using tn::test::CoreOf;

template <class World>
struct FlowCells : World {
  using World::World;
  using World::core;
  using World::map;

  void solid(int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) map->cellKind[map->cellIndex(x, y)] = 1;
  }
  // An open box: floor at row `floor`, walls in columns `left` and `right`, from `top` down.
  void box(int left, int right, int top, int floor) {
    solid(left, right + 1, floor, floor + 1);
    solid(left, left + 1, top, floor);
    solid(right, right + 1, top, floor);
  }
  void water(int x, int y, float amount) { core().placeWater(x, y, amount); }
  float mass(int x, int y) const { return CoreOf(core()).cellMass[y][x]; }
  size_t chunkOf(int x, int y) const { return size_t(core().chunks().indexOfCell(x, y)); }
};

// tilesWide x tilesHigh tiles of open cells and the water core alone.
using FlowCore = FlowCells<tn::test::WaterCoreWorld>;

// tilesWide x tilesHigh tiles of open cells and a whole simulation, for what needs the other subsystems.
struct FlowWorld : FlowCells<tn::test::SimWorld> {
  using FlowCells::FlowCells;
  void ticks(int n) {
    for (int i = 0; i < n; ++i) ca->step();
  }
};
