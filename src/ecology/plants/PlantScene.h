// What the renderer gets of the plants: the scene published every third tick, the cached pictures of
// the plants and the jobs that the plant images thread renders.
#pragma once

#include <cstdint>
#include <vector>

#include "ecology/plants/PlantAppearance.h"

// Names one tile; also a plant by the tile it stands on.
constexpr uint64_t PlantTileKey(int32_t column, int32_t row) {
  return uint64_t(uint32_t(row + 1024)) << 32 | uint32_t(column + 1024);
}

struct PlantSceneSeed {
  int32_t x = 0;  // cell
  int32_t y = 0;
  uint32_t colour = 0;
};

// Draw code 0: a seed (index into seeds); 1..4: a tile a plant may paint (index into items),
// 2 x layer + 1 for a tile with the plant's own shape cells, + 2 for a free tile beside them.
struct PlantSceneEntry {
  uint64_t key = 0;
  int32_t code = 0;
  int32_t index = 0;
};

// Immutable once built; shared by the simulation and the refresh thread.
struct PlantScene {
  std::vector<PlantAppearance> items;
  std::vector<PlantSceneSeed> seeds;
  std::vector<PlantSceneEntry> entries;  // ascending by key, then code
  int32_t cellSize = 8;
};

// A rendered picture: 10 samples a cell across, 2 rows a cell down, positions relative to the top-left
// corner of the plant's tile (x in tenths, y in halves of a cell).
struct PlantImage {
  uint64_t signature = 0;
  uint64_t requestedSignature = 0;
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // empty while no picture has arrived
  int32_t lastUsed = 0;

  // One sample in five across, each repeated five times: a coarse first picture.
  void renderPreview(const PlantAppearance& appearance, int cellSize);
  // The other four samples of every group at or beside a visible preview sample.
  void renderFull(const PlantAppearance& appearance, int cellSize);
};

struct PlantImageJob {
  uint64_t key = 0;
  uint64_t signature = 0;
  PlantAppearance appearance;
  int32_t cellSize = 8;
  uint8_t firstImage = 0;
};
