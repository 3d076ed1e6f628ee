// The plants indexed by map tile: per tile and layer how many present shape cells cover it and how many
// plants are based there, so placement tests look at a few tiles instead of the whole population.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Plant;

class PlantTileIndex {
 public:
  // Recounts everything from the population for a map of that many tiles.
  void rebuild(const std::vector<Plant>& plants, int tileColumns, int tileRows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool inside(int tx, int ty) const { return tx >= 0 && ty >= 0 && tx < columns_ && ty < rows_; }

  // Present shape cells (amount above 0) of plants of that layer covering the tile.
  int cover(int tx, int ty, int layer) const { return inside(tx, ty) ? cover_[layer & 1][at(tx, ty)] : 0; }
  // Lying seeds based on the tile (either layer), and the other plants based there per layer.
  int seedsAt(int tx, int ty) const { return inside(tx, ty) ? seeds_[at(tx, ty)] : 0; }
  int plantsAt(int tx, int ty, int layer) const { return inside(tx, ty) ? based_[layer & 1][at(tx, ty)] : 0; }

  // Keeps the counts in step while a pass changes a plant.
  // delta +1 when the cell appeared, -1 when it vanished.
  void addCover(const Plant& plant, int dx, int dy, int delta);
  void addPlant(const Plant& plant, int delta);
  // Present shape cells of lying seeds: while there are none, covers need no correction for them.
  int seedCells() const { return seedCells_; }

 private:
  size_t at(int tx, int ty) const { return size_t(ty) * size_t(columns_) + size_t(tx); }
  void touch(size_t tile);

  int columns_ = 0;
  int rows_ = 0;
  std::vector<int32_t> cover_[2];
  std::vector<int32_t> based_[2];
  std::vector<int32_t> seeds_;
  std::vector<uint8_t> touched_;
  std::vector<size_t> touchedTiles_;  // cleared again by the next rebuild
  int seedCells_ = 0;
};
