// The console command "dirt": report, chunk statistics, adding dirt to a tile, area report, clearing.
#include "world/dirt/DirtAnswers.h"

#include <algorithm>
#include <cmath>

#include "world/core/WaterCoreStores.h"
#include "world/core/WaterCore.h"
#include "world/dirt/DirtCell.h"
#include "world/dirt/DirtCommand.h"

using namespace tn;

namespace {

// Answers a parsed "dirt" request with text: DirtAnswer switches on the form and hands over to a
// helper, which collects numbers from the core's stores and passes them to a Format function. The
// report, chunk and area helpers only read the stores. AddDirtToTile also writes to them: it
// spreads the amount over cells, books the gain that really arrived and then wakes the chunk.
// Clear returns only its reply text here. The helpers rely on the bounds checks of
// ParseDirtCommand or clip to the grid themselves.
std::string DirtTotalsReport(const WaterCore& w, const DirtTotals& totals) {
  auto& stores = CoreStores(w);
  // Starting at 1.0 makes an empty oxygen store report 1.000, and a level above 1 never shows as
  // the lowest.
  double lowest = 1.0;
  for (const auto& [key, level] : stores.oxygenStore.levels) lowest = std::min(lowest, level);
  return FormatDirtReport(totals, stores.dirtStore.sourceTotals, stores.oxygenStore.levels.size(), lowest);
}

std::string DirtChunkReport(const WaterCore& w) {
  auto& stores = CoreStores(w);
  DirtChunkStats s;
  s.chunks = int32_t(stores.dirtStore.list.size());
  // A listed key indexes the chunk records and the activity marks alike, and each listed key must
  // have a record, because it is dereferenced without a check.
  for (int32_t key : stores.dirtStore.list) {
    const DirtChunk& chunk = *stores.dirtStore.chunks[size_t(key)];
    const bool simulated = stores.chunkActivity.marks[size_t(key)] != 0;
    s.simulated += simulated;
    double total = 0;
    for (int k = 0; k < DirtLayerCount; ++k) {
      double sum = 0;
      for (float v : chunk.amount[k]) sum += v;
      if (sum > 0) {
        ++s.withLayer[k];
        s.withLayerSimulated[k] += simulated;
      }
      total += sum;
    }
    // Deposits count toward the chunk's total but toward no layer, so a chunk holding nothing but
    // deposits has a size class and appears under no "with" line.
    for (float d : chunk.deposit) total += d;
    // Keys run row by row: with 10 chunks per row, key 23 is chunk column 3, chunk row 2, so its
    // first cell is column 48, row 32 at 16 cells a chunk.
    const int column0 = (key % stores.chunkActivity.chunksPerRow) * WaterCore::ChunkSize;
    const int row0 = (key / stores.chunkActivity.chunksPerRow) * WaterCore::ChunkSize;
    for (int i = 0; i < 256; ++i) {
      const double t = ((double(chunk.amount[DirtMud][i]) + chunk.deposit[i]) + chunk.amount[DirtOrganic][i] +
                        chunk.amount[DirtNutrient][i]) +
                       chunk.amount[DirtAlgae][i];
      if (!(t > 0)) continue;
      ++s.cellsWithDirt;
      const int column = column0 + i % 16, row = row0 + i / 16;
      // A cell of the record may lie outside the grid; it then counts as dry instead of being read
      // from the cell arrays.
      const double water = w.cellInGrid(column, row) ? stores.cellMass[row][column] : 0.0;
      // The trace limit grows with the water but stays at 1e-6 below one unit: 2e-5 of dirt is a
      // trace in 50 water (limit 5e-5) but not in a dry cell.
      const double limit = water < 1 ? 1e-6 : 1e-6 * water;
      s.traces += t < limit;
    }
    const int size = DirtSizeClass(total);
    ++s.classChunks[size];
    s.classSimulated[size] += simulated;
  }
  return FormatDirtChunkStats(s);
}

std::string AddDirtToTile(WaterCore& w, const DirtCommandRequest& request) {
  auto& stores = CoreStores(w);
  struct Target {
    int column, row;
    double weight;
  };
  std::vector<Target> targets;
  // The first pass takes open cells that are wet, weighted by their water. Only if it finds none
  // does the second take every open cell with equal weight, so a tile with some water never gets
  // dirt on its dry cells.
  for (bool byWater : {true, false}) {
    for (int row = 8 * request.ty; row < 8 * request.ty + 8; ++row)
      for (int column = 8 * request.tx; column < 8 * request.tx + 8; ++column) {
        if (stores.cellKind[row][column] != 0) continue;
        const float water = stores.cellMass[row][column];
        if (!byWater) targets.push_back({column, row, 1.0});
        else if (water >= WaterCore::WetThreshold) targets.push_back({column, row, water});
      }
    if (!targets.empty()) break;
  }
  if (targets.empty()) return kDirtNoOpenCell;
  double totalWeight = 0;
  for (const Target& t : targets) totalWeight += t.weight;
  double added = 0;
  for (const Target& t : targets) {
    DirtChunk& chunk = stores.dirtStore.chunkAt(t.column, t.row);
    float& field = chunk.amount[request.layer][tn::DirtStore::cellIndex(t.column, t.row)];
    // Each cell gets its share by weight: 6 units over cells with 1 and 2 water give 2 and 4. What
    // is summed is the gain the float fields really took, not the amount asked for.
    added += DirtAddToField(field, t.weight * request.amount / totalWeight);
  }
  // The account and the console source get the same measured gain, so float rounding in the cells
  // leaves no unexplained dirt.
  stores.dirtStore.accounts.added[request.layer] += added;
  stores.dirtStore.sourceTotals[DirtFromConsole] += added;
  // The tile's first cell stands for all of them, as an 8-cell tile lies within a single 16-cell
  // chunk.
  stores.chunkActivity.wake(8 * request.tx, 8 * request.ty);
  return FormatDirtAdded(added, request.layer, int(targets.size()), request.tx, request.ty);
}

std::string DirtAreaText(const WaterCore& w, const DirtCommandRequest& request, const std::vector<double>& earthNutrient) {
  auto& stores = CoreStores(w);
  DirtAreaReport a;
  a.tx0 = request.tx;
  a.ty0 = request.ty;
  a.tx1 = request.tx1;
  a.ty1 = request.ty1;
  // Cell bounds in 64 bits: tile numbers up to the 32-bit limits never wrap.
  const int64_t row0 = std::max<int64_t>(8 * int64_t(request.ty), 0);
  // The end is exclusive and includes the whole last tile: tiles 2 to 3 give rows 16 to 31. A
  // second corner before the first leaves the range empty and the sums at 0.
  const int64_t row1 = std::min<int64_t>(8 * int64_t(request.ty1) + 8, stores.height);
  const int64_t column0 = std::max<int64_t>(8 * int64_t(request.tx), 0);
  const int64_t column1 = std::min<int64_t>(8 * int64_t(request.tx1) + 8, stores.width);
  // 2.0 marks that no oxygen entry was found; it is turned into 1.0 after the loop.
  double oxygen = 2.0;
  for (int64_t row = row0; row < row1; ++row) {
    for (int64_t column = column0; column < column1; ++column) {
      const int x = int(column), y = int(row);
      const float water = stores.cellMass[y][x];
      a.water += water;
      // The bounds start on a multiple of 8, so this looks up oxygen once per tile. Meeting the
      // same chunk from several tiles does not change a minimum.
      if ((row - row0) % 8 == 0 && (column - column0) % 8 == 0) {
        const auto found = stores.oxygenStore.levels.find(w.chunks().indexOfCell(x, y));
        if (found != stores.oxygenStore.levels.end()) oxygen = std::min(oxygen, found->second);
      }
      const DirtChunk* chunk = w.dirt().chunkOf(x, y);
      const int i = tn::DirtStore::cellIndex(x, y);
      if (chunk == nullptr || !DirtCellHoldsAny(*chunk, i)) continue;
      for (int k = 0; k < DirtLayerCount; ++k) a.layer[k] += chunk->amount[k][i];
      // The deposit is counted in the mud and again as sediment, so sediment is a part of the mud
      // figure, not an addition to it.
      a.layer[DirtMud] += chunk->deposit[i];
      a.sediment += chunk->deposit[i];
      ++a.cellsWithDirt;
      if (stores.cellKind[y][x] != 0) {
        ++a.frozen;
      } else if (water < WaterCore::WetThreshold) {
        ++a.depositCells;
        for (int k = 0; k < DirtLayerCount; ++k) a.depositAmount += chunk->amount[k][i];
        a.depositAmount += chunk->deposit[i];
      }
    }
  }
  a.oxygen = oxygen >= 2.0 ? 1.0 : oxygen;
  // Only whole tiles count, and the nutrient list is read row by row with this width. Tiles beyond
  // the end of the list add nothing.
  const int64_t tilesWide = stores.width / 8, tilesHigh = stores.height / 8;
  for (int64_t ty = std::max<int64_t>(request.ty, 0); ty <= request.ty1 && ty < tilesHigh; ++ty)
    for (int64_t tx = std::max<int64_t>(request.tx, 0); tx <= request.tx1 && tx < tilesWide; ++tx) {
      const size_t tile = size_t(ty * tilesWide + tx);
      if (tile < earthNutrient.size()) a.soilNutrient += earthNutrient[tile];
    }
  return FormatDirtArea(a);
}

}  // namespace

std::string tn::DirtAnswer(WaterCore& core, const DirtCommandRequest& request, const DirtTotals& totals,
                           const std::vector<double>& earthNutrient) {
  switch (request.form) {
    case DirtCommandForm::Report:
      return DirtTotalsReport(core, totals);
    case DirtCommandForm::Chunks:
      return DirtChunkReport(core);
    case DirtCommandForm::Clear:
      return kDirtCleared;
    case DirtCommandForm::Add:
      return AddDirtToTile(core, request);
    case DirtCommandForm::AddUsage:
      return kDirtAddUsage;
    case DirtCommandForm::Area:
      return DirtAreaText(core, request, earthNutrient);
    case DirtCommandForm::Usage:
      break;
  }
  return kDirtUsage;
}
