// The walkers' tick on the simulation: the grids through the cell-access adapter, the soil, snow, plants
// and meadow of the world, and deaths through the simulation's killAnimal.
#include "animals/walkers/WalkerSim.h"

#include "animals/walkers/WalkerTick.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCA.h"

namespace {

struct SimWalkerHooks {
  WaterCA& ca;
  void killAnimal(Animal& a, int cause) { ca.killAnimal(a, cause); }
  void addVapour(int column, double water) { ca.addVapour(column, water); }
};

}  // namespace

void TickWalker(WaterCA& ca, Animal& animal, const AnimalTickValues& values) {
  tn::SimCells cells(ca);
  SimWalkerHooks hooks{ca};
  WalkerGround world{ca.animals,
                     ca.plants,
                     AnimalGround{ca.soil.soilMoisture, ca.soil.soilIndex, ca.width / 8, ca.height / 8},
                     ca.snowIce.snowCover,
                     ca.soil.soilTiles,
                     ca.soil.openToppedTiles};
  tn::WalkerContext<tn::SimCells, SimWalkerHooks> ctx{cells, world, hooks, values};
  tn::WalkerTick(ctx, animal);
}
