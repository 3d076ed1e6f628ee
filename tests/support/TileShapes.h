// Installs the cell shapes of the generated tile atlas in a Map, for tests that need real solid tiles.
#pragma once

class Map;

namespace tn::test {
// Scans build/data/tiles.png, installs its shapes and rebuilds the cell layers; returns the frame count.
int InstallGeneratedTileShapes(Map& map);
}  // namespace tn::test
