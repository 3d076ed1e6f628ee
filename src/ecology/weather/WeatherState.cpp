// The weather's state: sizing, resets, totals and counts, blob pieces and the published drops.
#include "ecology/weather/WeatherState.h"

#include <algorithm>
#include <cmath>

#include "ecology/weather/WeatherSections.h"
#include "world/state/WaterStatistics.h"

// Keeps airborne water in three stores, clouds, vapour per tile column and a drop list, and
// carries it between them and the totals, the blob and the reader threads. The vapour store's
// size, set here, is the column count that later additions and loads are checked against. Droplet
// index entries and stored dirt refer to drops by their place in the list, so steps that shorten
// or restore the list must keep these in line. A tick's drops end in keepAndPublishDrops, which
// closes the gaps and hands copies over under the mutex.
void WeatherState::resize(int tileColumns) {
  cloudLayer.resize(tileColumns, 8);
  vapour.assign(size_t(tileColumns), 0.0);
}

void WeatherState::release() { cloudLayer.release(); }

// The vapour is zeroed in place, since addVapour needs the store to keep its size. Drops already
// published stay visible until the next keepAndPublishDrops.
void WeatherState::reset() {
  cloudLayer.resetContents();
  drops.clear();
  landings.clear();
  landingMap.clear();
  pendingEmitters.clear();
  std::fill(vapour.begin(), vapour.end(), 0.0);
}

// The splash, drip and snow flags stay 0, so addCounts takes these as rain drops. They start at
// half a cell a tick downwards, with no row of origin.
void WeatherState::takeFallingWater(const std::vector<tn::FallingWater>& fallen) {
  for (const tn::FallingWater& water : fallen) {
    FallingDrop& drop = drops.emplace_back();
    drop.x = water.x;
    drop.y = water.y;
    drop.vx = 0.0;
    drop.vy = 0.5;
    drop.water = water.water;
    drop.life = 0;
    drop.originRow = -1e9;
    std::copy(std::begin(water.dirt), std::end(water.dirt), drop.dirt);
    drop.temperature = water.temperature;
  }
}

// An amount of 2.5 at column 10 gives 3 flakes of about 0.83 at x 10.17, 10.5 and 10.83, each half
// a row above the one before. An amount of 0 still gives one flake, without water.
void WeatherState::addSnowFlakes(int column, double row, double amount) {
  const int count = std::max(1, int(std::ceil(amount)));
  for (int i = 0; i < count; ++i) {
    FallingDrop flake;
    flake.x = column + (i + 0.5) / count;
    flake.y = row - 0.5 * i;
    // A draw from 0 to 1 gives a speed from 0.24 to 0.36 cells a tick.
    flake.vy = (0.8 + 0.4 * cloudLayer.generator.uniform()) * 0.3;
    flake.water = amount / count;
    flake.snow = 1;
    drops.push_back(flake);
  }
}

bool WeatherState::addVapour(int column, double amount) {
  if (column < 0 || size_t(column) >= vapour.size()) return false;
  double& store = vapour[size_t(column)];
  store += amount;
  // A store of 0.1 given 0.1 waits at 0.2; given another 0.1 it passes on the whole 0.3, not just
  // the part above the limit.
  if (store < 0.25) return true;
  cloudLayer.giveToSky(column, store);
  store = 0.0;
  return true;
}

// Adds to what the statistics already hold. Water of splash particles is included, though
// addCounts leaves them out of rain drops and drips.
void WeatherState::addWater(WaterStatistics& stats) const {
  for (const Cloud& cloud : cloudLayer.clouds) stats.airWater += cloud.water;
  for (double v : vapour) stats.airWater += v;
  for (const FallingDrop& drop : drops) stats.dropWater += drop.water;
}

void WeatherState::addCounts(WaterStatistics& stats) const {
  for (const FallingDrop& drop : drops) {
    if (!drop.splash && !drop.drip && !drop.snow) ++stats.rainDrops;
    if (drop.drip && !drop.splash) ++stats.drips;
    if (drop.snow) ++stats.snowflakes;
  }
}

void WeatherState::drainDrops(double& water) {
  for (const FallingDrop& drop : drops) water += drop.water;
  drops.clear();
  // The index holds places in the list just emptied, so it must go too.
  landingMap.clear();
}

