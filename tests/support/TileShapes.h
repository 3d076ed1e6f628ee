// Cell shapes for the Map of a test: those of the generated tile atlas, or a full cell for every tile.
#pragma once

class Map;

namespace tn::test {
// Scans build/data/tiles.png, installs its shapes and rebuilds the cell layers; returns the frame count.
int InstallGeneratedTileShapes(Map& map);
// Gives every tile kind but the empty one all 64 cells and rebuilds the cell layers.
void InstallFullCellShapes(Map& map);
}  // namespace tn::test
