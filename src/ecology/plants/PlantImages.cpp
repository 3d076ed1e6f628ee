// The plant pictures: rendering in two passes on the plant images thread, the job queue, and the sprite
// cache of the refresh thread with its frame start, lookups, sway offsets and sweep of unused entries.
#include <algorithm>
#include <cmath>

#include "ecology/plants/PlantPopulation.h"
#include "util/IntegerDivision.h"

void PlantImage::renderPreview(const PlantAppearance& appearance, int cellSize) {
  PlantAppearance still = appearance;
  still.swayAmplitude = 0.0f;  // sway is applied when the picture is drawn
  constexpr int C = PlantAppearance::GridColumns, R = PlantAppearance::GridRows;
  int c0 = C, c1 = -1, r0 = R, r1 = -1;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      if (still.grid[r * C + c] == 0) continue;
      c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
    }
  }
  if (c1 < 0) {
    x0 = y0 = 0, width = 10 * cellSize, height = 2 * cellSize;
  } else {
    x0 = 10 * cellSize * (c0 - 4), y0 = 2 * cellSize * (r0 - 11);
    width = 10 * cellSize * (c1 - c0 + 1), height = 2 * cellSize * (r1 - r0 + 1);
  }
  pixels.assign(size_t(width) * size_t(height), 0u);
  if (width <= 4) return;
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* row = pixels.data() + size_t(i) * size_t(width);
    for (int32_t j = 0; 5 * j + 4 < width; ++j) {
      const uint32_t colour = still.pixel(x0 + 5 * j + 2, y0 + i, cellSize, 2, 5);
      std::fill_n(row + 5 * j, 5, colour);
    }
  }
}

void PlantImage::renderFull(const PlantAppearance& appearance, int cellSize) {
  PlantAppearance still = appearance;
  still.swayAmplitude = 0.0f;
  const int32_t groups = width / 5;
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* row = pixels.data() + size_t(i) * size_t(width);
    auto middle = [row, groups](int32_t j) { return j >= 0 && j < groups && row[5 * j + 2] != 0; };
    bool left = false, here = middle(0);
    for (int32_t j = 0; j < groups; ++j) {
      const bool right = middle(j + 1);
      const bool work = left || here || right;
      for (int d : {0, 1, 3, 4}) row[5 * j + d] = work ? still.pixel(x0 + 5 * j + d, y0 + i, cellSize, 2, 5) : 0u;
      left = here, here = right;
    }
  }
}

bool PlantPopulation::renderNextImage() {
  PlantImageJob job;
  {
    std::lock_guard<std::mutex> guard(pictureJobMutex);
    if (imageJobs.empty()) return false;
    job = std::move(imageJobs.front());
    imageJobs.erase(imageJobs.begin());
  }
  PlantImage image;
  image.signature = job.signature;
  image.renderPreview(job.appearance, job.cellSize);
  if (job.firstImage) {
    std::lock_guard<std::mutex> guard(pictureJobMutex);
    finishedImages.emplace_back(job.key, image);  // a plant seen for the first time shows at once
  }
  image.renderFull(job.appearance, job.cellSize);
  std::lock_guard<std::mutex> guard(pictureJobMutex);
  finishedImages.emplace_back(job.key, std::move(image));
  ++imagesBuilt;
  return true;
}

void PlantPopulation::imageStats(int& kept, int& built, int& waiting) {
  std::lock_guard<std::mutex> guard(pictureJobMutex);
  kept = imagesKept;
  built = imagesBuilt;
  waiting = int(imageJobs.size());
}

