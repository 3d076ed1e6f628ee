// Snow and ice entry points of the tick: snow piles, freezing, melting, and clearing the ice.
#include <algorithm>
#include <cmath>

#include "ecology/snowice/IcePass.h"
#include "ecology/snowice/SnowPass.h"
#include "world/core/SimCells.h"
#include "world/core/SimulationRates.h"
#include "world/core/WaterCA.h"

// Connects the simulation to the snow and ice passes by wrapping it in SimCells and handing over
// weather, rates and random numbers. Requests work in two phases: snowTick and iceTick drop the
// old ones and run the deciding passes on tenth ticks, and applySnowMelt and applyFreezing carry
// requests out.
void WaterCA::snowTick() {
  snowIce.snowCover.meltRequests.clear();
  if (!tenthTick) return;
  tn::SimCells cells(*this);
  tn::SnowTickPass(snowIce, cells, airTemperature(), daylight(), timeStepUnits.load(),
                   [this](int column, double row, double water) { spawnSnowDrops(column, row, water); });
}

void WaterCA::indexSnowColumns() { tn::IndexSnowColumns(snowIce.snowCover, width, height); }

int32_t WaterCA::snowPileAt(int column, int row) const {
  return tn::SnowPileAt(snowIce.snowCover, width, column, row);
}

void WaterCA::iceTick() {
  IceCover& cover = snowIce.iceCover;
  // Cleared before the tenth-tick check, so requests of an earlier tick cannot be applied again.
  cover.freezeRequests.clear();
  cover.meltRequests.clear();
  cover.riseRequests.clear();
  cover.deepSinkRequests.clear();
  cover.shallowSinkRequests.clear();
  if (!tenthTick) return;
  tn::SimCells cells(*this);
  XorShift32& random = weather.cloudLayer.generator;
  const double strength = seasonalSunFactor() * double(g_heatRate) * sunStrength() * 10.0 * 6.8;
  tn::SunMeltIce(snowIce, cells, sunTiles, strength, random);
  const tn::IceWeather air{airTemperature(), daylight()};
  // Refreshed here because both IceDecide and FreezeChunkCells receive this list.
  plantRootCells(snowIce.rootCells);
  tn::IceDecide(snowIce, cells, air, snowIce.rootCells, random, weather.drops);
  // Cells freeze only below 0 degrees; at exactly 0 the chunk scan is skipped.
  if (!(air.air < 0.0)) return;
  for (int cy = 0; cy < chunkRows; ++cy) {
    for (int cx = 0; cx < chunksPerRow; ++cx) {
      if (chunkState[size_t(cy) * size_t(chunksPerRow) + size_t(cx)] == 0) continue;
      // The last column and row of chunks may reach past the grid, so the end is cut to width and
      // height.
      tn::FreezeChunkCells(snowIce, cells, air.air, snowIce.rootCells, random, ChunkSize * cx, ChunkSize * cy,
                           std::min(width, ChunkSize * cx + ChunkSize), std::min(height, ChunkSize * cy + ChunkSize));
    }
  }
}

void WaterCA::plantRootCells(std::vector<int32_t>& out) const {
  out.clear();
  for (const Plant& plant : plants.plants) {
    // Picks column 4 in the bottom row of the plant's 8 x 8 tile: tile (3, 2) gives cell (28, 23).
    const int x = 8 * plant.tileX + 4;
    const int y = 8 * plant.tileY + 7;
    if (cellInGrid(x, y)) out.push_back(y * width + x);
  }
  // Ascending keys; plants sharing a tile leave the same key more than once.
  std::sort(out.begin(), out.end());
}

void WaterCA::applySnowMelt() {
  tn::SimCells cells(*this);
  tn::ApplySnowMelt(snowIce.snowCover, cells);
}

void WaterCA::applyFreezing() {
  tn::SimCells cells(*this);
  tn::ApplyIceRequests(snowIce, cells);
}

void WaterCA::clearIce() {
  snowIce.resetIce([this](int32_t key) { thawCell(key); });
}
