// Springs, pumps and hoses: the tile lists re-read after map edits (tn::SourceTiles), the springs'
// chunks woken, and the pump store's phases of the tick on the core's cells.
#include <vector>

#include "world/map/Map.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCore.h"

namespace {

int TileColumn(uint64_t packed) { return int(uint32_t(packed)); }
int TileRow(uint64_t packed) { return int(uint32_t(packed >> 32)); }

}  // namespace

bool WaterCore::readMapTiles(std::vector<uint64_t>& plantSeedTiles, std::vector<uint16_t>& plantSeedTileKinds,
                           std::vector<uint64_t>& fungusSeedTiles) {
  if (world == nullptr) return false;
  std::vector<uint64_t> pumpTiles;
  if (!tileLists.read(*world, plantSeedTiles, plantSeedTileKinds, fungusSeedTiles, pumpTiles)) return false;
  pumpStore.listPumps(*world, pumpTiles);
  return true;
}

void WaterCore::fitHosesToPumps() {
  tn::SimCells pumpWorld(*this);
  pumpStore.fitHoses(pumpWorld);
}

void WaterCore::wakeSourceChunks() {
  if (!(waterBooks.reservoirTotal() > 0.0) || !(currentTickInputs.sourceRate > 0.0f)) return;
  for (const uint64_t packed : tileLists.sourceTiles) {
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
