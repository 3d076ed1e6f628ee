// The weather passes' way to WeatherState's and CloudLayer's private stores; only the files of this folder include it.
#pragma once

#include "ecology/weather/WeatherState.h"

struct WeatherStores {
  static WeatherFields& of(WeatherState& weather) { return weather; }
  static const WeatherFields& of(const WeatherState& weather) { return weather; }
  static CloudFields& of(CloudLayer& sky) { return sky; }
  static const CloudFields& of(const CloudLayer& sky) { return sky; }
};
