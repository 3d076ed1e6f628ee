// Weather entry points of the tick: precipitation, sun evaporation, landing drops, hanging water, the sky.
#include <algorithm>

#include "ecology/weather/HangingWaterPass.h"
#include "ecology/weather/LandingPass.h"
#include "ecology/weather/SimWeatherCells.h"
#include "ecology/weather/SimWeatherGround.h"
#include "ecology/weather/SunPass.h"
#include "world/core/SimulationRates.h"
#include "world/core/WaterCA.h"
#include "world/quality/WaterTemperature.h"

namespace {

// Drops a task of the first look takes at least: fewer are not worth waking the tick threads.
constexpr size_t kDropsPerPart = 256;

}  // namespace

// Charging the clouds comes first, as it is handed the drop list that the move then walks. Without
// parallel ticks MoveDrops takes every drop on its own. Otherwise the first looks are made ahead
// in tasks and passed along, and only the looks are shared out: the move itself stays one call.
void WaterCA::cloudPrecipitation() {
  indexSnowColumns();
  tn::SimWeatherCells cells(*this);
  tn::SimWeatherGround ground(*this);
  tn::ChargeClouds(cells, weather.cloudLayer, weather.drops, airTemperature());
  if (!scheduler.parallelTick()) {
    tn::MoveDrops(cells, ground, weather.cloudLayer, weather.drops, weather.landings);
    return;
  }
  // The first look at every drop is spread over the tick threads (in a heavy rain it is most of
  // the drops' work); the rest of the ticks follow in the list's order.
  const size_t count = weather.drops.size();
  // One slot per drop, so each task writes only the slots of its own range and needs no lock.
  weather.dropLooks.resize(count);
  const int parts = int(scheduler.listParts(count, kDropsPerPart));
  scheduler.forTasks(parts, [this, &cells, count, parts](int part) {
    // Multiplying before dividing makes each part end where the next begins. With 1000 drops in 3
    // parts the ranges are 0 to 333, 333 to 666 and 666 to 1000.
    const size_t end = count * size_t(part + 1) / size_t(parts);
    for (size_t i = count * size_t(part) / size_t(parts); i < end; ++i)
      weather.dropLooks[i] = tn::LookAtDrop(cells, weather.drops[i]);
  });
  // Looks are matched to drops by index, so the list must keep its order and length from the
  // sizing of dropLooks to here.
  tn::MoveDrops(cells, ground, weather.cloudLayer, weather.drops, weather.landings, &weather.dropLooks);
}

// Shares the amount evenly, so the flakes together hold what was given. Placement and speed follow
// the same formulas as WeatherState::addSnowFlakes.
void WaterCA::spawnSnowDrops(int column, double row, double amount) {
  const int count = std::max(1, int(std::ceil(amount)));
  for (int i = 0; i < count; ++i) {
    FallingDrop flake;
    flake.x = column + (i + 0.5) / count;
    flake.y = row - 0.5 * i;
    flake.vy = (0.8 + 0.4 * weather.cloudLayer.generator.uniform()) * 0.3;
    flake.water = amount / count;
    flake.snow = 1;
    weather.drops.push_back(flake);
  }
}

// SunWaterRow passes by water in a sleeping chunk, so this walk takes no notice of chunk marks and
// rearms the chunk of the first wet cell in each column. A cell of another kind than 0 ends the
// column.
void WaterCA::wakeSunTileChunks() {
  for (uint64_t packed : sunTiles) {
    const int tx = int(uint32_t(packed));
    const int ty = int(uint32_t(packed >> 32));
    // Tile (3, 2) covers columns 24 to 31 and reaches from row 16 to row 87, less where the grid
    // ends sooner.
    const int rowEnd = std::min(8 * ty + tn::kSunReachRows, height);
    for (int x = std::max(0, 8 * tx); x < std::min(8 * tx + 8, width); ++x) {
      for (int y = std::max(0, 8 * ty); y < rowEnd; ++y) {
        if (cellKind[y][x] != 0) break;
        if (cellMass[y][x] >= tn::kSunWetMass) {
          rearmChunk(x, y);
          break;
        }
      }
    }
  }
}

void WaterCA::sunEvaporation() {
  if (sunTiles.empty()) return;
  // One rate serves all sun tiles of the tick; it is narrowed to float because the cell masses it
  // is compared with are floats.
  const float rate = float(seasonalSunFactor() * double(g_heatRate) * sunStrength());
  tn::SimWeatherCells cells(*this);
  tn::SunEvaporation(cells, weather.cloudLayer, sunTiles, rate);
}

float WaterCA::cloudRainTemperature(const FallingDrop& drop) const {
  return tn::RainTemperature(drop.snow != 0, drop.temperature, airTemperature());
}

// A column outside the vapour store is refused with nothing taken, so the whole amount goes to the
// reservoir instead of being lost.
void WaterCA::addVapour(int column, double amount) {
  if (!weather.addVapour(column, amount)) addToReservoir(amount);
}

void WaterCA::landDrops() {
  tn::SimWeatherCells cells(*this);
  tn::SimWeatherGround ground(*this);
  tn::LandDrops(cells, ground, weather);
}

void WaterCA::detachHangingWater() {
  tn::SimCells cells(*this);
  // The drop list, the droplet index and the generator go only to the apply step; the find step
  // gets the cells and the list it fills.
  tn::HangingDrops hang{weather.drops, weather.landingMap, weather.cloudLayer.generator};
  scheduler.findThenApply(
      [&](int row, int x0, int x1, std::vector<FoundCell>& found) { tn::FindHangingWater(cells, row, x0, x1, found); },
      [&](int column, int row) { tn::DetachHangingCell(cells, hang, column, row); });
}

bool WaterCA::sampleCloudLayer(int x, int y, uint32_t out[4]) { return weather.cloudLayer.sample(x, y, out); }

void WaterCA::copyRainDrops(std::vector<FallingDropView>& list) { weather.copyDrops(list); }
