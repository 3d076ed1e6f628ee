// The water biology's entry, the oxygen of a cell and the plankton's regrowth from a chunk's nutrient.
#include <algorithm>

#include "world/core/WaterCore.h"
#include "world/dirt/DirtCell.h"
#include "world/quality/Oxygen.h"
#include "world/quality/WaterBiology.h"

using namespace tn;

namespace {

constexpr int kPlanktonChunk = WaterCore::ChunkSize;

}  // namespace

// All cells of a chunk share one level. The grid test comes first, so no chunk index is formed
// from a position outside the grid.
double WaterCore::oxygenLevel(int x, int y) const {
  return cellInGrid(x, y) ? OxygenLevelOf(oxygenStore.levels, chunkActivity.indexOfCell(x, y)) : 1.0;
}

// BiologyPass::run ends in the same breathe call, so using both for one stretch of time lets the
// oxygen advance twice.
void WaterCore::oxygenTick(double days, const std::vector<FishBreath>& fish) { biologyPass.breathe(*this, days, fish); }

void WaterCore::dirtBiologyTick(const BiologySurroundings& around) { biologyPass.run(*this, scheduler, around); }

// eaten_ adds up over all the chunks asked about; run books the total once, after the last of
// them.
std::optional<double> PlanktonGrowth::next(int32_t chunk, double level) {
  asked_ = true;
  return core_.regrowChunkPlankton(chunk, level, regrowth_, eaten_);
}

std::optional<double> WaterCore::regrowChunkPlankton(int32_t key, double level, double regrowth, double& eaten) {
  const int32_t chunkCount = int32_t(dirtStore.chunks.size());
  DirtChunk* chunk = key >= 0 && key < chunkCount ? dirtStore.chunks[size_t(key)] : nullptr;
  if (chunk == nullptr) return std::nullopt;
  const int x0 = (key % chunkActivity.chunksPerRow) * kPlanktonChunk;
  const int y0 = (key / chunkActivity.chunksPerRow) * kPlanktonChunk;
  // Plankton lives in cells of at least half a cell of water.
  auto feeds = [&](int i) {
    const int x = x0 + i % kPlanktonChunk;
    const int y = y0 + i / kPlanktonChunk;
    // A chunk at the right or lower edge may reach past the grid, so cellInGrid has to be tested
    // before the arrays are read.
    return cellInGrid(x, y) && cellKind[y][x] == 0 && cellMass[y][x] >= 0.5f;
  };
  float* nutrient = chunk->amount[DirtNutrient];
  int cells = 0;
  double water = 0.0;
  double available = 0.0;
  for (int i = 0; i < 256; ++i) {
    if (!feeds(i)) continue;
    ++cells;
    water += cellMass[y0 + i / kPlanktonChunk][x0 + i % kPlanktonChunk];
    if (nutrient[i] > 0.0f) available += nutrient[i];
  }
  if (available > 0.0 && cells > 0) {
    // Every counted cell holds at least 0.5 water, so the divisor is above 0. With 100 cells, 100
    // water, 0.5 nutrient, regrowth 0.1 and level 0.5, richness is 0.5, the rise 0.1, the demand
    // 0.02 and the share 0.04.
    const double richness = available / water / 0.01;
    double rise = 2.0 * regrowth;
    if (richness < 1.0) rise *= richness;
    rise = std::min(rise, 1.0 - level);
    const double demand = 0.004 * rise * cells * 0.5;
    double share = 1.0;
    // When nutrient is short, the level rises only by the part that can be paid for, and share
    // stays 1, which empties the cells to exactly 0.
    if (demand > available) rise = rise * available / demand;
    else share = demand / available;
    for (int i = 0; i < 256; ++i) {
      if (!feeds(i) || !(nutrient[i] > 0.0f)) continue;
      const float old = nutrient[i];
      nutrient[i] = share >= 1.0 ? 0.0f : old - float(share * old);
      // Counts what the float really lost rather than share * old, so rounding opens no gap
      // between cells and books.
      eaten += double(old) - double(nutrient[i]);
    }
    level += rise;
  }
  return level;
}
