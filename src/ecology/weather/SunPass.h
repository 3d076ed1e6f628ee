// Sun tiles evaporating the first water below them straight into the clouds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "ecology/weather/CloudLayer.h"
#include "ecology/weather/WeatherCells.h"

namespace tn {

inline constexpr float kSunWetMass = 1e-4f;
// How far below its own top row a sun tile reaches, in cell rows.
inline constexpr int kSunReachRows = 72;

// The first cell in cell column x below the sun tile row ty that the sun may evaporate, or -1. Water in a
// sleeping chunk is passed by; a solid cell ends the search.
template <WeatherCellAccess World>
int SunWaterRow(const World& world, int x, int ty) {
  const int end = std::min(8 * ty + kSunReachRows, world.gridHeight());
  for (int y = std::max(0, 8 * ty); y < end; ++y) {
    if (world.chunkMarked(x, y)) {
      if (!world.isSimulatedOpen(x, y)) return -1;
      if (world.mass(x, y) >= kSunWetMass) return y;
    } else if (!world.isOpen(x, y)) {
      return -1;
    }
  }
  return -1;
}

// For every sun tile (packed x | y << 32) and each of its cell columns: the first water cell below it
// loses up to rate, and exactly what the float cell gave goes to the sky above that column.
template <WeatherCellAccess World>
void SunEvaporation(World& world, CloudLayer& sky, std::span<const uint64_t> sunTiles, float rate) {
  for (uint64_t packed : sunTiles) {
    const int tx = int(uint32_t(packed));
    const int ty = int(uint32_t(packed >> 32));
    const int end = std::min(8 * tx + 8, world.gridWidth());
    for (int x = std::max(0, 8 * tx); x < end; ++x) {
      const int y = SunWaterRow(world, x, ty);
      if (y < 0) continue;
      const float m = world.mass(x, y);
      const double amount = DrawFromCell(world, x, y, m - std::min(m, rate));
      sky.giveToSky(x / 8, amount);
    }
  }
}

}  // namespace tn
