// The plants and seeds of the world with their generator, scene hand-over and picture jobs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "world/XorShift32.h"

// One plant, seed tile plant or piece of dead wood.
struct Plant {
  int32_t tileX = 0;
  int32_t tileY = 0;  // stands on soil tile y + 1
  double absorbedWater = 0.0;
  double health = 1.0;
  double reserve = 0.0;
  uint8_t removeMark = 0;
  uint8_t seedTile = 0;
  uint32_t genome = 0;
  uint8_t isSeed = 0;
  uint8_t deadWood = 0;
  double wood = 0.0;
  double decay = 0.0;
  double shapeCells[36] = {};
  double insects = 0.0;
};

// A seed in flight or lying on the ground.
struct Seed {
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double water = 0.0;
  uint32_t genome = 0;
  uint8_t floating = 0;
  double age = 0.0;
};

struct PlantScene;

class PlantPopulation {
 public:
  PlantPopulation() { spriteCache.max_load_factor(1.0f); }

  // Water held by plants (absorbed and reserve) and by seeds.
  double totalWater() const;

  std::vector<Plant> plants;
  std::vector<Seed> seeds;
  XorShift32 generator{PlantPopulationSeed};
  double yearFractionSnapshot = 0.2;
  int64_t appearanceCacheKey = -1;
  int64_t sceneCacheKey = -1;
  std::unordered_map<uint64_t, int32_t> spriteCache;
  std::mutex sceneMutex;
  std::mutex pictureJobMutex;
  std::shared_ptr<const PlantScene> publishedScene;
  std::shared_ptr<const PlantScene> renderScene;
  int32_t seedsMade = 0;
  int32_t seedsLost = 0;
};
