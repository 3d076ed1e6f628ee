// A small world with pumps and hoses for the pump tests in the world: the dirt tests' world over the water
// core alone (full-cell stone shapes, the core sized to the map, the dirt balance) plus hose placement
// and the water total.
#pragma once

#include "../dirt/DirtTestWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

struct PumpTestWorld : tn::test::DirtCoreWorld {
  using DirtCells::DirtCells;

  void place(int tx, int ty, uint16_t kind) { map->placeTile(tx, ty, kind, 0); }
  // Sets both masses and both wet flags of a cell.
  void setWater(int x, int y, float m) {
    setMass(x, y, m);
    CoreOf(core()).wetFlags[y][x] = m > WaterCore::WetThreshold ? 1 : 0;
    CoreOf(core()).wetFlagsNext[y][x] = CoreOf(core()).wetFlags[y][x];
  }
  void fillTile(int tx, int ty, float m) {
    for (int y = 8 * ty; y < 8 * ty + 8; ++y)
      for (int x = 8 * tx; x < 8 * tx + 8; ++x) setWater(x, y, m);
  }
  // The pump steps of one tick on a fully marked world.
  void pumpTick() {
    syncMapTiles();
    markAll();
    core().wakePumpsAndHoses();
    core().pumpsAndHoses();
  }

  double cellWater() const {
    double sum = 0.0;
    for (int y = 0; y < core().gridHeight(); ++y)
      for (int x = 0; x < core().gridWidth(); ++x) sum += CoreOf(core()).cellMass[y][x];
    return sum;
  }
  double totalWater() const { return cellWater() + core().books().reservoirTotal() + core().pumps().hoseWater(); }
  size_t parcelCount(int pumpColumn, int pumpRow) const {
    const auto entry = CoreOf(core()).pumpStore.hoses.find({pumpColumn, pumpRow});
    return entry == CoreOf(core()).pumpStore.hoses.end() ? 0 : entry->second.size();
  }
};
