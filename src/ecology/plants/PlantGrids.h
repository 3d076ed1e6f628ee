// The plants' form each tick: shape cells appear, grow and vanish with the grown fraction; occupancy
// grids and the light behind front crowns are rebuilt when something changed; the minimap marks.
// tileOpen(tx, ty) says whether a tile is wholly open; the population's tile index must be fresh and
// is kept so.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ecology/plants/PlantPlacement.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantStores.h"
#include "ecology/plants/PlantShapes.h"
#include "world/core/PositionHash.h"

namespace tn {

// Shape cells of every plant in list order; a cell may only appear on a tile free for the plant's layer.
template <class TileOpen>
void GrowShapeCells(PlantPopulation& population, TileOpen&& tileOpen) {
  PlantFields& stores = PlantStores::of(population);
  for (size_t i = 0; i < stores.plants.size(); ++i) {
    Plant& p = stores.plants[i];
    const uint32_t t = positionHash(p.tileX, p.tileY) * 374761393u;
    double g = 0.0, reach = 0.0;
    if (p.deadWood) {
      g = reach = (1.0 - p.decay) * p.wood;
    } else {
      g = p.isSeed ? 0.0 : p.grown();
      double cap = 0.8 + (1.0 - 0.8) * hashUnit(t + 417312807u);
      if (p.layer == 1) cap *= 1.0 - 2.0 * 0.3 * (1.0 - p.light);
      reach = std::min(g, cap);
    }
    const PlantShapeList& shape = p.shape();
    const int32_t* links = PlantShapeLinks(p.species(), p.sizeClass());
    bool changed = false;
    for (int j = 0; j < Plant::ShapeCellCount; ++j) {
      const double old = p.shapeCells[j];
      double amount = 0.0;
      if (j < shape.count) {
        const PlantShapeCell& cell = shape.cells[j];
        const uint32_t s = t - 2109512134u + uint32_t(j) * 668265263u;
        const bool neverGrows = cell.part == PlantFoliage && cell.dx != 0 && hashUnit(s) < 0.12;
        const double h = std::clamp(cell.threshold + 0.12 * (hashUnit(s + 1054756067u) - 0.5), 0.05, 0.98);
        const bool parentGone = links[j] >= 0 && p.shapeCells[links[j]] <= 0.0;
        if (!neverGrows && !parentGone && g >= h) {
          const bool present = old > 0.0 ||
                               (!p.deadWood && h <= reach &&
                                PlantCellFree(population, p.tileX + cell.dx, p.tileY + cell.dy, i, p.layer, tileOpen));
          if (present) amount = std::clamp((g - h) / 0.08, 1e-6, 1.0);
        }
      }
      p.shapeCells[j] = amount;
      if ((old > 0.0) != (amount > 0.0)) {
        changed = true;
        // The index counts the cells of the list only; values beyond it come from a stored file.
        if (j < shape.count) stores.tileIndex.addCover(p, shape.cells[j].dx, shape.cells[j].dy, amount > 0.0 ? 1 : -1);
      }
    }
    if (changed) p.gridDirty = 1;
  }
}

// The plant's occupancy grid: 2 on present cells and the base, 1 on open tiles beside them.
template <class TileOpen>
void RebuildPlantGrid(Plant& p, TileOpen&& tileOpen) {
  constexpr int C = Plant::GridColumns, R = Plant::GridRows;
  std::fill(p.grid, p.grid + C * R, uint8_t(0));
  const PlantShapeList& shape = p.shape();
  for (int j = 0; j < shape.count; ++j) {
    if (p.shapeCells[j] <= 0.0) continue;
    const int c = shape.cells[j].dx + 4, r = shape.cells[j].dy + 11;
    if (c >= 0 && c < C && r >= 0 && r < R) p.grid[r * C + c] = 2;
  }
  p.grid[11 * C + 4] = 2;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      if (p.grid[r * C + c] != 0) continue;
      bool touches = false;
      for (int dr = -1; dr <= 1 && !touches; ++dr) {
        for (int dc = -1; dc <= 1 && !touches; ++dc) {
          const int rr = r + dr, cc = c + dc;
          touches = rr >= 0 && rr < R && cc >= 0 && cc < C && p.grid[rr * C + cc] == 2;
        }
      }
      const int tx = p.tileX - 4 + c, ty = p.tileY - 11 + r;
      if (touches && tx >= 0 && ty >= 0 && tileOpen(tx, ty)) p.grid[r * C + c] = 1;
    }
  }
}

