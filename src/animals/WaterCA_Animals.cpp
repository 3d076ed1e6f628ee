// The animals inside the simulation: their tick, placing and removing, report, the queries on water, and
// the dirt of their droppings and carcasses, and the fish's breathing and grazing that the water biology
// is handed.
#include <cmath>

#include "world/core/WaterCA.h"
#include "world/core/SimCells.h"
#include "world/dirt/DirtRecords.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalLife.h"
#include "animals/AnimalPlacing.h"
#include "animals/walkers/WalkerParams.h"
#include "animals/walkers/WalkerSim.h"

namespace {

// Runs the animals' part of a simulation step and answers the water side's questions about them.
// animalTick regrows the food, lets AnimalLife go through the animals, handles arrivals and then
// builds the scene for the renderer. AnimalLife reaches back into WaterCA through SimAnimalHooks
// for behaviour, droppings and carcasses. Placing and removing hold simLock and rebuild the scene
// themselves, so a change shows without waiting for a tick. The grazing queries read sparse maps
// in which a missing entry means full food, 1.0.
constexpr int kSceneBucketSize = 8;
// Deaths that leave no carcass in the water (the counter indices of their causes).
constexpr int kDeathEmigrated = 2;
constexpr int kDeathEaten = 28;

// The simulation's side of the animal tick: the dirt of droppings and carcasses. The kinds' own
// behaviours and the birds' decisions join here as they are built.
struct SimAnimalHooks {
  WaterCA& ca;
  void droppings(const Animal& a, double dt) { ca.animalDroppings(a, dt); }
  void carcass(const Animal& a, int cause) { ca.animalCarcass(a, cause); }
  void addVapour(int column, double water) { ca.addVapour(column, water); }
  // The result tells whether the kind's behaviour was run here. Fish and walkers are handled and
  // give true; for other kinds, such as birds, nothing is done and the result is false.
  bool behave(Animal& a, const AnimalTickValues& values) {
    if (a.kind == AnimalFish) {
      ca.fishTick(a, values);
      return true;
    }
    if (!IsWalker(a.kind)) return false;
    TickWalker(ca, a, values);
    return true;
  }
  void think(Animal& a) {
    if (a.kind == AnimalBird) ca.birdThink(a);
  }
  template <class Life>
  BirdWorkNext birdWork(Life&, Animal& a, const AnimalTickValues& values) {
    return ca.birdWork(a, values);
  }
};

AnimalGround GroundOf(WaterCA& ca) {
  // The ground is measured in tiles of 8 cells, so a grid 400 cells wide has 50 tiles in a row.
  // grazingLevel uses the same row length for its keys.
  return AnimalGround{ca.soil.soilMoisture, ca.soil.soilIndex, ca.width / 8, ca.height / 8};
}

}  // namespace

void WaterCA::animalTick() {
  const AnimalTickValues values =
      MakeAnimalTickValues(totalTimeUnits, yearClock, timeStepUnits.load(), airTemperature(), yearCount);
  // Both regrowth steps come before the animals' turn, so what they eat in this tick is not topped
  // up until the next one.
  RegrowCrownInsects(plants, values);
  RegrowAllGrazing(animals, values.vegetation, values.dt);
  tn::SimCells cells(*this);
  SimAnimalHooks hooks{*this};
  tn::AnimalLife life(cells, animals, GroundOf(*this), plants, hooks);
  life.tickAnimals(values);
  animalArrival(values);
  // The count goes up before the scene is built because the animation frames are derived from it.
  // Placing and removing rebuild with the unchanged count, so they do not advance the animation.
  ++animals.tickCount;
  animals.buildScene(kSceneBucketSize, animals.tickCount, &cellMass);
}

// Unlike placeAnimals, this takes no lock and builds no scene. The AnimalLife made here lasts for
// this one call and works on the same stores as the tick.
void WaterCA::killAnimal(Animal& animal, int cause) {
  tn::SimCells cells(*this);
  SimAnimalHooks hooks{*this};
  tn::AnimalLife(cells, animals, GroundOf(*this), plants, hooks).killAnimal(animal, cause);
}

void WaterCA::dropCarriedSeed(Animal& animal) {
  tn::SimCells cells(*this);
  SimAnimalHooks hooks{*this};
  tn::AnimalLife(cells, animals, GroundOf(*this), plants, hooks).dropCarriedSeed(animal);
}

int WaterCA::placeAnimals(int kind, int variant, int column, int row, int count) {
  SimulationLockGuard guard(simLock);
  tn::SimCells cells(*this);
  // A refused placement changes nothing and builds no scene.
  if (kind < 0 || kind >= AnimalKindCount || KindParams(kind).placeable == 0 || !cells.isOpen(column, row)) return 0;
  const int placed = tn::PlaceAnimals(cells, animals, kind, variant, column, row, count);
  animals.buildScene(kSceneBucketSize, animals.tickCount, &cellMass);
  return placed;
}

int WaterCA::removeAnimals(int column, int row, int radius) {
  SimulationLockGuard guard(simLock);
  tn::SimCells cells(*this);
  const int removed = tn::RemoveAnimals(cells, animals, column, row, radius);
  animals.buildScene(kSceneBucketSize, animals.tickCount, &cellMass);
  return removed;
}

