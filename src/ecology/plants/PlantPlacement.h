// Where a plant may grow a cell or take root, and which of the two layers a new plant takes. The
// population's tile index must be fresh; tileOpen(tx, ty) says whether a tile is wholly open.
#pragma once

#include <cstddef>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantStores.h"
#include "ecology/plants/PlantShapes.h"

namespace tn {

// Present shape cells of that plant covering the tile in its layer.
inline int OwnCover(const Plant& plant, int tx, int ty) {
  const PlantShapeList& shape = plant.shape();
  int n = 0;
  for (int j = 0; j < shape.count; ++j) {
    n += plant.shapeCells[j] > 0.0 && plant.tileX + shape.cells[j].dx == tx && plant.tileY + shape.cells[j].dy == ty;
  }
  return n;
}

inline const Plant* SkippedPlant(const PlantPopulation& population, size_t skip) {
  return skip < population.records().size() ? &population.records()[skip] : nullptr;
}

// A free tile for a new shape cell of a plant of that layer (the skipped plant does not count).
template <class TileOpen>
bool PlantCellFree(const PlantPopulation& population, int x, int y, size_t skip, int layer, TileOpen&& tileOpen) {
  if (x < 0 || y < 0) return false;
  const PlantTileIndex& index = population.tiles();
  const Plant* skipped = SkippedPlant(population, skip);
  const bool skippedHere = skipped != nullptr && skipped->tileX == x && skipped->tileY == y;
  // A lying seed based here blocks both layers, any other plant based here its own.
  if (index.seedsAt(x, y) - int(skippedHere && skipped->isSeed) > 0) return false;
  if (index.plantsAt(x, y, layer) - int(skippedHere && !skipped->isSeed && skipped->layer == layer) > 0) return false;
  int cover = index.cover(x, y, layer);
  if (cover > 0 && skipped != nullptr && skipped->layer == layer) cover -= OwnCover(*skipped, x, y);
  // The tile's 64 cells are looked at last: most refusals in a forest are crowns, not rock.
  return cover <= 0 && tileOpen(x, y);
}

// A free tile with no other grown plant of that layer based next to it.
template <class TileOpen>
bool CanRootAt(const PlantPopulation& population, int x, int y, size_t skip, int layer, TileOpen&& tileOpen) {
  const PlantTileIndex& index = population.tiles();
  const Plant* skipped = SkippedPlant(population, skip);
  for (int ty = y - 1; ty <= y + 1; ++ty) {
    for (int tx = x - 1; tx <= x + 1; ++tx) {
      int n = index.plantsAt(tx, ty, layer);
      if (skipped != nullptr && !skipped->isSeed && skipped->layer == layer && skipped->tileX == tx &&
          skipped->tileY == ty) {
        --n;
      }
      if (n > 0) return false;
    }
  }
  return PlantCellFree(population, x, y, skip, layer, tileOpen);
}

// 0 front, 1 back, -1 neither; where both are free, the layer with fewer crown cells around, else a draw.
template <class TileOpen>
int ChooseLayer(PlantPopulation& population, int x, int y, size_t skip, TileOpen&& tileOpen) {
  PlantFields& stores = PlantStores::of(population);
  const bool front = CanRootAt(population, x, y, skip, 0, tileOpen);
  const bool back = CanRootAt(population, x, y, skip, 1, tileOpen);
  if (!front && !back) return -1;
  if (front != back) return front ? 0 : 1;
  int cells[2] = {0, 0};
  for (int layer = 0; layer < 2; ++layer) {
    for (int ty = y - 8; ty <= y; ++ty) {
      for (int tx = x - 3; tx <= x + 3; ++tx) cells[layer] += stores.tileIndex.cover(tx, ty, layer);
    }
  }
  // The counts above hold every plant; take out the skipped one and lying seeds.
  auto takeOut = [&](const Plant& plant) {
    const PlantShapeList& shape = plant.shape();
    for (int j = 0; j < shape.count; ++j) {
      const int tx = plant.tileX + shape.cells[j].dx, ty = plant.tileY + shape.cells[j].dy;
      if (plant.shapeCells[j] > 0.0 && stores.tileIndex.inside(tx, ty) && tx >= x - 3 && tx <= x + 3 &&
          ty >= y - 8 && ty <= y) {
        --cells[plant.layer & 1];
      }
    }
  };
  const Plant* skipped = SkippedPlant(population, skip);
  if (skipped != nullptr) takeOut(*skipped);
  if (stores.tileIndex.seedCells() > 0) {
    for (size_t i = 0; i < stores.plants.size(); ++i) {
      if (i != skip && stores.plants[i].isSeed) takeOut(stores.plants[i]);
    }
  }
  if (cells[0] != cells[1]) return cells[0] < cells[1] ? 0 : 1;
  return stores.generator.uniform() >= 0.5 ? 1 : 0;
}

}  // namespace tn
