// The German info text of one cell (slot 18): the core writes the cell, its dirt and the pumps; snow,
// ice, soil, plants, fungi and animals write their own lines, in this order.
#include "simulation/Simulation.h"
#include "simulation/WorldInfoText.h"
#include "world/core/CellInfoLine.h"

using tn::AppendInfoLine;

namespace {

constexpr int kInfoCellsPerTile = 8;

}  // namespace

bool Simulation::cellInfo(int x, int y, std::string& text) {
  SimulationLockGuard guard(core.lock());
  if (core.masses().empty() || !core.cellInGrid(x, y)) return false;
  text.clear();
  const int tx = x / kInfoCellsPerTile;
  const int ty = y / kInfoCellsPerTile;
  // A frozen cell that holds ice shows the ice in place of its water.
  if (core.kinds()[y][x] != 2 || !snowIce.appendIceInfo(x, y, core.gridWidth(), text)) core.appendCellInfo(x, y, text);
  core.appendDirtInfo(x, y, text);
  snowIce.appendSnowInfo(x, y, core.gridWidth(), text);
  soil.appendInfo(tx, ty, text);
  const PlantInfoSurroundings plantSurroundings{
      core.clocks().season().yearFraction(),
      [this](int column, int row) { return core.cellInGrid(column, row) ? double(core.masses()[row][column]) : 0.0; },
      [this](const Plant& plant) { return soil.wettestBelow(plant.tileX, plant.tileY); }};
  plants.appendInfo(tx, ty, plantSurroundings, text);
  fungi.appendInfo(tx, ty, text);
  const AnimalInfoSurroundings animalSurroundings{
      [this](int column, int row) { return fishGrazingLevel(column, row); },
      [this](int tileX, int tileY, bool mice) { return grazingLevel(tileX, tileY, mice); }};
  animals.appendInfo(x, y, animalSurroundings, text);
  core.pumps().appendInfo(tx, ty, text);
  AppendInfoLine(text, tn::WorldInfoText::kWeather, core.clocks().season().airTemperature());
  return true;
}
