// The picture side of the plants: the job queue between the refresh and the plant images thread, and the
// refresh thread's sprite cache with its frame start, lookups, sway offsets and sweep of unused entries.
#include <algorithm>
#include <cmath>

#include "ecology/plants/PlantPictures.h"
#include "util/IntegerDivision.h"

// The mutex is held only to take the job and to hand over pictures, so the refresh thread does not
// wait while one is rendered. As the job has left the queue, a new request for the same plant
// meanwhile becomes a job of its own.
bool PlantPictures::renderNextImage() {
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
    // Handed over as a copy, because renderFull goes on working with the preview's pixels in
    // image.
    finishedImages.emplace_back(job.key, image);  // a plant seen for the first time shows at once
  }
  image.renderFull(job.appearance, job.cellSize);
  std::lock_guard<std::mutex> guard(pictureJobMutex);
  // Appended after the preview, so beginFrame, which takes the list in order, ends with the full
  // picture even when both arrive in one frame.
  finishedImages.emplace_back(job.key, std::move(image));
  ++imagesBuilt;
  return true;
}

void PlantPictures::imageStats(int& kept, int& built, int& waiting) {
  std::lock_guard<std::mutex> guard(pictureJobMutex);
  // Reads the count stored at the frame start instead of spriteCache, which the mutex does not
  // guard.
  kept = imagesKept;
  built = imagesBuilt;
  waiting = int(imageJobs.size());
}

// Must run before the pass's itemImage and itemPixel calls, since it sizes the lists they index by
// item.
void PlantPictures::beginFrame(const PlantScene* adopted) {
  scene = adopted;
  vegetationCacheKey = -1;
  {
    std::lock_guard<std::mutex> guard(pictureJobMutex);
    for (auto& [key, image] : finishedImages) {
      // Copied field by field so that the entry keeps its requestedSignature; assigning the whole
      // image would replace it with one the images thread did not set.
      PlantImage& entry = spriteCache[key];
      entry.signature = image.signature;
      entry.x0 = image.x0, entry.y0 = image.y0, entry.width = image.width, entry.height = image.height;
      entry.pixels = std::move(image.pixels);
      entry.lastUsed = frameCounter;
    }
    finishedImages.clear();
    imagesKept = int32_t(spriteCache.size());
  }
  const size_t items = scene ? scene->items.size() : 0;
  itemLookedUp.assign(items, 0);
  itemImages.assign(items, nullptr);
  // Old offsets may remain here: itemImage rewrites an item's offsets before it hands out the
  // picture.
  itemRowOffsets.resize(items);
  // Item numbers belong to one scene, so colours remembered for the last one must not match.
  for (DirectColour& d : directColours) d.item = -1;
  if (++frameCounter % 100 == 0) {
    // At frame 400, entries last used before frame 100 go. This happens while itemImages holds
    // only null pointers, so none is left dangling.
    std::erase_if(spriteCache, [this](const auto& entry) { return entry.second.lastUsed < frameCounter - SpriteKeepFrames; });
  }
}

// Does its work once per item and pass; later calls return the remembered result, including
// nullptr. The stored pointers survive new cache entries, as an unordered_map does not move its
// elements.
const PlantImage* PlantPictures::itemImage(int32_t item, const PlantAppearance& appearance, int cellSize) {
  if (itemLookedUp[size_t(item)]) return itemImages[size_t(item)];
  itemLookedUp[size_t(item)] = 1;
  const uint64_t key = PlantTileKey(appearance.x, appearance.y);
  PlantImage& entry = spriteCache[key];
  entry.lastUsed = frameCounter;
  const uint64_t sig = appearance.signature();
  const bool hasPixels = !entry.pixels.empty();
  // A shown picture is stale when its signature matches neither the picture nor the last request.
  // Comparing with the request keeps a job from being queued again every frame while it waits.
  if (hasPixels ? sig != entry.signature && sig != entry.requestedSignature : sig != entry.requestedSignature) {
    entry.requestedSignature = sig;
    std::lock_guard<std::mutex> guard(pictureJobMutex);
    auto job = std::find_if(imageJobs.begin(), imageJobs.end(), [key](const PlantImageJob& j) { return j.key == key; });
    if (job == imageJobs.end()) job = imageJobs.emplace(imageJobs.end());  // a waiting job keeps its turn
    job->key = key;
    job->signature = sig;
    job->appearance = appearance;
    job->cellSize = cellSize;
    // Only a plant without pixels gets the preview; otherwise a coarse picture would replace a
    // finished one.
    job->firstImage = !hasPixels;
  }
  if (!hasPixels) return nullptr;  // drawn from the appearance until the picture arrives
  std::vector<int16_t>& offsets = itemRowOffsets[size_t(item)];
  offsets.resize(size_t(entry.height));
  for (int32_t i = 0; i < entry.height; ++i) {
    // Height in cells above the top of the tile's bottom cell row; a picture row is half a cell.
    // The sway is then turned into picture samples, ten to a cell: 0.8 cells at the tip gives an
    // offset of 8.
    const double g = (cellSize - 1) - (i + entry.y0 + 0.5) * 0.5;
    offsets[size_t(i)] =
        g <= 0.0 ? 0
                 : int16_t(std::lround(std::pow(std::min(g / appearance.height, 1.0), 1.5) * appearance.swayAmplitude * 2.0 * 5.0));
  }
  itemImages[size_t(item)] = &entry;
  return &entry;
}

uint32_t PlantPictures::itemPixel(int32_t item, const PlantAppearance& appearance, int32_t hx, int32_t hy,
                                    int cellSize) {
  const PlantImage* image = itemImage(item, appearance, cellSize);
  const int32_t cx = tn::FloorDiv(hx, 2), cy = tn::FloorDiv(hy, 2);
  if (image != nullptr) {
    const int32_t column = tn::FloorDiv(cx, cellSize) + 4, row = tn::FloorDiv(cy, cellSize) + 11;
    constexpr int C = PlantAppearance::GridColumns, R = PlantAppearance::GridRows;
    // Clips at the tile where the sample is drawn, before sway, as PlantAppearance::pixel does, so
    // a swaying picture does not spill out of the plant's shape.
    if (column < 0 || column >= C || row < 0 || row >= R || appearance.grid[row * C + column] == 0) return 0;
    const int32_t r = hy - image->y0;
    if (r < 0 || r >= image->height) return 0;
    // A half cell spans five samples, and + 2 takes the middle one. With hx 3, offset 4 and x0 -80
    // the sample is 15 - 4 + 80 + 2 = 93.
    const int32_t s = 5 * hx - itemRowOffsets[size_t(item)][size_t(r)] - image->x0 + 2;
    return s >= 0 && s < image->width ? image->pixels[size_t(r) * size_t(image->width) + size_t(s)] : 0u;
  }
  // Without a picture the four half cells of a cell share one colour, so the last four results are
  // kept to avoid painting the same cell again.
  for (const DirectColour& d : directColours) {
    if (d.item == item && d.cellX == cx && d.cellY == cy) return d.colour;
  }
  const uint32_t colour = appearance.pixel(cx, cy, cellSize, 1, 1);
  directColours[directNext % 4] = DirectColour{item, cx, cy, colour};
  directNext = (directNext + 1) % 4;
  return colour;
}
