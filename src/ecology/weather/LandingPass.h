// Landed drops fill the struck water and their landing cell, wash mud off soil, splash and sound; then
// the gone drops leave the list and the rest is published for drawing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "ecology/weather/PrecipitationPass.h"
#include "ecology/weather/WeatherState.h"
#include "ecology/weather/WeatherStores.h"

namespace tn {

inline constexpr double kDropEmpty = 1e-6;
inline constexpr size_t kMaxSoundEmitters = 4096;

// Pours the drop into cell (x, row) up to full; its share of the drop's dirt goes along and the water
// the float cell really gained leaves the drop. False when the cell takes nothing.
template <WeatherCellAccess World>
bool FillFromDrop(World& world, FallingDrop& drop, int x, int row, float temperature) {
  if (!(drop.water > kDropEmpty) || row < 0 || row >= world.gridHeight() || !world.isSimulatedOpen(x, row)) return false;
  const float m = world.mass(x, row);
  const float f = std::min(1.0f - m, float(drop.water));
  if (f <= 0.0f) return false;
  const float now = m + f;
  world.storePouredMass(x, row, now);
  const double gained = double(now) - double(m);
  world.mixTemperature(x, row, m, gained, temperature);
  world.addDirt(x, row, std::min(1.0, gained / drop.water), drop.dirt);
  drop.water -= gained;
  return true;
}

// Ground gives what the landing asks of the rest of the world: erode(x, row, water, drip, speed) washes
// mud off soil under struck water, dropTemperature(drop) is the temperature its water arrives with.
template <WeatherCellAccess World, class Ground>
void LandDrops(World& world, Ground& ground, WeatherState& weather) {
  WeatherFields& stores = WeatherStores::of(weather);
  std::vector<FallingDrop>& drops = stores.drops;
  const bool listening = stores.listenerFlag.load() != 0;
  for (const DropLanding& landing : stores.landings) {
    const int x = landing.x, y = landing.y;
    if (!InGrid(world, x, y) || !world.isSimulatedOpen(x, y)) continue;
    FallingDrop& drop = drops[size_t(landing.drop)];
    const double g = drop.water;
    if (!drop.snow && g > 0.0) ground.erode(x, landing.waterRow, g, drop.drip != 0, drop.vy);
    const float temperature = ground.dropTemperature(drop);
    int lastRow = y;
    if (landing.waterRow != -1 && FillFromDrop(world, drop, x, landing.waterRow, temperature))
      lastRow = landing.waterRow;
    if (FillFromDrop(world, drop, x, y, temperature)) lastRow = y;
    if (listening && !drop.snow && g > drop.water && stores.pendingEmitters.size() < kMaxSoundEmitters) {
      SoundEmitter emitter;
      emitter.x = x;
      emitter.y = y;
      emitter.amount = float(g - drop.water);
      emitter.stream = drop.drip;
      emitter.wetLanding = landing.waterRow != -1 ? 1 : 0;
      stores.pendingEmitters.push_back(emitter);
    }
    if (drop.water > kDropEmpty) {
      // The rest falls again from the row above the landing cell, not onto the water it just filled.
      drop.vy = 0.5;
      drop.y = y - 0.5;
    } else {
      world.toReservoir(drop.water);
      drop.water = 0.0;
      drop.life = -1;
      world.addDirt(x, lastRow, 1.0, drop.dirt);
    }
    if (drop.snow) continue;
    CloudFields& sky = WeatherStores::of(stores.cloudLayer);
    const int splashes = int(4.0 * sky.generator.uniform());
    for (int k = 0; k < splashes; ++k) {
      FallingDrop splash;
      splash.x = x + 0.5;
      splash.y = y + 0.5;
      splash.vx = (sky.generator.uniform() - 0.5) * 0.9;
      splash.vy = -0.4 - 0.6 * sky.generator.uniform();
      splash.life = 6 + int(8.0 * sky.generator.uniform());
      splash.splash = 1;
      drops.push_back(splash);  // may move the list: the drop is not used after this
    }
  }
  weather.keepAndPublishDrops(world.gridWidth());
}

}  // namespace tn
