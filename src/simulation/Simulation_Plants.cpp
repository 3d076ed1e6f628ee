// Plants and seeds in the tick: the thin entry points that hand the plant passes the cells, the soil, the
// air and the fungi they need; seed tiles, flooding, shade and the crown's food for other subsystems; the
// dirt plants give the water (dead wood, autumn leaves).
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "ecology/plants/PlantGrids.h"
#include "ecology/plants/PlantLife.h"
#include "ecology/plants/PlantSeedTiles.h"
#include "ecology/plants/PlantSeeds.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/SimCells.h"
#include "world/core/SimulationRates.h"
#include "simulation/Simulation.h"
#include "world/dirt/DirtRecords.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"
#include "world/core/TimeUnits.h"

namespace {

// Both culvert kinds count as earth, so hasEarth below answers true for a tile whose only matching
// layer holds a culvert.
bool IsEarthKind(int kind) { return kind == TileEarth || kind == TileCulvert || kind == TileCulvertOpenTop; }

}  // namespace

// What the plant passes need of the simulation beyond its cells.
struct Simulation::PlantHooks {
  // Borrowed, not owned: the entry points below build the hooks on their own stack for a single
  // pass, so a pass must not keep them beyond its call.
  Simulation& ca;

  double uptakeDirt(int column, int row, double fraction) { return ca.core.plantUptake(column, row, fraction); }
  double drawSoilWater(int tx, int ty, double wanted, double& nutrient) {
    return ca.drawSoilWater(tx, ty, wanted, &nutrient);
  }
  void addVapour(int column, double amount) { ca.addVapour(column, amount); }
  int treeFungiAt(int tx, int ty) const { return ca.fungi.treeFungiAt(tx, ty); }
  // The tile index is rebuilt on each call, so a choice made in the middle of a pass sees the
  // plants as they stand now, not as they stood when the pass began. The price is a full rebuild
  // per choice.
  int chooseLayer(int tx, int ty, size_t skip) {
    ca.refreshPlantIndex();
    return ca.chooseLayer(tx, ty, skip);
  }
  void queueSeedTileUsed(int tx, int ty) { ca.queueSeedTileUsed(tx, ty); }
  // Indexed row first and without a range check, so the caller must pass a cell of the grid.
  float horizontalFlux(int x, int y) const { return ca.core.horizontalFluxes()[y][x]; }
  // Answers false without a map and for tiles outside it, so a pass may ask about neighbours past
  // the edge.
  bool hasEarth(int tx, int ty) const {
    if (ca.core.map() == nullptr || tx < 0 || ty < 0 || tx >= ca.core.map()->width || ty >= ca.core.map()->height)
      return false;
    // Earth in one layer is enough, whatever the other layers hold.
    for (int layer = 0; layer < Map::LayerCount; ++layer) {
      if (IsEarthKind(ca.core.map()->tileAt(tx, ty, layer))) return true;
    }
    return false;
  }
  bool shadedByCrown(int tx, int ty) const { return ca.isShadedByCrown(tx, ty); }
};

void Simulation::wakeRootChunks() {
  tn::SimCells cells(core);
  tn::WakeRootChunks(plants, cells);
}

void Simulation::plantTick() {
  tn::SimCells cells(core);
  PlantHooks hooks{*this};
  tn::PlantLifeTick(plants, cells, hooks, tn::PlantSeason::of(cells, double(core.tickInputs().plantRate)));
}

void Simulation::removeMarkedPlants() {
  tn::SimCells cells(core);
  PlantHooks hooks{*this};
  tn::RemoveMarkedPlants(plants, cells, hooks);
  // A seed tile that waited at the plant limit gets its plant now that there is room, not only at the
  // next map edit, which may never come.
  if (plants.waitingSeedTileFits()) syncSeedTilePlants();
}