void WeatherState::drainAir(double& water) {
  // The totals are taken before the resets below wipe them.
  water += cloudLayer.totalWater();
  for (double v : vapour) water += v;
  cloudLayer.resetContents();
  std::fill(vapour.begin(), vapour.end(), 0.0);
}

void WeatherState::addDirt(DirtTotals& totals) const {
  for (const FallingDrop& drop : drops)
    for (int k = 0; k < DirtLayerCount; ++k) totals.inAir[k] += drop.dirt[k];
}

// Skips the same drops in the same order as WriteDropSection, so entry i belongs to the i-th
// stored drop.
void WeatherState::collectDropDirt(std::vector<tn::DirtValues>& out) const {
  for (const FallingDrop& drop : drops)
    if (!drop.splash) out.push_back({drop.dirt[0], drop.dirt[1], drop.dirt[2], drop.dirt[3]});
}

int32_t WeatherState::storedDropCount() const {
  return int32_t(std::count_if(drops.begin(), drops.end(), [](const FallingDrop& d) { return !d.splash; }));
}

// Call it once the drops are loaded, with at least storedDropCount() entries. For a drop, a splash
// and a drop, entries 0 and 1 go to the first and third.
void WeatherState::restoreDropDirt(const std::vector<tn::DirtValues>& dirt) {
  auto next = dirt.begin();
  for (FallingDrop& drop : drops) {
    if (drop.splash) continue;
    std::copy(next->begin(), next->end(), drop.dirt);
    ++next;
  }
}

void WeatherState::clearDropDirt() {
  for (FallingDrop& drop : drops) std::fill(std::begin(drop.dirt), std::end(drop.dirt), 0.0);
}

void WeatherState::saveDrops(BlobWriter& out, int32_t width, int32_t height) const {
  tn::WriteDropSection(drops, out, width, height);
}

// Loaded drops join those already in the list, and a failed read can leave the ones before the
// failure there.
bool WeatherState::loadDrops(BlobReader& in, int32_t width, int32_t height) {
  return tn::ReadDropSection(in, drops, width, height);
}

void WeatherState::saveVapour(BlobWriter& out) const { tn::WriteVapourSection(vapour, out); }

bool WeatherState::loadVapour(BlobReader& in) { return tn::ReadVapourSection(in, vapour); }

void WeatherState::keepAndPublishDrops(int gridWidth) {
  landingMap.clear();
  // Sized for the case that every drop stays, then cut to the kept count after the walk.
  draftDrops.resize(drops.size());
  size_t kept = 0;
  for (size_t i = 0; i < drops.size(); ++i) {
    // Life 0 is the normal state of a falling drop, which goes only below 0; a splash particle is
    // already gone at 0.
    if (drops[i].splash ? drops[i].life <= 0 : drops[i].life < 0) continue;
    // Later drops move down over the gaps in order. If the second of three is gone, the third gets
    // index 1, so the droplet index uses the new place and older indexes no longer hold.
    if (kept != i) drops[kept] = std::move(drops[i]);
    const FallingDrop& d = drops[kept];
    // At x 5.2, y 2.7 and a grid width of 100 the key is 2 x 100 + 5 = 205.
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
    // The limit is tested before the whole batch joins, so 4000 held and 200 pending make 4200.
    // After that, batches are dropped until the list is taken.
    if (soundEmitters.size() < 4096) soundEmitters.insert(soundEmitters.end(), pendingEmitters.begin(), pendingEmitters.end());
    pendingEmitters.clear();
  }
  // Swapping keeps the time under the mutex short and leaves the old list's storage for the next
  // draft.
  publishedDrops.swap(draftDrops);
}

void WeatherState::copyDrops(std::vector<FallingDropView>& list) {
  std::lock_guard<std::mutex> guard(dropMutex);
  list = publishedDrops;
}

void WeatherState::takeSoundEmitters(std::vector<SoundEmitter>& list) {
  listenerFlag.store(1);
  // Emptied before the swap, or the caller's old entries would become the published emitters.
  list.clear();
  std::lock_guard<std::mutex> guard(dropMutex);
  list.swap(soundEmitters);
}
