// Weather entry points of the tick: precipitation, sun evaporation, landing drops, hanging water, the sky.
#include <algorithm>

#include "ecology/weather/GiveToAir.h"
#include "ecology/weather/LandingPass.h"
#include "ecology/weather/WeatherCells.h"
#include "ecology/weather/WeatherTick.h"
#include "simulation/SimWeatherGround.h"
#include "ecology/weather/SunPass.h"
#include "world/core/SimCells.h"
#include "world/core/SimulationRates.h"
#include "simulation/Simulation.h"
#include "world/quality/WaterTemperature.h"

namespace {

// Drops a task of the first look takes at least: fewer are not worth waking the tick threads.
constexpr size_t kDropsPerPart = 256;

static_assert(tn::WeatherCellAccess<tn::SimCells>);

}  // namespace

void Simulation::cloudPrecipitation() {
  indexSnowColumns();
  tn::SimCells cells(core);
  tn::SimWeatherGround ground(*this);
  tn::ChargeClouds(cells, weather, core.clocks().season().airTemperature());
  if (!core.tickScheduler().parallelTick()) {
    tn::MoveDrops(cells, ground, weather);
    return;
  }
  // The first look at every drop is spread over the tick threads (in a heavy rain it is most of
  // the drops' work); the rest of the ticks follow in the list's order.
  const size_t count = weather.fallingDrops().size();
  dropLooks.resize(count);
  const int parts = int(core.tickScheduler().listParts(count, kDropsPerPart));
  core.tickScheduler().forTasks(parts, [this, &cells, count, parts](int part) {
    const size_t end = count * size_t(part + 1) / size_t(parts);
    for (size_t i = count * size_t(part) / size_t(parts); i < end; ++i)
      dropLooks[i] = tn::LookAtDrop(cells, weather, i);
  });
  tn::MoveDrops(cells, ground, weather, &dropLooks);
}

void Simulation::wakeSunTileChunks() {
  for (uint64_t packed : core.tiles().sunTileList()) {
    const int tx = int(uint32_t(packed));
    const int ty = int(uint32_t(packed >> 32));
    const int rowEnd = std::min(8 * ty + tn::kSunReachRows, core.gridHeight());
    for (int x = std::max(0, 8 * tx); x < std::min(8 * tx + 8, core.gridWidth()); ++x) {
      for (int y = std::max(0, 8 * ty); y < rowEnd; ++y) {
        if (core.kinds()[y][x] != 0) break;
        if (core.masses()[y][x] >= tn::kSunWetMass) {
          core.rearmChunk(x, y);
          break;
        }
      }
    }
  }
}

void Simulation::sunEvaporation() {
  if (core.tiles().sunTileList().empty()) return;
  const tn::SeasonNow season = core.clocks().season();
  const float rate = float(season.seasonalSunFactor() * double(core.tickInputs().heatRate) * season.sunStrength());
  tn::SimCells cells(core);
  tn::SunEvaporation(cells, weather.clouds(), core.tiles().sunTileList(), rate);
}

float Simulation::cloudRainTemperature(const FallingDrop& drop) const {
  return tn::RainTemperature(drop.snow != 0, drop.temperature, core.clocks().season().airTemperature());
}

void Simulation::addVapour(int column, double amount) {
  tn::GiveToAir(weather, core, column, amount);
}

void Simulation::landDrops() {
  tn::SimCells cells(core);
  tn::SimWeatherGround ground(*this);
  tn::LandDrops(cells, ground, weather);
}

void Simulation::detachHangingWater() {
  tn::SimCells cells(core);
  tn::HangingDrops hang = tn::HangingDropsOf(weather);
  core.tickScheduler().findThenApply(
      [&](int row, int x0, int x1, std::vector<FoundCell>& found) { tn::FindHangingWater(cells, row, x0, x1, found); },
      [&](int column, int row) { tn::DetachHangingCell(cells, hang, column, row); });
}

bool Simulation::sampleCloudLayer(int x, int y, uint32_t out[4]) { return weather.clouds().sample(x, y, out); }

void Simulation::copyRainDrops(std::vector<FallingDropView>& list) { weather.copyDrops(list); }
