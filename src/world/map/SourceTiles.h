// The map's tile lists the water core keeps: the springs with their nozzles' levels, the suns, the
// tiles the last map edit changed, and the edit the lists were read at.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class Map;

namespace tn {

class SourceTiles {
 public:
  // After a map edit: the springs and suns listed anew, the seed tiles of plants and fungi and the pump
  // tiles into the lists given; false when the map has not changed since the last read.
  bool read(const Map& map, std::vector<uint64_t>& plantSeedTiles, std::vector<uint16_t>& plantSeedTileKinds,
            std::vector<uint64_t>& fungusSeedTiles, std::vector<uint64_t>& pumpTiles);
  // The springs of the map listed anew (their chunks are the core's to wake).
  void listSprings(const Map& map);
  // The next read lists the map's tiles again, as after an edit.
  void forgetMapEdit() { lastMapEdit = -1; }

  const std::vector<std::pair<int32_t, int32_t>>& editedTiles() const { return changedTiles; }
  const std::vector<uint64_t>& sunTileList() const { return sunTiles; }

  std::vector<std::pair<int32_t, int32_t>> changedTiles;  // work list of the tile wake-up
  std::vector<uint64_t> sourceTiles;  // packed (row << 32) | column
  std::vector<uint64_t> sunTiles;
  std::vector<float> sourceLevels;  // two per source tile
  int32_t lastMapEdit = -1;
};

}  // namespace tn
