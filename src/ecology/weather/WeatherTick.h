// The tick's weather passes on the whole WeatherState: the entry points the composition root calls.
#pragma once

#include <cstddef>
#include <vector>

#include "ecology/weather/HangingWaterPass.h"
#include "ecology/weather/PrecipitationPass.h"
#include "ecology/weather/WeatherState.h"
#include "ecology/weather/WeatherStores.h"

namespace tn {

// The clouds rain or snow into the drop list.
template <WeatherCellAccess World>
void ChargeClouds(World& world, WeatherState& weather, double airTemperature) {
  WeatherFields& stores = WeatherStores::of(weather);
  ChargeClouds(world, stores.cloudLayer, stores.drops, airTemperature);
}

// The first look at drop i of the list (see LookAtDrop); the tick threads share the list out by index.
template <WeatherCellAccess World>
DropLook LookAtDrop(const World& world, WeatherState& weather, size_t i) {
  return LookAtDrop(world, WeatherStores::of(weather).drops[i]);
}

// Every drop moves one tick; the landings of the tick are listed anew.
template <WeatherCellAccess World, class Snow>
void MoveDrops(World& world, Snow& snow, WeatherState& weather, const std::vector<DropLook>* looks = nullptr) {
  WeatherFields& stores = WeatherStores::of(weather);
  MoveDrops(world, snow, stores.cloudLayer, stores.drops, stores.landings, looks);
}

// What the hanging-water scan works on: the drop list, the forming droplets and the weather's generator.
inline HangingDrops HangingDropsOf(WeatherState& weather) {
  WeatherFields& stores = WeatherStores::of(weather);
  return HangingDrops{stores.drops, stores.landingMap, WeatherStores::of(stores.cloudLayer).generator};
}

}  // namespace tn
