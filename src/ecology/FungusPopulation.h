// The fungi and spores of the world with their seed tiles, generator and scene hand-over.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "world/XorShift32.h"

struct Fungus {
  int32_t tileX = 0;
  int32_t tileY = 0;
  int32_t kind = 0;
  double size = 0.0;  // its water
  double age = 0.0;
};

struct Spore {
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  int32_t kind = 0;
  double age = 0.0;
};

struct FungusScene;

class FungusPopulation {
 public:
  // Water held by the fungi (their size).
  double totalWater() const;

  std::vector<Fungus> fungi;
  std::vector<Spore> spores;
  std::vector<uint64_t> seedTiles;  // fungus seed tiles, packed (row << 32) | column
  XorShift32 generator{FungusPopulationSeed};
  int64_t sceneKey = -1;
  std::mutex sceneMutex;
  std::shared_ptr<const FungusScene> publishedScene;
  std::shared_ptr<const FungusScene> renderScene;
};
