// Soil entry points of the tick: waking the cells that touch soil, the exchange, dripping, the soil view,
// and the mud that rain and flowing water wash off the soil.
#include <algorithm>
#include <cmath>

#include "ecology/soil/SoilPass.h"
#include "ecology/soil/SoilRebuild.h"
#include "world/core/SimCells.h"
#include "world/core/Seasons.h"
#include "simulation/Simulation.h"
#include "world/dirt/DirtRecords.h"

void Simulation::rebuildSoil() {
  if (core.map() == nullptr) return;
  tn::RebuildSoilTiles(soil, *core.map(), core.gridWidth(), core.gridHeight(),
                       [this](double moisture, double nutrient) {
                         // Moisture and nutrient that the rebuild hands back are booked at once,
                         // so neither drops out of the world's totals.
                         core.addToReservoir(moisture);
                         core.bookNutrientRemoved(nutrient);
                       });
}

void Simulation::wakeSoilContacts() {
  tn::SimCells cells(core);
  tn::WakeSoilContactCells(soil, cells);
}

void Simulation::publishSoilView() {
  // Runs on ticks divisible by 50, tick 0 included.
  if (core.clocks().ticks() % 50 != 0) return;
  soil.publishView();
}

void Simulation::soilExchange() {
  tn::SimCells cells(core);
  const tn::SeasonNow season = core.clocks().season();
  const double evaporation = season.seasonalSunFactor() * 0.0002 * season.sunStrength();
  // Water is first taken from the cells, then evened out between the soil tiles, and drips last,
  // so the drip works on the moisture after this tick's exchange.
  tn::AbsorbSoilWater(soil, cells, evaporation,
                      [this](int tileColumn, double amount) { addVapour(tileColumn, amount); });
  tn::ExchangeSoilWater(soil);
  tn::SkyHandle sky = weather.sky();
  tn::DripSoilWater(soil, cells, sky);
}

// Passing null for nutrient asks for water alone. Otherwise the drawn nutrient is added to the
// caller's value, which must therefore be set beforehand.
double Simulation::drawSoilWater(int tileX, int tileY, double wanted, double* nutrient) {
  const SoilState::RootDraw draw = soil.drawForRoots(tileX, tileY, wanted, nutrient != nullptr);
  // The pointer is used under this flag, so drawForRoots must leave it false when no nutrient was
  // asked for.
  if (draw.withNutrient) {
    core.bookNutrientToPlants(draw.nutrient);
    *nutrient += draw.nutrient;
  }
  return draw.water;
}

void Simulation::fungusWaterToSoil(const Fungus& fungus) {
  // The fungus gives its water to the tile below it; a negative index means there is no soil
  // there, and the reservoir takes it all.
  const int32_t tile = soil.soilTileAt(fungus.tileX, fungus.tileY + 1);
  if (tile >= 0) {
    // The soil's double rounding goes to the reservoir, so the fungus's water is booked exactly.
    const double rounding = fungus.size - soil.soakIn(tile, fungus.size);
    if (rounding != 0.0) core.addToReservoir(rounding);
  } else {
    core.addToReservoir(fungus.size);
  }
}

// A level of 0 leaves the soil fully exposed, and 0.5 gives 0.6. The cold season gives 0, so
// nothing washes off.
double Simulation::erosionExposure(int tileX, int tileY) const {
  if (Seasons::isColdSeason(core.clocks().season().yearFraction())) return 0;
  return 1.0 - 0.8 * grazingLevel(tileX, tileY, false);
}

void Simulation::rainErosion(int column, int row, double water, bool drip, double speed) {
  if (row < 0 || row + 1 >= core.gridHeight() || column < 0 || column >= core.gridWidth()) return;
  const uint8_t ground = core.kinds()[row + 1][column];
  if (ground == 0 || ground == 2) return;
  // The soil tile is that of the cell below the drop. In a grid 80 cells wide, row 15 and column
  // 20 give tile row 2, tile column 2 and index 22.
  const size_t tile = size_t((row + 1) / 8) * size_t(core.gridWidth() / 8) + size_t(column / 8);
  if (tile >= soil.index().size() || soil.index()[tile] < 0) return;
  // Snow lying on the cell keeps the drop from the soil.
  if (snowIce.hasPile(row * core.gridWidth() + column)) return;
  if (Seasons::isColdSeason(core.clocks().season().yearFraction())) return;
  const double exposure = 1.0 - 0.8 * grazingLevel(column / 8, (row + 1) / 8, false);
  if (exposure <= 0) return;
  // Water 0.5 at exposure 0.6 loosens 0.006 mud; a drip of speed 2 doubles that to 0.012, while
  // rain ignores the speed.
  double mud = 0.02 * water * exposure;
  if (drip) mud *= speed;
  core.addDirtFromSource(column, row, DirtMud, mud, drip ? DirtFromErosion : DirtFromSplash);
}

void Simulation::soilErosion() {
  if (!core.clocks().isTenthTick() || Seasons::isColdSeason(core.clocks().season().yearFraction())) return;
  for (const SoilTile& tile : soil.tiles()) {
    double exposure = -1;  // computed at the tile's first top contact
    // The range is also held to the list's size, so a tile whose range runs past the end reads
    // nothing beyond it.
    for (int32_t n = tile.firstContact; n < tile.endContact && n < int32_t(soil.contacts().size()); ++n) {
      const SoilContact& contact = soil.contacts()[size_t(n)];
      const int x = contact.x, y = contact.y;
      if (contact.side == 2 || !core.cellInGrid(x, y) ||
          !core.chunks().marks[size_t(core.chunks().indexOfCell(x, y))] || core.kindSnapshot()[y][x] != 0 || core.masses()[y][x] < WaterCore::WetThreshold)
        continue;
      // The mean strength of the flow through the cell's left and right edges, whatever its
      // direction; column 0 has no left edge to read.
      const float sideways = 0.5f * (std::fabs(core.horizontalFluxes()[y][x]) +
                                     (x > 0 ? std::fabs(core.horizontalFluxes()[y][x - 1]) : 0.0f));
      // The vertical flux keeps its sign, so a negative one always loses to the sideways flow.
      const float flow = std::max(core.verticalFluxes()[y][x], sideways);
      if (flow <= 0.02f) continue;
      if (snowIce.hasPile(y * core.gridWidth() + x)) continue;
      double factor = 1.0;
      // Only top contacts are weakened by the exposure; at the others the flow works at full
      // strength.
      if (contact.side == 0) {
        if (exposure < 0) exposure = 1.0 - 0.8 * grazingLevel(tile.tileX, tile.tileY, false);
        factor = exposure;
      }
      // Only the flow above 0.02 counts, so erosion begins at nothing instead of with a jump. A
      // flow of 0.12 gives 0.002 times the factor.
      core.addDirtFromSource(x, y, DirtMud, (flow - 0.02f) * 0.002 * 10 * factor, DirtFromErosion);
    }
  }
}
