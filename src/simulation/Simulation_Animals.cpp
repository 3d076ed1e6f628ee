// The animals inside the simulation: their tick, arrival and report on the simulation's grids, plants,
// snow and soil, with the core and the weather as what their dirt and breath leave into; placing and
// removing; the fish's breathing and grazing that the water biology is handed.
#include <cmath>

#include "simulation/Simulation.h"
#include "world/core/SimCells.h"
#include "animals/AnimalArrival.h"
#include "animals/AnimalBehaviours.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalLife.h"
#include "animals/AnimalOutlet.h"
#include "animals/AnimalPlacing.h"
#include "animals/AnimalReport.h"
#include "world/core/TimeUnits.h"

namespace {

// Shared by the tick, placing and removing, so that the scenes all three build use the same bucket
// size.
constexpr int kSceneBucketSize = 8;

}  // namespace

tn::AnimalSurroundings Simulation::animalSurroundings() {
  return tn::AnimalSurroundings{animals, plants, snowIce, soil, core.clocks().yearsCounted()};
}

// Computes the tick's values once and hands the same set to regrowth, behaviour and arrival, so
// that all of them work with one time, step and air temperature. Regrowth runs first, so the
// animals meet this tick's food.
void Simulation::animalTick() {
  const tn::CoreClocks& clocks = core.clocks();
  const AnimalTickValues values =
      MakeAnimalTickValues(clocks.totalTimeNow(), clocks.yearClockNow(), core.timeStepNow(),
                           clocks.season().airTemperature(), clocks.yearsCounted());
  RegrowCrownInsects(plants, values);
  RegrowAllGrazing(animals, values.vegetation, values.dt);
  tn::SimCells cells(core);
  tn::AnimalOutlet outlet(core, weather);
  tn::AnimalBehaviours kinds(cells, animalSurroundings(), outlet);
  kinds.life().tickAnimals(values);
  // The arrival reuses kinds both for the walkers' ground and as its hooks, and runs after the
  // living animals have had their tick.
  tn::AnimalArrival(cells, kinds.walkers(), tn::ArrivalChunks{core.chunks().state, core.chunks().chunksPerRow}, kinds)
      .animalArrival(values);
  // Built last, so the scene includes this tick's moves and arrivals. Placing and removing pass
  // ticksCounted() instead, as they are not ticks.
  animals.buildScene(kSceneBucketSize, animals.countTick(), &core.masses());
}

std::string Simulation::animalReport(bool list) {
  SimulationLockGuard guard(core.lock());
  tn::SimCells cells(core);
  tn::AnimalOutlet outlet(core, weather);
  tn::AnimalBehaviours kinds(cells, animalSurroundings(), outlet);
  return tn::AnimalReport(cells, kinds.walkers(), kinds, list);
}

// The kind's range is tested before KindParams looks it up, so an out-of-range kind ends in 0
// without a lookup.
int Simulation::placeAnimals(int kind, int variant, int column, int row, int count) {
  SimulationLockGuard guard(core.lock());
  tn::SimCells cells(core);
  // A refused placement changes nothing and builds no scene.
  if (kind < 0 || kind >= AnimalKindCount || KindParams(kind).placeable == 0 || !cells.isOpen(column, row)) return 0;
  const int placed = tn::PlaceAnimals(cells, animals, kind, variant, column, row, count);
  animals.buildScene(kSceneBucketSize, animals.ticksCounted(), &core.masses());
  return placed;
}

// Rebuilds the scene under the same lock, so the change shows in it without waiting for the next
// animal tick.
int Simulation::removeAnimals(int column, int row, int radius) {
  SimulationLockGuard guard(core.lock());
  tn::SimCells cells(core);
  const int removed = tn::RemoveAnimals(cells, animals, column, row, radius);
  animals.buildScene(kSceneBucketSize, animals.ticksCounted(), &core.masses());
  return removed;
}

void Simulation::setImmigration(bool on) {
  SimulationLockGuard guard(core.lock());
  animals.setImmigration(on);
}

// Grazing is kept per tile of 8 cells, numbered row by row: on a grid 800 cells wide a row has 100
// tiles, so tile (3, 2) is 203. tx must stay inside its row, as (100, 2) gives 300, the number of
// tile (0, 3).
double Simulation::grazingLevel(int tx, int ty, bool mice) const {
  return animals.grazingAt(int32_t(tx + ty * (core.gridWidth() / 8)), mice);
}

// The grid test comes before the index is formed; a cell outside the grid counts as 0.
double Simulation::fishGrazingLevel(int x, int y) const {
  if (!core.cellInGrid(x, y)) return 0.0;
  return animals.planktonAt(int32_t(core.chunks().indexOfCell(x, y)));
}

void Simulation::wakeDrinkingCells() {
  tn::SimCells cells(core);
  tn::WakeDrinkingCells(cells, animals.members());
}

void Simulation::listFishBreaths(std::vector<FishBreath>& out) const {
  out.clear();
  for (const Animal& animal : animals.members()) {
    if (animal.kind != AnimalFish || animal.dead) continue;
    const double fx = std::floor(animal.x);
    const double fy = std::floor(animal.y);
    // Flooring before the test keeps x = -0.3 out: it becomes -1, where a bare int cast would give
    // column 0. Written as a negated condition, the test also rejects NaN, so the casts below see
    // only cells of the grid.
    if (!(fx >= 0 && fy >= 0 && fx < core.gridWidth() && fy < core.gridHeight())) continue;
    // A fish breathes in proportion to its body: its water need at its age.
    out.push_back(FishBreath{core.chunks().indexOfCell(int(fx), int(fy)), animal.waterNeed()});
  }
}

// Does nothing except on a tenth tick. The two callbacks let the core's pass feed the soil's earth
// nutrient and regrow the animals' plankton.
void Simulation::dirtBiologyTick() {
  if (!core.clocks().isTenthTick()) return;
  listFishBreaths(fishBreaths);
  core.dirtBiologyTick(BiologySurroundings{soil.index(),
                                           [this](int32_t tile, double amount) { soil.addEarthNutrient(tile, amount); },
                                           [this](PlanktonGrowth& growth) { animals.regrowPlankton(growth); },
                                           fishBreaths});
}

// Lists the fish afresh, because the shared buffer may still hold those of an earlier biology
// pass.
void Simulation::oxygenTick(double days) {
  listFishBreaths(fishBreaths);
  core.oxygenTick(days, fishBreaths);
}
