// Counting the plants' bases and present shape cells per tile.
#include "ecology/plants/PlantTileIndex.h"

#include <algorithm>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantShapes.h"

// Recounts from zero by replaying the population through addPlant and addCover, the two calls that
// afterwards keep the counts in step with +1 and -1. Both mark their tile through touch, so a
// rebuild at an unchanged map size clears only the tiles used since the last one. A changed size
// reallocates the counts instead.
void PlantTileIndex::rebuild(const std::vector<Plant>& plants, int tileColumns, int tileRows) {
  if (tileColumns != columns_ || tileRows != rows_) {
    columns_ = std::max(0, tileColumns);
    rows_ = std::max(0, tileRows);
    const size_t tiles = size_t(columns_) * size_t(rows_);
    for (int layer = 0; layer < 2; ++layer) {
      cover_[layer].assign(tiles, 0);
      based_[layer].assign(tiles, 0);
    }
    seeds_.assign(tiles, 0);
    touched_.assign(tiles, 0);
    touchedTiles_.clear();
  } else {
    for (size_t tile : touchedTiles_) {
      cover_[0][tile] = cover_[1][tile] = 0;
      based_[0][tile] = based_[1][tile] = 0;
      seeds_[tile] = 0;
      touched_[tile] = 0;
    }
    touchedTiles_.clear();
  }
  seedCells_ = 0;
  for (const Plant& plant : plants) {
    addPlant(plant, 1);
    const PlantShapeList& shape = plant.shape();
    for (int j = 0; j < shape.count; ++j) {
      if (plant.shapeCells[j] > 0.0) addCover(plant, shape.cells[j].dx, shape.cells[j].dy, 1);
    }
  }
}

void PlantTileIndex::touch(size_t tile) {
  if (touched_[tile]) return;
  touched_[tile] = 1;
  touchedTiles_.push_back(tile);
}

void PlantTileIndex::addCover(const Plant& plant, int dx, int dy, int delta) {
  // Counted before the bounds test, so cells of seeds beyond the map edge are included.
  if (plant.isSeed) seedCells_ += delta;
  const int tx = plant.tileX + dx, ty = plant.tileY + dy;
  if (!inside(tx, ty)) return;
  const size_t tile = at(tx, ty);
  touch(tile);
  cover_[plant.layer & 1][tile] += delta;
}

// Reads isSeed, tile and layer at the time of the call: a plant about to change one of them must
// be taken out with -1 first and added again afterwards.
void PlantTileIndex::addPlant(const Plant& plant, int delta) {
  if (!inside(plant.tileX, plant.tileY)) return;
  const size_t tile = at(plant.tileX, plant.tileY);
  touch(tile);
  if (plant.isSeed) {
    seeds_[tile] += delta;
  } else {
    based_[plant.layer & 1][tile] += delta;
  }
}
