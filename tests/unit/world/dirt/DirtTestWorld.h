// A small world for the dirt tests: a map with full-cell tile shapes and a simulation (DirtTestWorld) or
// the water core alone (DirtCoreWorld) sized to it.
#pragma once

#include <algorithm>
#include <cmath>

#include "WaterCoreWorld.h"
#include "SimWorld.h"
#include "TileShapes.h"
#include "world/dirt/DirtBalance.h"
#include "world/map/TileKind.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace tn::test {

// The largest unexplained amount of the four layers.
inline double WorstDirtUnexplained(const Simulation& ca) {
  const DirtTotals totals = ca.dirtTotals();
  double worst = 0;
  for (int k = 0; k < DirtLayerCount; ++k) worst = std::max(worst, std::fabs(DirtUnexplained(totals, k)));
  return worst;
}

// True when no amount and no deposit of any chunk record is negative (or not a number).
inline bool DirtAllNonNegative(const Simulation& ca) {
  for (int32_t key : CoreOf(ca.core).dirtStore.list) {
    const DirtChunk& c = *CoreOf(ca.core).dirtStore.chunks[size_t(key)];
    for (const auto& layer : c.amount)
      for (float v : layer)
        if (!(v >= 0)) return false;
    for (float d : c.deposit)
      if (!(d >= 0)) return false;
  }
  return true;
}

template <class World>
struct DirtCells : World {
  DirtCells(int tilesWide, int tilesHigh) : World(tilesWide, tilesHigh, InstallFullCellShapes) {}
  using World::core;
  using World::map;

  Simulation& w() { return *this->ca; }
  void stone(int tx, int ty) { map->setTile(tx, ty, TileStone, 0); }
  // Marks every chunk for this tick, as the flow's rebuild does, with a fresh cell-kind snapshot.
  void markAll() {
    std::fill(CoreOf(core()).chunkActivity.marks.begin(), CoreOf(core()).chunkActivity.marks.end(), 1);
    for (int y = 0; y < core().gridHeight(); ++y)
      for (int x = 0; x < core().gridWidth(); ++x)
        CoreOf(core()).cellKindSnapshot[y][x] = CoreOf(core()).cellKind[y][x];
  }
  void setMass(int x, int y, float m) {
    CoreOf(core()).cellMass[y][x] = m;
    CoreOf(core()).cellMassNext[y][x] = m;
  }
  float amount(int x, int y, int layer) {
    const DirtChunk* chunk = core().dirt().chunkOf(x, y);
    return chunk ? chunk->amount[layer][tn::DirtStore::cellIndex(x, y)] : 0.0f;
  }
  float deposit(int x, int y) {
    const DirtChunk* chunk = core().dirt().chunkOf(x, y);
    return chunk ? chunk->deposit[tn::DirtStore::cellIndex(x, y)] : 0.0f;
  }
  double worstUnexplained() const {
    const DirtTotals totals = DirtTotalsOf(*this);
    double worst = 0;
    for (int k = 0; k < DirtLayerCount; ++k) worst = std::max(worst, std::fabs(DirtUnexplained(totals, k)));
    return worst;
  }
  // Runs one transport pass over every chunk with a record.
  void pass(int interval = 2) {
    DirtTransportPass& transport = CoreOf(core()).dirtTransport;
    transport.runList().clear();
    for (int32_t key : CoreOf(core()).dirtStore.list) {
      CoreOf(core()).dirtStore.chunks[size_t(key)]->inRunList = 1;
      transport.runList().push_back(key);
    }
    transport.run(core(), core().tickScheduler(), interval);
  }
};

using DirtTestWorld = DirtCells<SimWorld>;
using DirtCoreWorld = DirtCells<WaterCoreWorld>;

}  // namespace tn::test
