// The plant pictures of the painting side: the refresh thread's lookups and picture cache for the scene
// it adopted, and the picture jobs and finished pictures it shares with the plant images thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecology/plants/PlantScene.h"

// The simulation never touches this object: the refresh thread owns everything but the job queue,
// which it shares with the plant images thread under pictureJobMutex.
class PlantPictures {
 public:
  PlantPictures() { spriteCache.max_load_factor(1.0f); }

  // Picture entries not looked up for this many frames are dropped.
  static constexpr int32_t SpriteKeepFrames = 300;

  // Refresh thread, once per painting pass: the scene adopted for this pass (nullptr before the first
  // one) and the finished pictures.
  void beginFrame(const PlantScene* scene);
  // Refresh thread: the plant and seed colours of the four quarters of a cell (top left, top right,
  // bottom left, bottom right); returns how many are not transparent.
  int pixelAt(int32_t cellX, int32_t cellY, uint32_t out[4]);
  // Refresh thread: the plant colour of a whole cell, 0 for none.
  uint32_t cellColour(int32_t cellX, int32_t cellY);
  // Refresh thread: one item's colour at a half cell (hx, hy) relative to the top-left of its tile.
  uint32_t itemPixel(int32_t item, const PlantAppearance& appearance, int32_t hx, int32_t hy, int cellSize);
  // Refresh thread: the item's cached picture, or nullptr while it has none; queues a job for a missing
  // or stale picture.
  const PlantImage* itemImage(int32_t item, const PlantAppearance& appearance, int cellSize);
  // Plant images thread: renders the oldest job; false when there was none.
  bool renderNextImage();
  // Any thread: cache entries at the last frame start, pictures rendered, jobs waiting.
  void imageStats(int& kept, int& built, int& waiting);

  // Refresh thread only, no lock: the scene of this pass, the tile lookup, the pictures, per item of the
  // scene its lookup, picture and sway offsets, and the last colours drawn without a picture.
  const PlantScene* scene = nullptr;
  int64_t vegetationCacheKey = -1;
  uint64_t vegetationCacheFirst = 0;
  uint64_t vegetationCacheEnd = 0;
  std::unordered_map<uint64_t, PlantImage> spriteCache;
  std::vector<uint8_t> itemLookedUp;
  std::vector<const PlantImage*> itemImages;
  std::vector<std::vector<int16_t>> itemRowOffsets;
  int32_t frameCounter = 0;
  struct DirectColour {
    int32_t item = -1;
    int32_t cellX = 0;
    int32_t cellY = 0;
    uint32_t colour = 0;
  };
  DirectColour directColours[4];
  int32_t directNext = 0;
  // Between the refresh thread (queues jobs, takes finished pictures) and the plant images thread (takes
  // jobs, hands back pictures); the counts are read by the console. All under the mutex.
  std::mutex pictureJobMutex;
  std::vector<PlantImageJob> imageJobs;
  std::vector<std::pair<uint64_t, PlantImage>> finishedImages;
  int32_t imagesBuilt = 0;
  int32_t imagesKept = 0;
};
