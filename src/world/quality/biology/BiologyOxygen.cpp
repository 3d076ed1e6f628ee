// The oxygen at the end of the biology pass: per-chunk levels against saturation, fish and biology use,
// air and neighbour exchange.
#include <algorithm>
#include <cmath>

#include "world/core/WaterCoreStores.h"
#include "world/quality/Oxygen.h"
#include "world/quality/biology/BiologyPass.h"

using namespace tn;

namespace {

// Stores a level, or drops the entry when it is back at saturation.
void StoreLevel(OxygenMap& map, int32_t chunk, double level) {
  // A chunk without an entry reads as the default level, so the map holds only chunks that differ
  // from saturation, and breathe can return early once it is empty.
  if (IsOxygenSaturated(level)) map.erase(chunk);
  else map[chunk] = level;
}

}  // namespace

namespace tn {

// Works in two rounds: first each chunk's own use and supply, then the exchange between
// neighbours. Demand has to be recorded before the call, because it is consumed here.
void BiologyPass::breathe(WaterCore& core, double days, const std::vector<FishBreath>& fish) {
  auto& stores = CoreStores(core);
  OxygenMap& oxygenMap = stores.oxygenStore.levels;
  OxygenDemandMap& oxygenDemand = stores.oxygenStore.demand;
  const int chunksPerRow = stores.chunkActivity.chunksPerRow;
  const int chunkRows = stores.chunkActivity.chunkRows;
  constexpr int ChunkSize = WaterCore::ChunkSize;
  auto& fishWeights = fishWeights_;
  fishWeights.clear();
  // Several fish in one chunk add up, as a new map entry starts at 0.
  for (const FishBreath& breath : fish) fishWeights[breath.chunk] += breath.weight;
  if (fishWeights.empty() && oxygenMap.empty() && oxygenDemand.empty()) return;

  std::vector<int32_t>& candidates = candidates_;
  candidates.clear();
  for (const auto& entry : oxygenDemand) candidates.push_back(entry.first);
  for (const auto& entry : oxygenMap) candidates.push_back(entry.first);
  for (const auto& entry : fishWeights) candidates.push_back(entry.first);
  // Fixed before neighbours are appended, so only direct neighbours of the seeds join and the loop
  // ends. The loop uses indices because push_back may move the elements.
  const size_t seeds = candidates.size();
  for (size_t i = 0; i < seeds; ++i) {
    const int32_t c = candidates[i];
    const int column = c % chunksPerRow;
    const int row = c / chunksPerRow;
    // The edge tests keep neighbours from wrapping round: with 10 chunks per row, chunk 20 is in
    // column 0, and 19 would be the far end of the row above.
    if (row > 0) candidates.push_back(c - chunksPerRow);
    if (row + 1 < chunkRows) candidates.push_back(c + chunksPerRow);
    if (column > 0) candidates.push_back(c - 1);
    if (column + 1 < chunksPerRow) candidates.push_back(c + 1);
  }
  // unique needs equal chunks side by side, and the binary search in exchange needs them sorted.
  // Sorting also makes the order of the exchanges independent of the hash maps' order.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  const double air = core.clocks().season().airTemperature();
  std::vector<double>& water = water_;
  // Runs parallel to candidates; 0 marks a dry chunk, which the exchange below skips and so never
  // divides by.
  water.assign(candidates.size(), 0.0);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const int32_t c = candidates[i];
    const int x0 = (c % chunksPerRow) * ChunkSize;
    const int y0 = (c / chunksPerRow) * ChunkSize;
    OxygenChunkState state;
    int wetCells = 0;
    for (int y = y0; y < std::min(y0 + ChunkSize, stores.height); ++y) {
      for (int x = x0; x < std::min(x0 + ChunkSize, stores.width); ++x) {
        if (stores.cellKind[y][x] != 0 || stores.cellMass[y][x] < WaterCore::WetThreshold) continue;
        ++wetCells;
        state.water += stores.cellMass[y][x];
        if (y == 0 || (stores.cellKind[y - 1][x] == 0 && stores.cellMass[y - 1][x] < WaterCore::WetThreshold))
          ++state.surfaceCells;
      }
    }
    water[i] = state.water;
    if (wetCells == 0) {
      // A chunk that dried out forgets its level and starts from the default when water returns.
      oxygenMap.erase(c);
      continue;
    }
    const auto demand = oxygenDemand.find(c);
    if (demand != oxygenDemand.end()) state.demand = demand->second;
    const auto fish = fishWeights.find(c);
    if (fish != fishWeights.end()) state.fishWeight = fish->second;
    state.temperature = core.temperatures().chunkMean(c, air);
    state.level = OxygenLevelOf(oxygenMap, c);
    // Every chunk finishes its own update before any exchange starts, so no exchange mixes updated
    // and old levels.
    StoreLevel(oxygenMap, c, UpdatedOxygenLevel(state, days));
  }

