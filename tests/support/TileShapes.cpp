// The generated tile atlas installed in a Map for tests.
#include "TileShapes.h"

#include "TestPaths.h"
#include "world/TileAtlas.h"

namespace tn::test {
int InstallGeneratedTileShapes(Map& map) { return InstallTileAtlasShapes(map, RuntimeDir() + "/" + TileAtlasPath); }
}  // namespace tn::test
