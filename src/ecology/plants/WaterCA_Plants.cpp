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
#include "world/core/WaterCA.h"
#include "world/dirt/DirtRecords.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

namespace {

// Connects the simulation to the plant passes and does the plant work that needs several
// subsystems at once. Most entry points build a SimCells view, and PlantHooks where the pass asks
// for more, just for the call and hand them to a tn:: function together with the plants. seedTick,
// sproutSeed and plantScenePass refresh the tile index before they run, while the chooseLayer hook
// refreshes it at each call. The litter methods at the end read the plants and write only dirt
// into the water.
bool IsEarthKind(int kind) { return kind == TileEarth || kind == TileCulvert || kind == TileCulvertOpenTop; }

// What the plant passes need of the simulation beyond its cells.
struct PlantHooks {
  WaterCA& ca;

  double uptakeDirt(int column, int row, double fraction) { return ca.plantUptake(column, row, fraction); }
  double drawSoilWater(int tx, int ty, double wanted, double& nutrient) {
    return ca.drawSoilWater(tx, ty, wanted, &nutrient);
  }
  void addVapour(int column, double amount) { ca.addVapour(column, amount); }
  int treeFungiAt(int tx, int ty) const {
    int n = 0;
    // The whole condition counts as 0 or 1, so n grows only for a living fungus of kind 3 on
    // exactly this tile.
    for (const Fungus& f : ca.fungi.fungi) n += f.kind == 3 && !f.dead && f.tileX == tx && f.tileY == ty;
    return n;
  }
  int chooseLayer(int tx, int ty, size_t skip) {
    // Plants may have come, gone or changed since the last rebuild, and the layer choice relies on
    // the index counts.
    ca.refreshPlantIndex();
    return ca.chooseLayer(tx, ty, skip);
  }
  void queueSeedTileUsed(int tx, int ty) { ca.queueSeedTileUsed(tx, ty); }
  // The grid is stored row first, hence the swapped indices.
  float horizontalFlux(int x, int y) const { return ca.horizontalFlux[y][x]; }
  bool hasEarth(int tx, int ty) const {
    if (ca.world == nullptr || tx < 0 || ty < 0 || tx >= ca.world->width || ty >= ca.world->height) return false;
    // Earth in a single layer is enough; without a map, or outside it, there is none.
    for (int layer = 0; layer < Map::LayerCount; ++layer) {
      if (IsEarthKind(ca.world->tileAt(tx, ty, layer))) return true;
    }
    return false;
  }
  bool shadedByCrown(int tx, int ty) const { return ca.isShadedByCrown(tx, ty); }
};

}  // namespace

void WaterCA::wakeRootChunks() {
  tn::SimCells cells(*this);
  tn::WakeRootChunks(plants, cells);
}

void WaterCA::plantTick() {
  tn::SimCells cells(*this);
  PlantHooks hooks{*this};
  tn::PlantLifeTick(plants, cells, hooks, tn::PlantSeason::of(cells, double(g_plantRate)));
}

void WaterCA::removeMarkedPlants() {
  tn::SimCells cells(*this);
  PlantHooks hooks{*this};
  tn::RemoveMarkedPlants(plants, cells, hooks);
  // A seed tile that waited at the plant limit gets its plant now that there is room, not only at the
  // next map edit, which may never come.
  if (plants.seedTilesWaiting && plants.plants.size() < size_t(PlantPopulation::PlantLimit)) syncSeedTilePlants();
}

void WaterCA::releaseSeeds() {
  if (plants.plants.empty()) return;
  bool anyBird = false;
  // One living animal of kind 0 anywhere on the map sets the flag; its distance to a plant plays
  // no part here.
  for (const Animal& animal : animals.animals) anyBird = anyBird || (animal.kind == 0 && !animal.dead);
  tn::SimCells cells(*this);
  tn::ReleaseSeeds(plants, cells, anyBird);
}

void WaterCA::seedTick() {
  // Spares the index rebuild over the whole population while there is no seed to move.
  if (plants.seeds.empty()) return;
  refreshPlantIndex();
  tn::SimCells cells(*this);
  PlantHooks hooks{*this};
  tn::SeedFlight(plants, cells, hooks, weather.cloudLayer.driftCounter);
}

