// The fish inside the simulation: the tick's fish entry point and the fish's hooks into the water
// quality, the weather and the animals' end of life.
#include "animals/fish/FishLife.h"
#include "world/core/SimCells.h"
#include "simulation/Simulation.h"

// What a fish asks of the water quality, the weather and the animals' end of life.
struct Simulation::FishHooks {
  Simulation& ca;
  bool tooCold(int x, int y) const { return ca.core.isTooColdForFish(x, y); }
  double oxygen(int x, int y) const { return ca.core.oxygenLevel(x, y); }
  void addVapour(int column, double amount) { ca.addVapour(column, amount); }
  void kill(Animal& a, AnimalCounter cause) { ca.killAnimal(a, cause); }
};

void Simulation::fishTick(Animal& fish, const AnimalTickValues& values) {
  tn::SimCells cells(core);
  FishHooks hooks{*this};
  tn::FishLife(cells, animals, hooks).fishTick(fish, values);
}
