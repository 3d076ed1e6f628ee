// Where plants may root and grow cells in the simulation's map: the placement tests on the tile index.
#include "ecology/plants/PlantPlacement.h"
#include "world/core/WaterCA.h"

void WaterCA::refreshPlantIndex() { plants.tileIndex.rebuild(plants.plants, width / 8, height / 8); }

bool WaterCA::plantCellFree(int tileX, int tileY, size_t skip, int layer) const {
  return tn::PlantCellFree(plants, tileX, tileY, skip, layer, [this](int tx, int ty) { return tileIsOpen(tx, ty); });
}

bool WaterCA::canRootAt(int tileX, int tileY, size_t skip, int layer) const {
  return tn::CanRootAt(plants, tileX, tileY, skip, layer, [this](int tx, int ty) { return tileIsOpen(tx, ty); });
}

int WaterCA::chooseLayer(int tileX, int tileY, size_t skip) {
  return tn::ChooseLayer(plants, tileX, tileY, skip, [this](int tx, int ty) { return tileIsOpen(tx, ty); });
}
