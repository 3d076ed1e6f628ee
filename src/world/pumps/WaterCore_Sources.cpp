// Springs, pumps and hoses: the tile lists re-read after map edits, the springs' chunks woken, and the
// pump store's phases of the tick on the core's cells.
#include <cstddef>
#include <iterator>
#include <vector>

#include "world/map/Map.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCore.h"

namespace {

// Seed kinds in the order their tiles are listed.
constexpr uint16_t kSeedTileKinds[] = {TileSeed, TileSeedDeciduous, TileSeedConifer, TileSeedBush, TileSeedFlower};

int TileColumn(uint64_t packed) { return int(uint32_t(packed)); }
int TileRow(uint64_t packed) { return int(uint32_t(packed >> 32)); }

}  // namespace

bool WaterCore::readMapTiles(std::vector<uint64_t>& plantSeedTiles, std::vector<uint16_t>& plantSeedTileKinds,
                           std::vector<uint64_t>& fungusSeedTiles) {
  if (world == nullptr) return false;
  const int32_t edit = world->editCounter.load();
  if (edit == lastMapEdit) return false;
  lastMapEdit = edit;

  // One pass over the map sorts every tile into the list of its kind. Each list comes out in the
  // order a scan per kind would give (layer, then row, then column); the seed kinds are joined in
  // the order of kSeedTileKinds afterwards.
  constexpr size_t kSeedKinds = std::size(kSeedTileKinds);
  std::vector<uint64_t> seedsOfKind[kSeedKinds];
  std::vector<uint64_t> pumpTiles;
  sourceTiles.clear();
  sunTiles.clear();
  fungusSeedTiles.clear();
  std::vector<uint64_t>* listOfKind[TileKindCount] = {};
  listOfKind[TileSpring] = &sourceTiles;
  listOfKind[TileSun] = &sunTiles;
  listOfKind[TileFungusSeed] = &fungusSeedTiles;
  listOfKind[TilePump] = &pumpTiles;
  for (size_t k = 0; k < kSeedKinds; ++k) listOfKind[kSeedTileKinds[k]] = &seedsOfKind[k];
  for (const std::vector<uint16_t>& layer : world->layers) {
    for (int row = 0; row < world->height; ++row) {
      const uint16_t* tiles = layer.data() + size_t(row) * size_t(world->width);
      for (int col = 0; col < world->width; ++col) {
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
    plantSeedTileKinds.resize(plantSeedTiles.size(), kSeedTileKinds[k]);
  }

  pumpStore.listPumps(*world, pumpTiles);
  return true;
}

void WaterCore::fitHosesToPumps() {
  tn::SimCells pumpWorld(*this);
  pumpStore.fitHoses(pumpWorld);
}

void WaterCore::wakeSourceChunks() {
  if (!(waterBooks.reservoirTotal() > 0.0) || !(currentTickInputs.sourceRate > 0.0f)) return;
  for (const uint64_t packed : sourceTiles) {
    const int x = 8 * TileColumn(packed) + 3;
    const int y = 8 * TileRow(packed) + 7;
    if (!cellInGrid(x, y) || !cellInGrid(x + 1, y)) continue;
    if (cellMass[y][x] < 1.0f || cellMass[y][x + 1] < 1.0f) chunkActivity.wake(x, y);
  }
}

void WaterCore::wakePumpsAndHoses() {
  tn::SimCells pumpWorld(*this);
  pumpStore.wake(pumpWorld);
}

void WaterCore::pumpsAndHoses() {
  tn::SimCells pumpWorld(*this);
  pumpStore.pumpAndPour(pumpWorld, currentTickInputs.pumpRate);
}
