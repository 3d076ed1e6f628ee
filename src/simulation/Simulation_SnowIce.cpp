// Snow and ice entry points of the tick: snow piles, freezing, melting, and clearing the ice.
#include <algorithm>
#include <cmath>

#include "ecology/snowice/IcePass.h"
#include "ecology/snowice/SnowPass.h"
#include "world/core/SimCells.h"
#include "world/core/SimulationRates.h"
#include "simulation/Simulation.h"

void Simulation::snowTick() {
  // Cleared before the tenth-tick test, so the requests of one pass do not linger through the
  // ticks between.
  snowIce.clearSnowRequests();
  if (!core.clocks().isTenthTick()) return;
  tn::SimCells cells(core);
  const tn::SeasonNow season = core.clocks().season();
  tn::SnowTickPass(snowIce, cells, season.airTemperature(), season.daylight(), core.timeStepNow(),
                   [this](int column, double row, double water) { weather.addSnowFlakes(column, row, water); });
}

void Simulation::indexSnowColumns() { snowIce.indexSnowColumns(core.gridWidth(), core.gridHeight()); }

int32_t Simulation::snowPileAt(int column, int row) const {
  return tn::SnowPileAt(snowIce.snow(), core.gridWidth(), column, row);
}

void Simulation::iceTick() {
  // As with the snow, old requests go on every tick, while the melting and freezing below run on
  // every tenth.
  snowIce.clearIceRequests();
  if (!core.clocks().isTenthTick()) return;
  tn::SimCells cells(core);
  tn::SkyHandle sky = weather.sky();
  const tn::SeasonNow season = core.clocks().season();
  const double strength =
      season.seasonalSunFactor() * double(core.tickInputs().heatRate) * season.sunStrength() * 10.0 * 6.8;
  tn::SunMeltIce(snowIce, cells, core.tiles().sunTileList(), strength, sky);
  const tn::IceWeather air{season.airTemperature(), season.daylight()};
  // Filled before IceDecide and shared with FreezeChunkCells, so both work from the same root
  // cells.
  plantRootCells(iceRootCells);
  tn::IceDecide(snowIce, cells, air, iceRootCells, sky);
  // The negated test also returns for a NaN temperature; only air below 0 reaches the chunk loop.
  if (!(air.air < 0.0)) return;
  constexpr int size = WaterCore::ChunkSize;
  for (int cy = 0; cy < core.chunks().chunkRows; ++cy) {
    for (int cx = 0; cx < core.chunks().chunksPerRow; ++cx) {
      // Chunks in state 0 are left out of the freezing.
      if (core.chunks().state[size_t(cy) * size_t(core.chunks().chunksPerRow) + size_t(cx)] == 0) continue;
      const int x0 = size * cx, y0 = size * cy;
      tn::FreezeChunkCells(snowIce, cells, air.air, iceRootCells, sky, x0, y0, std::min(core.gridWidth(), x0 + size),
                           std::min(core.gridHeight(), y0 + size));
    }
  }
}

// Lists the bottom middle cell of every plant's tile as a key, seeds and dead wood included, and
// leaves out those outside the grid. At width 100, tile 2/1 gives cell 20/15 and key 1520. The
// list is sorted ascending, and plants sharing a tile leave equal keys in it.
void Simulation::plantRootCells(std::vector<int32_t>& out) const {
  out.clear();
  for (const Plant& plant : plants.records()) {
    const int x = 8 * plant.tileX + 4;
    const int y = 8 * plant.tileY + 7;
    if (core.cellInGrid(x, y)) out.push_back(y * core.gridWidth() + x);
  }
  std::sort(out.begin(), out.end());
}

void Simulation::applySnowMelt() {
  tn::SimCells cells(core);
  tn::ApplySnowMelt(snowIce, cells);
}

void Simulation::applyFreezing() {
  tn::SimCells cells(core);
  tn::ApplyIceRequests(snowIce, cells);
}

void Simulation::clearIce() {
  // Each key that resetIce hands out is thawed in the core, so the ice records and the cells are
  // cleared together.
  snowIce.resetIce([this](int32_t key) { core.thawCell(key); });
}
