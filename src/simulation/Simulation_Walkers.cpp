// The walkers' tick on the simulation: the grids through the cell-access adapter, the soil, snow, plants
// and meadow of the world, and deaths through the simulation's killAnimal.
#include "animals/walkers/WalkerTick.h"
#include "world/core/SimCells.h"
#include "simulation/Simulation.h"

void Simulation::walkerTick(Animal& animal, const AnimalTickValues& values) {
  // Deaths and breath go back through the simulation.
  struct Hooks {
    Simulation& ca;
    void killAnimal(Animal& a, AnimalCounter cause) { ca.killAnimal(a, cause); }
    void addVapour(int column, double water) { ca.addVapour(column, water); }
  };
  tn::SimCells cells(core);
  Hooks hooks{*this};
  WalkerGround world{animals,
                     plants,
                     AnimalGround{soil},
                     snowIce,
                     soil.tiles(),
                     soil.openTopped()};
  tn::WalkerContext<tn::SimCells, Hooks> ctx{cells, world, hooks, values};
  tn::WalkerTick(ctx, animal);
}
