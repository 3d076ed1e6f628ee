// Where plants may root and grow cells in the simulation's map: the placement tests on the tile index.
#include "ecology/plants/PlantPlacement.h"
#include "simulation/Simulation.h"

void Simulation::refreshPlantIndex() { plants.rebuildTileIndex(core.gridWidth() / 8, core.gridHeight() / 8); }

int Simulation::chooseLayer(int tileX, int tileY, size_t skip) {
  return tn::ChooseLayer(plants, tileX, tileY, skip, [this](int tx, int ty) { return core.tileIsOpen(tx, ty); });
}
