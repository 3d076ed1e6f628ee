// The weather's state: sizing, reset, totals, blob pieces and the published drops.
#include "ecology/weather/WeatherState.h"

#include <algorithm>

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
  std::fill(vapour.begin(), vapour.end(), 0.0);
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

bool WeatherState::loadDrops(BlobReader& in) { return tn::ReadDropSection(in, drops); }

void WeatherState::saveVapour(BlobWriter& out) const { tn::WriteVapourSection(vapour, out); }

bool WeatherState::loadVapour(BlobReader& in) { return tn::ReadVapourSection(in, vapour); }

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
