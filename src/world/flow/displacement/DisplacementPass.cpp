// Displacement: water and dirt leave cells that became solid, to the nearest open cells or as a drop.
#include "world/flow/displacement/DisplacementPass.h"

#include <algorithm>

#include "world/core/TickScheduler.h"
#include "world/core/WaterCoreStores.h"
#include "world/core/ChunkRuns.h"
#include "world/flow/FlowLanes.h"
#include "util/RelaxedAccess.h"

using namespace tn;

namespace {

constexpr int kMaxTargets = 4;
constexpr int kMaxRing = 12;

// Bit j set for every value j of the eight that is not 0 (a NaN is not 0, -0 is), as `!= 0.0f` asks.
int NonZeroBits8(const float* values) { return int(LaneTestBits<8>(values, [](Lane4 v) { return v != 0.0f; })); }

// cellHoldsDirt for eight cells of one row of one dirt record, from its cell index i: bit j for cell i + j.
int DirtBits8(const DirtChunk& dirt, int i, const uint8_t* kind) {
  int bits = NonZeroBits8(dirt.deposit + i);
  for (int layer = 0; layer < DirtLayerCount; ++layer) bits |= NonZeroBits8(dirt.amount[layer] + i);
  return bits & ~EqualByteBits<8>(kind, 2);  // ice cells are not examined for dirt
}

// An open cell of a marked chunk.
bool IsDisplacementTarget(const WaterCore& core, int x, int y) {
  const auto& stores = CoreStores(core);
  return core.cellInGrid(x, y) && stores.chunkActivity.marks[size_t(core.chunks().indexOfCell(x, y))] &&
         stores.cellKindSnapshot[y][x] == 0;
}

// Up to four targets: the cells beside (x, y), else the first ring out to 12 that has one.
int FindDisplacementTargets(const WaterCore& core, int x, int y, int targets[][2]) {
  int n = 0;
  const int ring1[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
  for (const auto& [tx, ty] : ring1) {
    if (!IsDisplacementTarget(core, tx, ty)) continue;
    targets[n][0] = tx;
    targets[n][1] = ty;
    if (++n == kMaxTargets) return n;
  }
  for (int t = 2; t <= kMaxRing && n == 0; ++t) {
    for (int ty = y - t; ty <= y + t; ++ty) {
      const bool edgeRow = ty == y - t || ty == y + t;
      // Inner rows of the ring hold only its two side cells.
      const int step = edgeRow ? 1 : 2 * t;
      for (int tx = x - t; tx <= x + t; tx += step) {
        if (!IsDisplacementTarget(core, tx, ty)) continue;
        targets[n][0] = tx;
        targets[n][1] = ty;
        if (++n == kMaxTargets) return n;
      }
    }
  }
  return n;
}

}  // namespace

namespace tn {

bool DisplacementPass::cellHoldsDirt(const WaterCore& core, int x, int y) {
  const auto& stores = CoreStores(core);
  if (stores.cellKindSnapshot[y][x] == 2) return false;  // ice cells are not examined for dirt
  const DirtChunk* dirt = stores.dirtStore.chunks[size_t(core.chunks().indexOfCell(x, y))];
  if (!dirt) return false;
  const int i = tn::DirtStore::cellIndex(x, y);
  for (int layer = 0; layer < DirtLayerCount; ++layer) {
    if (dirt->amount[layer][i] != 0.0f) return true;
  }
  return dirt->deposit[i] != 0.0f;
}

void DisplacementPass::run(WaterCore& core, TickScheduler& scheduler) {
  scheduler.findThenApply(
      [&core](int y, int x0, int x1, std::vector<FoundCell>& found) { findCells(core, y, x0, x1, found); },
      [this, &core](int x, int y) { displaceCell(core, x, y); });
}

void DisplacementPass::findCells(const WaterCore& core, int y, int x0, int x1, std::vector<FoundCell>& found) {
  const auto& stores = CoreStores(core);
  const uint8_t* kind = stores.cellKindSnapshot[y];
  const float* mass = stores.cellMass[y];
  for (int b = x0; b < x1; b += WaterCore::ChunkSize) {
    const int bEnd = std::min(b + WaterCore::ChunkSize, x1);
    // Only solid cells give anything away: a chunk's row of open cells is passed over at once.
    if (AllZeroBytes(kind + b, bEnd - b)) continue;
    // Without a dirt record only water can be displaced, and solid ground holds none.
    const DirtChunk* dirt = stores.dirtStore.chunks[size_t(core.chunks().indexOfCell(b, y))];
    // Eight cells of one chunk at once (b is a chunk's first column): the test of the cell by cell loop
    // below, as bits.
    int x = b;
    for (; x + 8 <= bEnd; x += 8) {
      if (AllZeroBytes(kind + x, 8) || (!dirt && AllZero(mass + x, 8))) continue;
      int holds = int(LaneTestBits<8>(mass + x, [](Lane4 m) { return m > 0.0f; }));
      if (dirt) holds |= DirtBits8(*dirt, tn::DirtStore::cellIndex(x, y), kind + x);
      for (int bits = holds & ~EqualByteBits<8>(kind + x, 0); bits != 0; bits &= bits - 1)
        found.push_back(FoundCell{x + __builtin_ctz(unsigned(bits)), y});
    }
    for (; x < bEnd; ++x) {
      if (kind[x] && (mass[x] > 0.0f || cellHoldsDirt(core, x, y))) found.push_back(FoundCell{x, y});
    }
  }
}

void DisplacementPass::displaceCell(WaterCore& core, int x, int y) {
  auto& stores = CoreStores(core);
  const float h = stores.cellMass[y][x];
  const bool holdsDirt = cellHoldsDirt(core, x, y);
  if (!holdsDirt && !(h > 0.0f)) return;
  int targets[kMaxTargets][2];
  const int n = FindDisplacementTargets(core, x, y, targets);
  if (n == 0) {
    if (h > 0.0f) dropFromCell(core, x, y);
    return;
  }
  if (holdsDirt) {
    // Fractions 1/n, 1/(n-1), ... 1 share the dirt equally among the targets.
    DirtStore& dirt = CoreStores(core).dirtStore;
    for (int k = 0; k < n; ++k) dirt.move(x, y, targets[k][0], targets[k][1], 1.0 / double(n - k));
  }
  if (!(h > 0.0f)) return;
  const float share = h / float(n);
  const float temperature = core.temperatures().cell(x, y);
  // The last target takes h minus what the others received, worked out in double so no float
  // subtraction loses a part of it.
  const float last = float(double(h) - double(share) * double(n - 1));
  double placed = 0.0;
  for (int k = 0; k < n; ++k) {
    const int tx = targets[k][0];
    const int ty = targets[k][1];
    const float amount = k < n - 1 ? share : last;
    const float before = stores.cellMass[ty][tx];
    const float after = before + amount;
    tn::StoreRelaxed(stores.cellMass[ty][tx], after);
    stores.cellMassNext[ty][tx] = after;
    CoreStores(core).temperatureStore.mix(tx, ty, before, amount, temperature);
    stores.chunkActivity.bookMove(x, y, tx, ty, amount);
    if (after > kWetMass) {
      tn::StoreRelaxed(stores.wetFlags[ty][tx], uint8_t(1));
      stores.wetFlagsNext[ty][tx] = 1;
    }
    placed += double(after) - double(before);
  }
  // What the float sums could not place is booked with the rounding of the tick.
  stores.waterBooks.pendingRounding += double(h) - placed;
  tn::StoreRelaxed(stores.cellMass[y][x], 0.0f);
  stores.cellMassNext[y][x] = 0.0f;
  tn::StoreRelaxed(stores.wetFlags[y][x], uint8_t(0));
  stores.wetFlagsNext[y][x] = 0;
}

void DisplacementPass::dropFromCell(WaterCore& core, int x, int y) {
  auto& stores = CoreStores(core);
  const float a = stores.cellMass[y][x];
  tn::FallingWater& drop = fallen_.emplace_back();
  drop.x = x + 0.5;
  drop.y = y + 0.5;
  drop.water = a;
  CoreStores(core).dirtStore.take(x, y, 1.0, drop.dirt);
  if (DirtChunk* dirt = stores.dirtStore.chunks[size_t(core.chunks().indexOfCell(x, y))]) {
    float& deposit = dirt->deposit[tn::DirtStore::cellIndex(x, y)];
    drop.dirt[DirtMud] += deposit;
    deposit = 0.0f;
  }
  drop.temperature = core.temperatures().cell(x, y);
  tn::StoreRelaxed(stores.cellMass[y][x], 0.0f);
  stores.cellMassNext[y][x] = 0.0f;
  tn::StoreRelaxed(stores.wetFlags[y][x], uint8_t(0));
  stores.wetFlagsNext[y][x] = 0;
  if (x > 0) stores.horizontalFlux[y][x - 1] = 0.0f;
  stores.horizontalFlux[y][x] = 0.0f;
  float& largest = stores.chunkActivity.maxFlux[size_t(core.chunks().indexOfCell(x, y))];
  largest = Max(largest, a);
}

}  // namespace tn
