// The daily arrival and the animal report inside the simulation: their hooks into the birds and the
// water quality, and the walkers' view of the soil, snow and plants.
#include "animals/AnimalArrival.h"
#include "animals/AnimalReport.h"
#include "world/core/SimCells.h"
#include "simulation/Simulation.h"

namespace {

WalkerGround WalkerGroundOf(Simulation& ca) {
  return WalkerGround{ca.animals,
                      ca.plants,
                      AnimalGround{ca.soil},
                      ca.snowIce,
                      ca.soil.tiles(),
                      ca.soil.openTopped()};
}

}  // namespace

// What the arrival and the report ask of the birds and the water quality.
struct Simulation::ArrivalHooks {
  Simulation& ca;
  int countBirdTrees() const { return ca.countBirdTrees(); }
  bool findPerch(int plant, double& x, double& y) const { return ca.findPerch(plant, x, y); }
  bool birdIsHeld(const Animal& bird) const { return ca.birdIsHeld(bird); }
  double oxygen(int x, int y) const { return ca.core.oxygenLevel(x, y); }
  bool tooCold(int x, int y) const { return ca.core.isTooColdForFish(x, y); }
};

void Simulation::animalArrival(const AnimalTickValues& values) {
  tn::SimCells cells(core);
  ArrivalHooks hooks{*this};
  tn::AnimalArrival(cells, WalkerGroundOf(*this), tn::ArrivalChunks{core.chunkStates(), core.chunkGridWidth()}, hooks)
      .animalArrival(values);
}

std::string Simulation::animalReport(bool list) {
  SimulationLockGuard guard(core.lock());
  tn::SimCells cells(core);
  ArrivalHooks hooks{*this};
  return tn::AnimalReport(cells, WalkerGroundOf(*this), hooks, list);
}
