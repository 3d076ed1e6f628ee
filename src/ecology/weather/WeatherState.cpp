// The weather's state: sizing, reset, totals, blob pieces and the published drops.
#include "ecology/weather/WeatherState.h"

#include <algorithm>
#include <cmath>

#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"

void WeatherState::resize(int tileColumns) {
  cloudLayer.resize(tileColumns, 8);
  vapour.assign(size_t(tileColumns), 0.0);
}

void WeatherState::release() { cloudLayer.release(); }

void WeatherState::reset() {
  cloudLayer.resetContents();
  drops.clear();
  landings.clear();
  landingMap.clear();
  pendingEmitters.clear();
  std::fill(vapour.begin(), vapour.end(), 0.0);
}

bool WeatherState::addVapour(int column, double amount) {
  if (column < 0 || size_t(column) >= vapour.size()) return false;
  double& store = vapour[size_t(column)];
  store += amount;
  if (store < 0.25) return true;
  cloudLayer.giveToSky(column, store);
  store = 0.0;
  return true;
}

void WeatherState::addWater(WaterStatistics& stats) const {
  for (const Cloud& cloud : cloudLayer.clouds) stats.airWater += cloud.water;
  for (double v : vapour) stats.airWater += v;
  for (const FallingDrop& drop : drops) stats.dropWater += drop.water;
}

void WeatherState::addDirt(DirtTotals& totals) const {
  for (const FallingDrop& drop : drops)
    for (int k = 0; k < DirtLayerCount; ++k) totals.inAir[k] += drop.dirt[k];
}

void WeatherState::saveDrops(BlobWriter& out) const { tn::WriteDropSection(drops, out); }

bool WeatherState::loadDrops(BlobReader& in, int32_t width, int32_t height) {
  return tn::ReadDropSection(in, drops, width, height);
}

void WeatherState::saveVapour(BlobWriter& out) const { tn::WriteVapourSection(vapour, out); }

bool WeatherState::loadVapour(BlobReader& in) { return tn::ReadVapourSection(in, vapour); }

void WeatherState::keepAndPublishDrops(int gridWidth) {
  landingMap.clear();
  draftDrops.resize(drops.size());
  size_t kept = 0;
  for (size_t i = 0; i < drops.size(); ++i) {
    if (drops[i].splash ? drops[i].life <= 0 : drops[i].life < 0) continue;
    if (kept != i) drops[kept] = std::move(drops[i]);
    const FallingDrop& d = drops[kept];
    if (d.forming) landingMap.set(int32_t(std::floor(d.y)) * gridWidth + int32_t(std::floor(d.x)), int32_t(kept));
    FallingDropView& v = draftDrops[kept];
    v.x = float(d.x);
    v.y = float(d.y);
    v.vx = float(d.vx);
    v.vy = float(d.vy);
    v.splash = d.splash;
    v.stream = d.drip;
    v.hanging = d.forming;
    v.snow = d.snow;
    v.startRow = float(d.originRow);
    ++kept;
  }
  drops.resize(kept);
  draftDrops.resize(kept);
  std::lock_guard<std::mutex> guard(dropMutex);
  if (!pendingEmitters.empty()) {
    if (soundEmitters.size() < 4096) soundEmitters.insert(soundEmitters.end(), pendingEmitters.begin(), pendingEmitters.end());
    pendingEmitters.clear();
  }
  publishedDrops.swap(draftDrops);
}

void WeatherState::copyDrops(std::vector<FallingDropView>& list) {
  std::lock_guard<std::mutex> guard(dropMutex);
  list = publishedDrops;
}

void WeatherState::takeSoundEmitters(std::vector<SoundEmitter>& list) {
  listenerFlag.store(1);
  list.clear();
  std::lock_guard<std::mutex> guard(dropMutex);
  list.swap(soundEmitters);
}