void WaterCA::setImmigration(bool on) {
  SimulationLockGuard guard(simLock);
  animals.immigrationOn = on ? 1 : 0;
}

bool WaterCA::isSwimmable(int x, int y) const {
  return cellInGrid(x, y) && cellKind[y][x] == 0 && cellMass[y][x] >= 0.5f;
}

double WaterCA::grazingLevel(int tx, int ty, bool mice) const {
  const GrazingMap& grazing = mice ? animals.mouseGrazing : animals.meadowGrazing;
  // Tiles are numbered row by row: in a grid 400 cells wide, tile (3, 2) has key 3 + 2 x 50 = 103.
  const auto found = grazing.find(int32_t(tx + ty * (width / 8)));
  return found == grazing.end() ? 1.0 : found->second;
}

double WaterCA::fishGrazingLevel(int x, int y) const {
  // A cell outside the grid has no food at all, while a chunk without an entry counts as ungrazed.
  if (!cellInGrid(x, y)) return 0.0;
  const auto found = animals.fishGrazing.find(int32_t(chunkIndexOfCell(x, y)));
  return found == animals.fishGrazing.end() ? 1.0 : found->second;
}

void WaterCA::wakeDrinkingCells() {
  for (const Animal& a : animals.animals) {
    // Animals that drink snow take nothing from a water cell, so no chunk is woken for them.
    if (a.state == AnimalDrink && !a.drinkSnow && a.drinkX >= 0 && a.drinkY >= 0) rearmChunk(a.drinkX, a.drinkY);
    if (a.kind != AnimalFish || a.dead || a.water >= a.waterNeed()) continue;
    if (a.x >= 0.0 && a.y >= 0.0 && a.x < double(width) && a.y < double(height)) rearmChunk(int(a.x), int(a.y));
  }
}

// column and row are written only when the result is true. The cell being drunk from comes first
// if it is wet, then the animal's own place.
bool WaterCA::droppingsCell(const Animal& animal, int& column, int& row) const {
  if (animal.state == AnimalDrink && !animal.drinkSnow && cellInGrid(animal.drinkX, animal.drinkY) &&
      cellMass[animal.drinkY][animal.drinkX] >= WetThreshold) {
    column = animal.drinkX;
    row = animal.drinkY;
    return true;
  }
  // Converting a value that is not finite or does not fit to int is undefined, so both checks come
  // before the casts.
  if (!std::isfinite(animal.x) || !std::isfinite(animal.y)) return false;
  const double fx = std::floor(animal.x), fy = std::floor(animal.y);
  if (fx < 0 || fy < 0 || fx >= width || fy >= height) return false;
  const int x = int(fx);
  // The animal's own cell is tried first and then the one above it: row 12, then row 11. In row 0
  // only the cell itself is tried.
  for (int y = int(fy); y >= int(fy) - 1 && y >= 0; --y) {
    if (cellKind[y][x] == 0 && cellMass[y][x] >= WetThreshold) {
      column = x;
      row = y;
      return true;
    }
  }
  return false;
}

void WaterCA::animalDroppings(const Animal& animal, double dt) {
  int column = 0, row = 0;
  // The time steps of one day add up to DayUnits, so a day's droppings come to 0.2 of the water
  // need whatever the step length. Without a wet cell nothing is added.
  if (droppingsCell(animal, column, row))
    addDirtFromSource(column, row, DirtOrganic, Animal::waterNeed(animal.kind, animal.variant, animal.age) * 0.2 * dt / DayUnits, DirtFromDung);
}

void WaterCA::animalCarcass(const Animal& animal, int cause) {
  // A carcass adds 0.4 of the water need at once, as much as two days of droppings, but not for
  // these two causes.
  if (cause == kDeathEmigrated || cause == kDeathEaten) return;
  int column = 0, row = 0;
  if (droppingsCell(animal, column, row))
    addDirtFromSource(column, row, DirtOrganic, Animal::waterNeed(animal.kind, animal.variant, animal.age) * 0.4, DirtFromCarcasses);
}

void WaterCA::listFishBreaths(std::vector<FishBreath>& out) const {
  out.clear();
  for (const Animal& animal : animals.animals) {
    if (animal.kind != AnimalFish || animal.dead) continue;
    const double fx = std::floor(animal.x);
    const double fy = std::floor(animal.y);
    // The negated form also rejects a position that is not a number, since each comparison with it
    // is false.
    if (!(fx >= 0 && fy >= 0 && fx < width && fy < height)) continue;
    // A fish breathes in proportion to its body: its water need at its age.
    out.push_back(FishBreath{chunkIndexOfCell(int(fx), int(fy)), animal.waterNeed()});
  }
}

void WaterCA::dirtBiologyTick() {
  if (!tenthTick) return;
  // fishBreaths is a buffer shared with oxygenTick; each fills it anew just before use, so neither
  // sees positions from an earlier call.
  listFishBreaths(fishBreaths);
  dirtBiologyTick(BiologySurroundings{soil.soilIndex, soil.earthNutrient, animals.fishGrazing, fishBreaths});
}

void WaterCA::oxygenTick(double days) {
  listFishBreaths(fishBreaths);
  oxygenTick(days, fishBreaths);
}