bool WaterCA::sproutSeed(const Seed& seed, int cellX, int cellY) {
  refreshPlantIndex();
  tn::SimCells cells(*this);
  PlantHooks hooks{*this};
  return tn::SproutSeed(plants, cells, hooks, seed, cellX, cellY);
}

void WaterCA::plantScenePass() {
  refreshPlantIndex();
  tn::GrowShapeCells(plants, [this](int tx, int ty) { return tileIsOpen(tx, ty); });
  updatePlantGrids();
  // Growth and grids advance on each call, but the snapshots, marks and scenes below only on every
  // third: the counter runs 1, 2, 3 and returns to 0.
  if (++plants.sceneCounter < 3) return;
  plants.sceneCounter = 0;
  plants.yearFractionSnapshot = yearFractionNow();
  plants.yearClockSnapshot = int32_t(yearClock);
  // Swings between 0.001 and 0.009, so it stays positive: a drift counter of 2000 gives 0.009,
  // 6000 gives 0.001.
  plants.windSnapshot = 0.004 * std::sin(2.0 * std::numbers::pi * weather.cloudLayer.driftCounter / 8000.0) + 0.005;
  tn::BuildPlantMarks(plants, plants.spareMarks);
  {
    // The marks were built in the spare list beforehand, so the lock covers only the swap; the old
    // list becomes the next spare.
    std::lock_guard<std::mutex> guard(plants.plantMarksMutex);
    plants.plantMarks.swap(plants.spareMarks);
  }
  plants.buildScene(8);
  fungi.buildScene(8);
}

void WaterCA::updatePlantGrids() {
  const int32_t edit = world != nullptr ? world->editCounter.load() : 0;
  const bool mapChanged = edit != plants.gridMapEdit;
  // Stores the number read above, not a fresh one, so an edit made during the update still differs
  // at the next call.
  plants.gridMapEdit = edit;
  tn::UpdatePlantGrids(plants, mapChanged, plants.coveredScratch, [this](int tx, int ty) { return tileIsOpen(tx, ty); });
}

void WaterCA::removeAllPlants() {
  SimulationLockGuard lock(simLock);
  // The water has to be returned before the lists are cleared, or the amounts held by plants and
  // seeds would be lost.
  for (const Plant& p : plants.plants) addToReservoir(p.absorbedWater + p.reserve);
  for (const Seed& s : plants.seeds) addToReservoir(s.water);
  plants.plants.clear();
  plants.seeds.clear();
  lastMapEdit = -1;
}

void WaterCA::setSeedVariant(int column, int row, int variant) {
  SimulationLockGuard lock(simLock);
  // Zero or a negative variant removes the entry, so this method stores positive values only.
  if (variant > 0) {
    plants.seedVariants[{column, row}] = variant;
  } else {
    plants.seedVariants.erase({column, row});
  }
  lastMapEdit = -1;
}

void WaterCA::queueSeedTileUsed(int tileX, int tileY) {
  std::lock_guard<std::mutex> guard(plants.eventMutex);
  plants.eventQueue.emplace_back(tileX, tileY);
}

bool WaterCA::isPlantFlooded(const Plant& plant) const {
  // SimCells takes a non-const simulation; the test must only read through it to keep this method
  // const in effect.
  tn::SimCells cells(const_cast<WaterCA&>(*this));
  return tn::IsPlantFlooded(plant, cells);
}

bool WaterCA::isTileFlooded(int tileX, int tileY) const {
  // One cell near the middle stands for the whole tile: tile (2, 3) is judged by cell (20, 29).
  const int x = tileX * 8 + 4, y = tileY * 8 + 5;
  return cellInGrid(x, y) && cellMass[y][x] >= 0.4f;
}

bool WaterCA::isShadedByCrown(int tileX, int tileY) const {
  for (const Plant& p : plants.plants) {
    if (p.deadWood || p.isSeed) continue;
    const PlantShapeList& shape = p.shape();
    for (int j = 0; j < shape.count; ++j) {
      const PlantShapeCell& cell = shape.cells[j];
      if (cell.part != PlantFoliage || p.shapeCells[j] <= 0.0 || p.tileX + cell.dx != tileX) continue;
      // Rows count downwards, so a positive difference means the foliage is higher. Foliage in row
      // 14 shades rows 15 to 19, but neither its own row nor row 20.
      const int above = tileY - (p.tileY + cell.dy);
      if (above >= 1 && above <= 5) return true;
    }
  }
  return false;
}

