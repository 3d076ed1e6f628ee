// Cell shapes installed in a Map for tests.
#include "TileShapes.h"

#include <cstdint>
#include <vector>

#include "world/map/Map.h"
#include "TestPaths.h"
#include "world/map/TileAtlas.h"
#include "world/map/TileKind.h"

namespace tn::test {
int InstallGeneratedTileShapes(Map& map) { return InstallTileAtlasShapes(map, RuntimeDir() + "/" + TileAtlasPath); }

void InstallFullCellShapes(Map& map) {
  std::vector<uint64_t> masks(TileKindCount, ~uint64_t(0));
  masks[TileEmpty] = 0;
  map.setKindMasks(masks);
  map.rebuildCellMasks();
}
}  // namespace tn::test
