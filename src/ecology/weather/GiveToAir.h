// Water given to the air above a tile column, and where it goes when the air has no column for it.
#pragma once

#include "ecology/weather/WeatherState.h"
#include "world/core/WaterCore.h"

namespace tn {

// Into the column's vapour; water for a column outside the air's store goes into the reservoir, so
// none is lost.
inline void GiveToAir(WeatherState& weather, WaterCore& core, int tileColumn, double water) {
  if (!weather.addVapour(tileColumn, water)) core.addToReservoir(water);
}

}  // namespace tn
