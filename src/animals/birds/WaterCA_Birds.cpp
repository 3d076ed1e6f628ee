// The birds inside the simulation: the members of WaterCA that run the bird passes on the simulation's
// grids, plants, snow and soil.
#include "animals/birds/BirdPasses.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCA.h"

namespace {

// The search buffers of the bird flights; the tick runs on one thread at a time.
tn::FlightPathBuffers& PathBuffers() {
  static thread_local tn::FlightPathBuffers buffers;
  return buffers;
}

// The bird passes on the simulation; the const members of WaterCA only read through them.
struct SimBirds {
  tn::SimCells cells;
  tn::Birds<tn::SimCells> birds;
  explicit SimBirds(const WaterCA& constCa)
      : cells(const_cast<WaterCA&>(constCa)), birds(cells, Around(const_cast<WaterCA&>(constCa))) {}

  static tn::BirdSurroundings Around(WaterCA& ca) {
    return tn::BirdSurroundings{ca.animals,
                                ca.plants,
                                ca.snowIce.snowCover,
                                AnimalGround{ca.soil.soilMoisture, ca.soil.soilIndex, ca.width / 8, ca.height / 8},
                                PathBuffers(),
                                ca.yearCount};
  }
};

}  // namespace

int WaterCA::countBirdTrees() const { return SimBirds(*this).birds.countBirdTrees(); }

bool WaterCA::findPerch(int plant, double& x, double& y) { return SimBirds(*this).birds.findPerch(plant, x, y); }

int WaterCA::chooseTree(const Animal& bird, int mode, double& x, double& y, bool explore) {
  return SimBirds(*this).birds.chooseTree(bird, mode, x, y, explore);
}

int WaterCA::plantAtCell(int column, int row) const { return SimBirds(*this).birds.plantAtCell(column, row); }

int WaterCA::birdTree(Animal& bird) const { return SimBirds(*this).birds.birdTree(bird); }

bool WaterCA::crownExhausted(Animal& bird) const { return SimBirds(*this).birds.crownExhausted(bird); }

bool WaterCA::followFlock(Animal& bird) { return SimBirds(*this).birds.followFlock(bird); }

int WaterCA::nearestGroundSeed(const Animal& bird) const { return SimBirds(*this).birds.nearestGroundSeed(bird); }

double WaterCA::snowHeightAt(int32_t key) const { return SimBirds(*this).birds.snowHeightAt(key); }

bool WaterCA::findDrinkingPlace(const Animal& bird, int& drinkX, int& drinkY, int& standX, int& standY,
                                bool& fromSnow) {
  tn::DrinkingPlace place;
  if (!SimBirds(*this).birds.findDrinkingPlace(bird, place)) return false;
  drinkX = place.drinkX, drinkY = place.drinkY;
  standX = place.standX, standY = place.standY;
  fromSnow = place.fromSnow;
  return true;
}

double WaterCA::drinkFromCell(int column, int row, double amount) {
  return SimBirds(*this).birds.drinkFromCell(column, row, amount);
}

double WaterCA::drinkFromSnow(int32_t key, double amount) { return SimBirds(*this).birds.drinkFromSnow(key, amount); }

bool WaterCA::birdIsHeld(const Animal& bird) const { return SimBirds(*this).birds.birdIsHeld(bird); }

bool WaterCA::nestSiteFree(const Animal& bird, int column, int row) const {
  return SimBirds(*this).birds.nestSiteFree(bird, column, row);
}

void WaterCA::birdThink(Animal& bird) { SimBirds(*this).birds.birdThink(bird); }

void WaterCA::birdFlightStep(Animal& bird) { SimBirds(*this).birds.birdFlightStep(bird); }

bool WaterCA::findFlightPath(Animal& bird) { return SimBirds(*this).birds.findFlightPath(bird); }

BirdWorkNext WaterCA::birdWork(Animal& bird, const AnimalTickValues& values) {
  // An emigrant ends its life through the simulation's killAnimal.
  return SimBirds(*this).birds.birdWork(*this, bird, values);
}
