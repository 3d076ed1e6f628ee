// The map's tile lists: one pass over the map after an edit sorts every tile into the list of its kind.
#include "world/map/SourceTiles.h"

#include <cstddef>
#include <iterator>

#include "world/map/Map.h"

namespace {

// Seed kinds in the order their tiles are listed.
constexpr uint16_t kListedSeedTileKinds[] = {TileSeed, TileSeedDeciduous, TileSeedConifer, TileSeedBush,
                                             TileSeedFlower};

}  // namespace

namespace tn {

bool SourceTiles::read(const Map& map, std::vector<uint64_t>& plantSeedTiles,
                       std::vector<uint16_t>& plantSeedTileKinds, std::vector<uint64_t>& fungusSeedTiles,
                       std::vector<uint64_t>& pumpTiles) {
  const int32_t edit = map.editCounter.load();
  if (edit == lastMapEdit) return false;
  lastMapEdit = edit;

  // One pass over the map sorts every tile into the list of its kind. Each list comes out in the
  // order a scan per kind would give (layer, then row, then column); the seed kinds are joined in
  // the order of kListedSeedTileKinds afterwards.
  constexpr size_t kSeedKinds = std::size(kListedSeedTileKinds);
  std::vector<uint64_t> seedsOfKind[kSeedKinds];
  sourceTiles.clear();
  sunTiles.clear();
  fungusSeedTiles.clear();
  pumpTiles.clear();
  std::vector<uint64_t>* listOfKind[TileKindCount] = {};
  listOfKind[TileSpring] = &sourceTiles;
  listOfKind[TileSun] = &sunTiles;
  listOfKind[TileFungusSeed] = &fungusSeedTiles;
  listOfKind[TilePump] = &pumpTiles;
  for (size_t k = 0; k < kSeedKinds; ++k) listOfKind[kListedSeedTileKinds[k]] = &seedsOfKind[k];
  for (const std::vector<uint16_t>& layer : map.layers) {
    for (int row = 0; row < map.height; ++row) {
      const uint16_t* tiles = layer.data() + size_t(row) * size_t(map.width);
      for (int col = 0; col < map.width; ++col) {
        const uint16_t kind = tiles[col];
        if (kind >= TileKindCount || listOfKind[kind] == nullptr) continue;
        listOfKind[kind]->push_back((uint64_t(uint32_t(row)) << 32) | uint32_t(col));
      }
    }
  }
  plantSeedTiles.clear();
  plantSeedTileKinds.clear();
  for (size_t k = 0; k < kSeedKinds; ++k) {
    plantSeedTiles.insert(plantSeedTiles.end(), seedsOfKind[k].begin(), seedsOfKind[k].end());
    plantSeedTileKinds.resize(plantSeedTiles.size(), kListedSeedTileKinds[k]);
  }
  return true;
}

void SourceTiles::listSprings(const Map& map) {
  sourceTiles.clear();
  map.findTiles(TileSpring, sourceTiles);
}

}  // namespace tn