// Grids when dirty, on a map change or staggered once in 64 passes; light of the back layer behind
// front crowns on a map change and every 64th pass (the population's per-tile scratch is kept zero).
template <class TileOpen>
void UpdatePlantGrids(PlantPopulation& population, bool mapChanged, TileOpen&& tileOpen) {
  PlantFields& stores = PlantStores::of(population);
  std::vector<uint8_t>& coveredScratch = stores.coveredScratch;
  const int32_t pass = ++stores.gridPassCounter;
  for (size_t i = 0; i < stores.plants.size(); ++i) {
    Plant& p = stores.plants[i];
    if (mapChanged || p.gridDirty || (uint32_t(pass) + uint32_t(i)) % 64u == 0) {
      RebuildPlantGrid(p, tileOpen);
      p.gridDirty = 0;
    }
  }
  if (!mapChanged && pass % 64 != 0) return;
  const PlantTileIndex& index = stores.tileIndex;
  auto tileSlot = [&](int tx, int ty) -> uint8_t* {
    if (!index.inside(tx, ty)) return nullptr;
    return &coveredScratch[size_t(ty) * size_t(index.columns()) + size_t(tx)];
  };
  coveredScratch.resize(size_t(index.columns()) * size_t(index.rows()), 0);
  auto forPresentCells = [](const Plant& p, auto&& fn) {
    const PlantShapeList& shape = p.shape();
    for (int j = 0; j < shape.count; ++j) {
      if (p.shapeCells[j] > 0.0) fn(p.tileX + shape.cells[j].dx, p.tileY + shape.cells[j].dy);
    }
  };
  auto live = [](const Plant& p) { return !p.isSeed && !p.deadWood; };
  for (const Plant& p : stores.plants) {
    if (p.layer != 0 || !live(p)) continue;
    forPresentCells(p, [&](int tx, int ty) {
      if (uint8_t* slot = tileSlot(tx, ty)) *slot = 1;
    });
  }
  for (Plant& p : stores.plants) {
    p.light = 1.0;
    if (p.layer != 1 || !live(p)) continue;
    int n = 0, k = 0;
    forPresentCells(p, [&](int tx, int ty) {
      ++n;
      const uint8_t* slot = tileSlot(tx, ty);
      k += slot != nullptr && *slot != 0;
    });
    if (n > 0) p.light = 1.0 - 0.5 * double(k) / double(n);
  }
  for (const Plant& p : stores.plants) {
    if (p.layer != 0 || !live(p)) continue;
    forPresentCells(p, [&](int tx, int ty) {
      if (uint8_t* slot = tileSlot(tx, ty)) *slot = 0;
    });
  }
}

// A mark for the minimap of every plant that is not a lying seed, in list order.
inline void BuildPlantMarks(const PlantPopulation& population, std::vector<PlantMarkView>& marks) {
  marks.clear();
  for (const Plant& p : population.records()) {
    if (p.isSeed) continue;
    const PlantShapeList& shape = p.shape();
    int height = 0;
    for (int j = 0; j < shape.count; ++j) {
      if (p.shapeCells[j] > 0.0) height = std::max(height, -shape.cells[j].dy);
    }
    marks.push_back(PlantMarkView{p.tileX, p.tileY, height, uint8_t(p.deadWood ? 1 : 0)});
  }
}

}  // namespace tn
