// The birds inside the simulation: the members of Simulation that run the bird passes on the simulation's
// grids, plants, snow and soil.
#include "animals/birds/BirdPasses.h"
#include "world/core/SimCells.h"
#include "simulation/Simulation.h"

namespace {

// The search buffers of the bird flights; the tick runs on one thread at a time.
tn::FlightPathBuffers& PathBuffers() {
  static thread_local tn::FlightPathBuffers buffers;
  return buffers;
}

// The bird passes on the simulation; the const members of Simulation only read through them.
struct SimBirds {
  tn::SimCells cells;
  tn::Birds<tn::SimCells> birds;
  explicit SimBirds(const Simulation& constCa)
      : cells(const_cast<WaterCore&>(constCa.core)), birds(cells, Around(const_cast<Simulation&>(constCa))) {}

  static tn::BirdSurroundings Around(Simulation& ca) {
    return tn::BirdSurroundings{ca.animals,
                                ca.plants,
                                ca.snowIce,
                                AnimalGround{ca.soil},
                                PathBuffers(),
                                ca.core.yearsCounted()};
  }
};

}  // namespace

int Simulation::countBirdTrees() const { return SimBirds(*this).birds.countBirdTrees(); }

bool Simulation::findPerch(int plant, double& x, double& y) { return SimBirds(*this).birds.findPerch(plant, x, y); }

bool Simulation::birdIsHeld(const Animal& bird) const { return SimBirds(*this).birds.birdIsHeld(bird); }

void Simulation::birdThink(Animal& bird) { SimBirds(*this).birds.birdThink(bird); }

BirdWorkNext Simulation::birdWork(Animal& bird, const AnimalTickValues& values) {
  // An emigrant ends its life through the simulation's killAnimal.
  struct Ends {
    Simulation& sim;
    void killAnimal(Animal& animal, AnimalCounter cause) { sim.killAnimal(animal, cause); }
  } ends{*this};
  return SimBirds(*this).birds.birdWork(ends, bird, values);
}