double WaterCA::treeFruitCapacity(const Plant& plant) const { return tn::TreeFruitCapacity(plant); }

bool WaterCA::buildNextPlantImage() { return plants.renderNextImage(); }

void WaterCA::plantImageStats(int& kept, int& built, int& waiting) { plants.imageStats(kept, built, waiting); }

void WaterCA::copyPlantMarks(std::vector<PlantMarkView>& list) { plants.copyMarks(list); }

void WaterCA::publishScenes() {
  plants.beginFrame();
  fungi.adoptScene();
  animals.adoptPublishedScene();
}

void WaterCA::plantLitter() {
  if (!tenthTick) return;
  // Only every tenth tick gets here, so the step is ten times as long.
  const double dt = timeStepUnits.load() * 10.0;
  const double year = yearFractionNow();
  const bool leafFall = year >= 0.6 && year < 0.68;
  for (const Plant& plant : plants.plants) {
    if (plant.isSeed) continue;
    if (plant.deadWood) {
      const int column = 8 * plant.tileX + 4, row = 8 * plant.tileY + 7;
      // Dead wood gives off dirt only while the bottom cell of its base tile is open and wet.
      if (!cellInGrid(column, row) || cellKind[row][column] != 0 || cellMass[row][column] < WetThreshold) continue;
      const double wood = (1.0 - plant.decay) * plant.wood;
      // The remaining wood sets the rate, with a floor of 0.2: wood 2 at decay 0.5 counts as 1.0,
      // at decay 0.95 the remaining 0.1 is raised to 0.2.
      addDirtFromSource(column, row, DirtOrganic, 0.05 * std::max(wood, 0.2) * dt / DayUnits, DirtFromDeadWood);
    } else if (leafFall && !plant.removeMark) {
      dropLeaves(plant, dt);
    }
  }

}

void WaterCA::dropLeaves(const Plant& plant, double dt) {
  if (PlantSpeciesTable[plant.species()].group == PlantConifer) return;
  const PlantShapeList& shape = plant.shape();
  int leaves = 0;
  for (int j = 0; j < shape.count; ++j) leaves += shape.cells[j].part == PlantFoliage && plant.shapeCells[j] > 0.0;
  if (leaves == 0) return;
  // One leaf from the n-th grown foliage cell falls to the water below that cell's tile.
  int n = int(weather.cloudLayer.generator.uniform() * leaves);
  int cell = 0;
  for (int j = 0; j < shape.count; ++j) {
    if (shape.cells[j].part != PlantFoliage || plant.shapeCells[j] <= 0.0) continue;
    // Counts down over the grown foliage cells: with 5 leaves and a draw of 0.5, n starts at 2,
    // two cells pass and the third is taken.
    if (n-- == 0) {
      cell = j;
      break;
    }
  }
  const double u = weather.cloudLayer.generator.uniform();
  // The second draw picks one of the tile's eight columns; 0.7 gives offset 5.
  const int column = (plant.tileX + shape.cells[cell].dx) * 8 + int(8.0 * u);
  // First cell row of the tile beneath the foliage.
  const int start = (plant.tileY + shape.cells[cell].dy + 1) * 8;
  if (column < 0 || column >= width || start - 1 < 0) return;
  // Searches at most 64 rows, eight tiles; a leaf that finds no water by then adds nothing.
  for (int row = start; row < start + 64 && row < height; ++row) {
    if (cellKind[row][column] != 0) return;  // the leaf meets rock before water
    if (cellMass[row][column] >= WetThreshold) {
      // The amount scales with all grown foliage cells although a single column receives it: 20
      // leaves give 1.0 * dt / 96000.
      addDirtFromSource(column, row, DirtOrganic, 0.05 * leaves * dt / 96000.0, DirtFromLeaves);
      return;
    }
  }
}
