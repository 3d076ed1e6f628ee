// A small world for the flow tests: cells are made solid and filled one by one, ticks run whole.
#pragma once

#include <cstdint>

#include "SimWorld.h"
#include "simulation/scenarios/Scenarios.h"
#include "StateAccess.h"

using tn::test::CoreOf;

// tilesWide x tilesHigh tiles of open cells.
struct FlowWorld : tn::test::SimWorld {
  using SimWorld::SimWorld;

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
  void water(int x, int y, float amount) { ca->core.placeWater(x, y, amount); }
  float mass(int x, int y) const { return CoreOf(ca->core).cellMass[y][x]; }
  size_t chunkOf(int x, int y) const { return size_t(ca->core.chunkIndexOfCell(x, y)); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) ca->step();
  }
};