  // Neighbouring chunks share their oxygen across edges where water touches water.
  auto bothWet = [&](int xa, int ya, int xb, int yb) {
    if (!core.cellInGrid(xa, ya) || !core.cellInGrid(xb, yb)) return false;
    const float wet = WaterCore::WetThreshold;
    return stores.cellKind[ya][xa] == 0 && stores.cellMass[ya][xa] >= wet && stores.cellKind[yb][xb] == 0 &&
           stores.cellMass[yb][xb] >= wet;
  };
  auto exchange = [&](size_t p, int32_t q, bool below) {
    // Only candidates have a water sum, so a neighbour that isn't among them takes no part.
    const auto found = std::lower_bound(candidates.begin(), candidates.end(), q);
    if (found == candidates.end() || *found != q) return;
    const size_t qi = size_t(found - candidates.begin());
    if (!(water[qi] > 0.0)) return;
    const int x0 = (candidates[p] % chunksPerRow) * ChunkSize;
    const int y0 = (candidates[p] / chunksPerRow) * ChunkSize;
    int pairs = 0;
    for (int i = 0; i < ChunkSize; ++i) {
      // Compares the last row or column of p with the first of q, cell by cell, which gives at
      // most 16 touching pairs.
      if (below ? bothWet(x0 + i, y0 + ChunkSize - 1, x0 + i, y0 + ChunkSize)
                : bothWet(x0 + ChunkSize - 1, y0 + i, x0 + ChunkSize, y0 + i))
        ++pairs;
    }
    // Read afresh from the map, since an earlier exchange in this pass may already have changed
    // either level.
    const double levelP = OxygenLevelOf(oxygenMap, candidates[p]);
    const double levelQ = OxygenLevelOf(oxygenMap, q);
    if (pairs == 0 || levelP == levelQ) return;
    const double moved = OxygenExchange(water[p], water[qi], pairs, days, levelP, levelQ);
    // What p gives up, q receives, each divided by its own water: with 10 and 5 water, a moved
    // amount of 0.5 lowers p by 0.05 and raises q by 0.1.
    StoreLevel(oxygenMap, candidates[p], levelP - moved / water[p]);
    StoreLevel(oxygenMap, q, levelQ + moved / water[qi]);
  };
  for (size_t p = 0; p < candidates.size(); ++p) {
    if (!(water[p] > 0.0)) continue;
    const int32_t c = candidates[p];
    // Looking only down and to the right visits each shared edge once; looking all four ways would
    // exchange twice.
    if (c / chunksPerRow + 1 < chunkRows) exchange(p, c + chunksPerRow, true);
    if (c % chunksPerRow + 1 < chunksPerRow) exchange(p, c + 1, false);
  }

  // Demand counts for one pass only; left in place, it would be charged again next time. The early
  // return above needs no clearing, as demand is empty there.
  oxygenDemand.clear();
}

}  // namespace tn