void Simulation::releaseSeeds() {
  if (plants.records().empty()) return;
  bool anyBird = false;
  // Only a living animal of kind 0 counts; a dead one leaves anyBird as it was.
  for (const Animal& animal : animals.members()) anyBird = anyBird || (animal.kind == 0 && !animal.dead);
  tn::SimCells cells(core);
  tn::ReleaseSeeds(plants, cells, anyBird);
}

void Simulation::seedTick() {
  if (plants.seedsInFlight().empty()) return;
  refreshPlantIndex();
  tn::SimCells cells(core);
  PlantHooks hooks{*this};
  tn::SeedFlight(plants, cells, hooks, weather.clouds().driftCount());
}

// The index, the grown shape cells and the grids are brought up to date on each call. Publishing
// alone waits for sceneDue, so the early return must stay below those three steps.
void Simulation::plantScenePass() {
  refreshPlantIndex();
  tn::GrowShapeCells(plants, [this](int tx, int ty) { return core.tileIsOpen(tx, ty); });
  updatePlantGrids();
  if (!plants.sceneDue()) return;
  // The wind swings around 0.005 with a period of 8000 drift counts and stays positive: count 2000
  // gives 0.009, count 6000 gives 0.001.
  const double wind = 0.004 * std::sin(2.0 * std::numbers::pi * weather.clouds().driftCount() / 8000.0) + 0.005;
  plants.publishScene(core.clocks().season().yearFraction(), int32_t(core.clocks().yearClockNow()), wind);
  fungi.buildScene(8);
}

void Simulation::syncSeedTilePlants() {
  // The lookup answers -1 for a cell outside the grid, so that a missing cell is not taken for
  // kind 0.
  plants.syncSeedTilePlants([this](int x, int y) { return core.cellInGrid(x, y) ? int(core.kinds()[y][x]) : -1; },
                            core.gridWidth() / 8, core.gridHeight() / 8,
                            [this](double water) { core.addToReservoir(water); });
}

void Simulation::updatePlantGrids() {
  // Without a map the edit number is 0. The counter is read once, so one value decides whether the
  // grids are updated as for a changed map.
  const int32_t edit = core.map() != nullptr ? core.map()->editCounter.load() : 0;
  const bool mapChanged = plants.noteMapEdit(edit);
  tn::UpdatePlantGrids(plants, mapChanged, [this](int tx, int ty) { return core.tileIsOpen(tx, ty); });
}

void Simulation::removeAllPlants() {
  SimulationLockGuard lock(core.lock());
  // The water handed back by the plants goes to the reservoir, so removing them does not take it
  // out of the world.
  plants.removeAll([this](double water) { core.addToReservoir(water); });
  core.forgetMapEdit();
}

void Simulation::setSeedVariant(int column, int row, int variant) {
  SimulationLockGuard lock(core.lock());
  plants.setSeedVariant(column, row, variant);
  core.forgetMapEdit();
}

void Simulation::queueSeedTileUsed(int tileX, int tileY) {
  plants.queueSeedTileUsed(tileX, tileY);
}

// Scans the plants for a grown foliage cell in the same tile column, one to five tiles higher.
// Dead wood and seeds cast no shade, nor do shape cells that have not started to grow.
bool Simulation::isShadedByCrown(int tileX, int tileY) const {
  for (const Plant& p : plants.records()) {
    if (p.deadWood || p.isSeed) continue;
    const PlantShapeList& shape = p.shape();
    for (int j = 0; j < shape.count; ++j) {
      const PlantShapeCell& cell = shape.cells[j];
      if (cell.part != PlantFoliage || p.shapeCells[j] <= 0.0 || p.tileX + cell.dx != tileX) continue;
      // Rows count downward, so a positive difference means the foliage is higher. Foliage at tile
      // row 10 shades rows 11 to 15, but neither its own row nor row 16.
      const int above = tileY - (p.tileY + cell.dy);
      if (above >= 1 && above <= 5) return true;
    }
  }
  return false;
}

bool Simulation::buildNextPlantImage() { return plantPictures.renderNextImage(); }

void Simulation::plantImageStats(int& kept, int& built, int& waiting) { plantPictures.imageStats(kept, built, waiting); }

