// What reading a saved state puts back into the water core: chunk records, hoses, ice cells, and the
// balance's books when they start again.
#include <algorithm>

#include "world/core/WaterCore.h"
#include "world/state/WaterStateFormat.h"

bool WaterCore::loadChunkRecord(BlobReader& in, int32_t chunkX, int32_t chunkY) {
  const int x0 = ChunkSize * chunkX, y0 = ChunkSize * chunkY;
  const int x1 = std::min(width, x0 + ChunkSize), y1 = std::min(height, y0 + ChunkSize);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float mass = 0.0f, flux = 0.0f;
      if (!tn::ReadFinite(in, mass) || !tn::ReadFinite(in, flux)) return false;
      if (!tn::SoundCellMass(mass) || !tn::SoundCellFlux(flux)) return false;
      cellMass[y][x] = mass;
      cellMassNext[y][x] = mass;
      horizontalFlux[y][x] = flux;
      const uint8_t wet = mass > WetThreshold ? 1 : 0;
      wetFlagsNext[y][x] = wet;
      wetFlags[y][x] = wet;
    }
  }
  const size_t key = size_t(chunkY) * size_t(chunkActivity.chunksPerRow) + size_t(chunkX);
  chunkActivity.state[key] = 1;
  chunkActivity.edges[key] = 15;
  return true;
}


void WaterCore::freezeStoredCell(int32_t key) {
  uint8_t& kind = cellKind[key / width][key % width];
  if (kind == 0) kind = 2;  // a frozen cell is solid for the water
}

void WaterCore::restartDirtBooks(const DirtTotals& present) {
  dirtStore.accounts = DirtAccounts{};
  for (int k = 0; k < DirtLayerCount; ++k) {
    dirtStore.accounts.added[k] = present.inCells[k] + present.inAir[k] + present.inHoses[k] + present.inEarth[k];
  }
}
