// Water the core puts into a cell from the reservoir (springs, scenarios), and the springs a scenario lists.
#include "util/RelaxedAccess.h"
#include "world/core/WaterCore.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

void WaterCore::fillFromReservoir(int x, int y, float before, float after) {
  tn::StoreRelaxed(cellMass[y][x], after);
  cellMassNext[y][x] = after;
  addToReservoir(-(double(after) - double(before)));
  if (after > WetThreshold) {
    tn::StoreRelaxed(wetFlags[y][x], uint8_t(1));
    wetFlagsNext[y][x] = 1;
  }
}

void WaterCore::placeWater(int x, int y, float amount) {
  const float before = cellMass[y][x];
  fillFromReservoir(x, y, before, before + amount);
  chunkActivity.wake(x, y);
}

void WaterCore::listSprings(const Map& map) {
  tileLists.listSprings(map);
  for (const uint64_t packed : tileLists.sourceTiles) {
    chunkActivity.wake(8 * int(uint32_t(packed)) + 3, 8 * int(uint32_t(packed >> 32)) + 7);
  }
}
