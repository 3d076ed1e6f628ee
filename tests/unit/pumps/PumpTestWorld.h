// A small world with pumps and hoses for the simulation-level pump tests: full-cell stone shapes, the
// simulation sized to the map, and the water and dirt balances.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Map.h"
#include "WaterCA.h"
#include "world/DirtBalance.h"
#include "world/TileKind.h"

struct PumpTestWorld {
  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<WaterCA> ca = std::make_unique<WaterCA>();

  PumpTestWorld(int tilesWide, int tilesHigh) {
    map->resize(tilesWide, tilesHigh);
    std::vector<uint64_t> masks(TileKindCount, ~uint64_t(0));
    masks[TileEmpty] = 0;
    map->setKindMasks(masks);
    map->rebuildCellMasks();
    ca->allocate(*map);
  }

  void place(int tx, int ty, uint16_t kind) { map->placeTile(tx, ty, kind, 0); }
  void setMass(int x, int y, float m) {
    ca->cellMass[y][x] = m;
    ca->cellMassNext[y][x] = m;
    ca->wetFlags[y][x] = m > WaterCA::WetThreshold ? 1 : 0;
    ca->wetFlagsNext[y][x] = ca->wetFlags[y][x];
  }
  void fillTile(int tx, int ty, float m) {
    for (int y = 8 * ty; y < 8 * ty + 8; ++y)
      for (int x = 8 * tx; x < 8 * tx + 8; ++x) setMass(x, y, m);
  }
  // Marks every chunk for this tick with a fresh cell-kind snapshot, as the chunk rebuild does.
  void markAll() {
    std::fill(ca->chunkActive.begin(), ca->chunkActive.end(), 1);
    for (int y = 0; y < ca->height; ++y)
      for (int x = 0; x < ca->width; ++x) ca->cellKindSnapshot[y][x] = ca->cellKind[y][x];
  }
  // The pump steps of one tick on a fully marked world.
  void pumpTick() {
    ca->syncMapTiles();
    markAll();
    ca->wakePumpsAndHoses();
    ca->pumpsAndHoses();
  }

  double cellWater() const {
    double sum = 0.0;
    for (int y = 0; y < ca->height; ++y)
      for (int x = 0; x < ca->width; ++x) sum += ca->cellMass[y][x];
    return sum;
  }
  double totalWater() const { return cellWater() + ca->reservoirTotal() + ca->hoseWater(); }
  double worstDirtUnexplained() const {
    const DirtTotals totals = ca->dirtTotals();
    double worst = 0.0;
    for (int k = 0; k < DirtLayerCount; ++k) worst = std::max(worst, std::fabs(DirtUnexplained(totals, k)));
    return worst;
  }
  size_t parcelCount(int pumpColumn, int pumpRow) const {
    const auto entry = ca->hoseMap.find({pumpColumn, pumpRow});
    return entry == ca->hoseMap.end() ? 0 : entry->second.size();
  }
};
