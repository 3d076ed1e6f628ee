// Where plants may root and grow cells in the simulation's map: the placement tests on the tile index.
#include "ecology/plants/PlantPlacement.h"
#include "simulation/Simulation.h"

void Simulation::refreshPlantIndex() { plants.rebuildTileIndex(core.gridWidth() / 8, core.gridHeight() / 8); }

bool Simulation::plantCellFree(int tileX, int tileY, size_t skip, int layer) const {
  return tn::PlantCellFree(plants, tileX, tileY, skip, layer, [this](int tx, int ty) { return core.tileIsOpen(tx, ty); });
}

bool Simulation::canRootAt(int tileX, int tileY, size_t skip, int layer) const {
  return tn::CanRootAt(plants, tileX, tileY, skip, layer, [this](int tx, int ty) { return core.tileIsOpen(tx, ty); });
}

int Simulation::chooseLayer(int tileX, int tileY, size_t skip) {
  return tn::ChooseLayer(plants, tileX, tileY, skip, [this](int tx, int ty) { return core.tileIsOpen(tx, ty); });
}