void Simulation::copyPlantMarks(std::vector<PlantMarkView>& list) { plants.copyMarks(list); }

void Simulation::publishScenes() {
  // The plant scene has to be adopted before beginFrame, which is given the drawn scene.
  plants.adoptScene();
  plantPictures.beginFrame(plants.drawnScene());
  fungi.adoptScene();
  animals.adoptPublishedScene();
}

void Simulation::plantLitter() {
  if (!core.clocks().isTenthTick()) return;
  // The pass runs on every tenth tick only, so the time step is stretched tenfold to cover the
  // ticks between.
  const double dt = core.timeStepNow() * 10.0;
  const double year = core.clocks().season().yearFraction();
  const bool leafFall = year >= 0.6 && year < 0.68;
  for (const Plant& plant : plants.records()) {
    if (plant.isSeed) continue;
    if (plant.deadWood) {
      // The fifth column and the bottom row of the plant's tile: tile 3/5 gives cell 28/47. Dead
      // wood sheds dirt only while this cell is open and wet.
      const int column = 8 * plant.tileX + 4, row = 8 * plant.tileY + 7;
      if (!core.cellInGrid(column, row) || core.kinds()[row][column] != 0 ||
          core.masses()[row][column] < WaterCore::WetThreshold)
        continue;
      // What is left of the wood shrinks with decay, but the amount below counts it as at least
      // 0.2. Wood 1 at decay 0.9 leaves 0.1, is raised to 0.2 and gives 0.01 per DayUnits.
      const double wood = (1.0 - plant.decay) * plant.wood;
      core.addDirtFromSource(column, row, DirtOrganic, 0.05 * std::max(wood, 0.2) * dt / DayUnits, DirtFromDeadWood);
    } else if (leafFall && !plant.removeMark) {
      dropLeaves(plant, dt);
    }
  }

}

// Counts the grown foliage cells, picks one at random and lets it stand for the whole crown: the
// dirt lands in one place but is scaled by the full count. Conifers drop nothing.
void Simulation::dropLeaves(const Plant& plant, double dt) {
  if (PlantSpeciesTable[plant.species()].group == PlantConifer) return;
  const PlantShapeList& shape = plant.shape();
  int leaves = 0;
  for (int j = 0; j < shape.count; ++j) leaves += shape.cells[j].part == PlantFoliage && plant.shapeCells[j] > 0.0;
  if (leaves == 0) return;
  // One leaf from the n-th grown foliage cell falls to the water below that cell's tile.
  tn::SkyHandle sky = weather.sky();
  // With five leaves and a draw of 0.5, n is 2: the loop below passes two grown foliage cells and
  // takes the third.
  int n = int(sky.uniform() * leaves);
  int cell = 0;
  for (int j = 0; j < shape.count; ++j) {
    if (shape.cells[j].part != PlantFoliage || plant.shapeCells[j] <= 0.0) continue;
    if (n-- == 0) {
      cell = j;
      break;
    }
  }
  const double u = sky.uniform();
  // The second draw spreads the leaf over the eight cell columns of its tile; 0.5 adds 4.
  const int column = (plant.tileX + shape.cells[cell].dx) * 8 + int(8.0 * u);
  const int start = (plant.tileY + shape.cells[cell].dy + 1) * 8;
  // A crown can reach past the map's edge. Leaves from there are dropped, which also keeps the row
  // index below from being negative.
  if (column < 0 || column >= core.gridWidth() || start - 1 < 0) return;
  // The fall ends after 64 rows, eight tiles, or at the grid's bottom; a leaf that has met no
  // water by then adds no dirt.
  for (int row = start; row < start + 64 && row < core.gridHeight(); ++row) {
    if (core.kinds()[row][column] != 0) return;  // the leaf meets rock before water
    if (core.masses()[row][column] >= WaterCore::WetThreshold) {
      core.addDirtFromSource(column, row, DirtOrganic, 0.05 * leaves * dt / 96000.0, DirtFromLeaves);
      return;
    }
  }
}
