// Sizing, resetting and releasing the cloud layer's arrays.
#include "ecology/weather/CloudLayer.h"

#include <algorithm>
#include <mutex>

// Gives the sky's arrays their size, empties them for a new or reset world and frees their memory.
// The three entry points that do this take frontMutex, since the renderer may be sampling the
// front picture meanwhile. The shared clearing and the row count take no lock themselves, because
// locking this mutex twice on one thread is not allowed. Each path ends by recomputing the row
// count, so it matches the picture.
void CloudLayer::resize(int newWidth, int newPixelSize) {
  std::lock_guard<std::mutex> guard(frontMutex);
  width = newWidth;
  pixelSize = newPixelSize;
  const size_t columns = size_t(width);
  // With 100 columns and pixel size 8, an image has 100 x 8 x 96 = 76800 pixels.
  const size_t pixels = columns * size_t(pixelSize) * size_t(SkyRowsPerPixelSize * pixelSize);
  cover.assign(columns, 0.0);
  snapshotCover.assign(columns, 0.0);
  sizeSum.assign(columns, 0.0);
  snapshotMeanSize.assign(columns, 0.0);
  speedSum.assign(columns, 0.0);
  snapshotSpeed.assign(columns, 0.0f);
  frontSpeed.assign(columns, 0.0f);
  frontEmpty.assign(columns, 1);
  backEmpty.assign(columns, 1);
  frontImage.assign(pixels, 0);
  backImage.assign(pixels, 0);
  clearContents();
}

void CloudLayer::updateCloudRows() {
  // all_of is true for an empty list, so a released layer also counts as having no cloud rows.
  const bool empty = std::all_of(frontEmpty.begin(), frontEmpty.end(), [](uint8_t e) { return e != 0; });
  cloudRows.store(width > 0 && !empty ? SkyRowsPerPixelSize * pixelSize : 0, std::memory_order_relaxed);
}

void CloudLayer::resetContents() {
  std::lock_guard<std::mutex> guard(frontMutex);
  clearContents();
}

// Call with frontMutex held. It overwrites values in place and leaves the array lengths alone.
void CloudLayer::clearContents() {
  clouds.clear();
  for (double& v : cover) v = 0.0;
  for (double& v : snapshotCover) v = 0.0;
  for (double& v : sizeSum) v = 0.0;
  for (double& v : speedSum) v = 0.0;
  for (double& v : snapshotMeanSize) v = 10.5;
  for (float& v : snapshotSpeed) v = 1.0f;
  for (float& v : frontSpeed) v = 1.0f;
  for (uint32_t& p : frontImage) p = 0;
  for (uint32_t& p : backImage) p = 0;
  for (uint8_t& e : frontEmpty) e = 1;
  for (uint8_t& e : backEmpty) e = 1;
  // Must follow the reset of frontEmpty, whose flags it reads.
  updateCloudRows();
  painting = 0;
  skyClear = 1;
  frontPixelScroll = 0;
  cycleScroll = 0.0;
  frontScroll = 0.0;
  driftCounter = 0;
  scroll = 0.0;
  pixelScroll = 0;
  driftOffset.store(0.0f);
  subPixelOffset.store(0.0f);
}

// Swapping with an empty temporary gives the memory back, whereas clear() would keep the capacity.
void CloudLayer::release() {
  std::lock_guard<std::mutex> guard(frontMutex);
  std::vector<double>().swap(cover);
  std::vector<double>().swap(snapshotCover);
  std::vector<double>().swap(sizeSum);
  std::vector<double>().swap(snapshotMeanSize);
  std::vector<double>().swap(speedSum);
  std::vector<float>().swap(snapshotSpeed);
  std::vector<float>().swap(frontSpeed);
  std::vector<uint32_t>().swap(frontImage);
  std::vector<uint32_t>().swap(backImage);
  std::vector<uint8_t>().swap(frontEmpty);
  std::vector<uint8_t>().swap(backEmpty);
  clouds.clear();
  // A width of 0 makes drift and computeCover return at once, so they do not touch the freed
  // arrays.
  width = 0;
  updateCloudRows();
}

double CloudLayer::totalWater() const {
  double sum = 0.0;
  for (const Cloud& cloud : clouds) sum += cloud.water;
  return sum;
}
