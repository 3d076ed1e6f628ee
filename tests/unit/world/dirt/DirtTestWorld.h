// A small world for the dirt tests: a map with full-cell tile shapes and a simulation sized to it.
#pragma once

#include <algorithm>
#include <cmath>

#include "SimWorld.h"
#include "TileShapes.h"
#include "world/dirt/DirtBalance.h"
#include "world/map/TileKind.h"

namespace tn::test {

// The largest unexplained amount of the four layers.
inline double WorstDirtUnexplained(const WaterCA& ca) {
  const DirtTotals totals = ca.dirtTotals();
  double worst = 0;
  for (int k = 0; k < DirtLayerCount; ++k) worst = std::max(worst, std::fabs(DirtUnexplained(totals, k)));
  return worst;
}

// True when no amount and no deposit of any chunk record is negative (or not a number).
inline bool DirtAllNonNegative(const WaterCA& ca) {
  for (int32_t key : ca.dirtChunkList) {
    const DirtChunk& c = *ca.dirtChunks[size_t(key)];
    for (const auto& layer : c.amount)
      for (float v : layer)
        if (!(v >= 0)) return false;
    for (float d : c.deposit)
      if (!(d >= 0)) return false;
  }
  return true;
}

struct DirtTestWorld : SimWorld {
  DirtTestWorld(int tilesWide, int tilesHigh) : SimWorld(tilesWide, tilesHigh, InstallFullCellShapes) {}

  WaterCA& w() { return *ca; }
  void stone(int tx, int ty) { map->setTile(tx, ty, TileStone, 0); }
  // Marks every chunk for this tick, as the flow's rebuild does, with a fresh cell-kind snapshot.
  void markAll() {
    std::fill(ca->chunkActive.begin(), ca->chunkActive.end(), 1);
    for (int y = 0; y < ca->height; ++y)
      for (int x = 0; x < ca->width; ++x) ca->cellKindSnapshot[y][x] = ca->cellKind[y][x];
  }
  void setMass(int x, int y, float m) {
    ca->cellMass[y][x] = m;
    ca->cellMassNext[y][x] = m;
  }
  float amount(int x, int y, int layer) {
    const DirtChunk* chunk = ca->dirtChunkOf(x, y);
    return chunk ? chunk->amount[layer][WaterCA::dirtCellIndex(x, y)] : 0.0f;
  }
  float deposit(int x, int y) {
    const DirtChunk* chunk = ca->dirtChunkOf(x, y);
    return chunk ? chunk->deposit[WaterCA::dirtCellIndex(x, y)] : 0.0f;
  }
  double worstUnexplained() const { return WorstDirtUnexplained(*ca); }
  // Runs one transport pass over every chunk with a record.
  void pass(int interval = 2) {
    ca->dirtRunList.clear();
    for (int32_t key : ca->dirtChunkList) {
      ca->dirtChunks[size_t(key)]->inRunList = 1;
      ca->dirtRunList.push_back(key);
    }
    ca->runDirtTransportPass(interval);
  }
};

}  // namespace tn::test
