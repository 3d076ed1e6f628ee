// Finding the soil of the map: which tiles hold soil and which open cells touch their solid cells.
#pragma once

#include <cstdint>
#include <functional>

class Map;
class SoilState;

namespace tn {

// Rebuilds the soil index, the soil tile list, the contact list, the open-topped tiles and the scratch
// deltas from the map (gridWidth x gridHeight cells). A tile that no longer holds soil hands its moisture
// and nutrient to lost(moisture, nutrient) and is left dry.
void RebuildSoilTiles(SoilState& soil, const Map& map, int gridWidth, int gridHeight,
                      const std::function<void(double moisture, double nutrient)>& lost);

// Whether a tile of these layer kinds and solid cells holds soil: earth or a passage, and some cell solid.
bool HoldsSoil(const Map& map, int col, int row, uint64_t solidMask);

}  // namespace tn