void PlantPopulation::beginFrame() {
  scenes.adopt();
  vegetationCacheKey = -1;
  {
    std::lock_guard<std::mutex> guard(pictureJobMutex);
    for (auto& [key, image] : finishedImages) {
      PlantImage& entry = spriteCache[key];
      entry.signature = image.signature;
      entry.x0 = image.x0, entry.y0 = image.y0, entry.width = image.width, entry.height = image.height;
      entry.pixels = std::move(image.pixels);
      entry.lastUsed = frameCounter;
    }
    finishedImages.clear();
    imagesKept = int32_t(spriteCache.size());
  }
  const PlantScene* scene = scenes.drawn();
  const size_t items = scene ? scene->items.size() : 0;
  itemLookedUp.assign(items, 0);
  itemImages.assign(items, nullptr);
  itemRowOffsets.resize(items);
  for (DirectColour& d : directColours) d.item = -1;
  if (++frameCounter % 100 == 0) {
    std::erase_if(spriteCache, [this](const auto& entry) { return entry.second.lastUsed < frameCounter - SpriteKeepFrames; });
  }
}

const PlantImage* PlantPopulation::itemImage(int32_t item, const PlantAppearance& appearance, int cellSize) {
  if (itemLookedUp[size_t(item)]) return itemImages[size_t(item)];
  itemLookedUp[size_t(item)] = 1;
  const uint64_t key = PlantTileKey(appearance.x, appearance.y);
  PlantImage& entry = spriteCache[key];
  entry.lastUsed = frameCounter;
  const uint64_t sig = appearance.signature();
  const bool hasPixels = !entry.pixels.empty();
  if (hasPixels ? sig != entry.signature && sig != entry.requestedSignature : sig != entry.requestedSignature) {
    entry.requestedSignature = sig;
    std::lock_guard<std::mutex> guard(pictureJobMutex);
    auto job = std::find_if(imageJobs.begin(), imageJobs.end(), [key](const PlantImageJob& j) { return j.key == key; });
    if (job == imageJobs.end()) job = imageJobs.emplace(imageJobs.end());  // a waiting job keeps its turn
    job->key = key;
    job->signature = sig;
    job->appearance = appearance;
    job->cellSize = cellSize;
    job->firstImage = !hasPixels;
  }
  if (!hasPixels) return nullptr;  // drawn from the appearance until the picture arrives
  std::vector<int16_t>& offsets = itemRowOffsets[size_t(item)];
  offsets.resize(size_t(entry.height));
  for (int32_t i = 0; i < entry.height; ++i) {
    const double g = (cellSize - 1) - (i + entry.y0 + 0.5) * 0.5;
    offsets[size_t(i)] =
        g <= 0.0 ? 0
                 : int16_t(std::lround(std::pow(std::min(g / appearance.height, 1.0), 1.5) * appearance.swayAmplitude * 2.0 * 5.0));
  }
  itemImages[size_t(item)] = &entry;
  return &entry;
}

uint32_t PlantPopulation::itemPixel(int32_t item, const PlantAppearance& appearance, int32_t hx, int32_t hy,
                                    int cellSize) {
  const PlantImage* image = itemImage(item, appearance, cellSize);
  const int32_t cx = tn::FloorDiv(hx, 2), cy = tn::FloorDiv(hy, 2);
  if (image != nullptr) {
    const int32_t column = tn::FloorDiv(cx, cellSize) + 4, row = tn::FloorDiv(cy, cellSize) + 11;
    constexpr int C = PlantAppearance::GridColumns, R = PlantAppearance::GridRows;
    if (column < 0 || column >= C || row < 0 || row >= R || appearance.grid[row * C + column] == 0) return 0;
    const int32_t r = hy - image->y0;
    if (r < 0 || r >= image->height) return 0;
    const int32_t s = 5 * hx - itemRowOffsets[size_t(item)][size_t(r)] - image->x0 + 2;
    return s >= 0 && s < image->width ? image->pixels[size_t(r) * size_t(image->width) + size_t(s)] : 0u;
  }
  for (const DirectColour& d : directColours) {
    if (d.item == item && d.cellX == cx && d.cellY == cy) return d.colour;
  }
  const uint32_t colour = appearance.pixel(cx, cy, cellSize, 1, 1);
  directColours[directNext % 4] = DirectColour{item, cx, cy, colour};
  directNext = (directNext + 1) % 4;
  return colour;
}
