// Displacement: water and dirt leave cells that became solid, to the nearest open cells or as a drop.
#include <algorithm>

#include "world/core/WaterCore.h"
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

}  // namespace

bool WaterCore::isDisplacementTarget(int x, int y) const {
  return cellInGrid(x, y) && chunkActive[size_t(chunkIndexOfCell(x, y))] && cellKindSnapshot[y][x] == 0;
}

int WaterCore::findDisplacementTargets(int x, int y, int targets[][2]) const {
  int n = 0;
  const int ring1[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
  for (const auto& [tx, ty] : ring1) {
    if (!isDisplacementTarget(tx, ty)) continue;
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
        if (!isDisplacementTarget(tx, ty)) continue;
        targets[n][0] = tx;
        targets[n][1] = ty;
        if (++n == kMaxTargets) return n;
      }
    }
  }
  return n;
}

bool WaterCore::cellHoldsDirt(int x, int y) const {
  if (cellKindSnapshot[y][x] == 2) return false;  // ice cells are not examined for dirt
  const DirtChunk* dirt = dirtChunks[size_t(chunkIndexOfCell(x, y))];
  if (!dirt) return false;
  const int i = (y % ChunkSize) * ChunkSize + x % ChunkSize;
  for (int layer = 0; layer < DirtLayerCount; ++layer) {
    if (dirt->amount[layer][i] != 0.0f) return true;
  }
  return dirt->deposit[i] != 0.0f;
}

void WaterCore::displaceFromSolidCells() {
  // A solid cell gives its water and dirt to open cells only, so emptying one never changes what
  // another solid cell holds: they are found on the tick threads and emptied in the order of a scan.
  scheduler.findThenApply(
      [this](int y, int x0, int x1, std::vector<FoundCell>& found) { findCellsToDisplace(y, x0, x1, found); },
      [this](int x, int y) { displaceCell(x, y); });
}

void WaterCore::findCellsToDisplace(int y, int x0, int x1, std::vector<FoundCell>& found) const {
  const uint8_t* kind = cellKindSnapshot[y];
  const float* mass = cellMass[y];
  for (int b = x0; b < x1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    // Only solid cells give anything away: a chunk's row of open cells is passed over at once.
    if (AllZeroBytes(kind + b, bEnd - b)) continue;
    // Without a dirt record only water can be displaced, and solid ground holds none.
    const DirtChunk* dirt = dirtChunks[size_t(chunkIndexOfCell(b, y))];
    // Eight cells of one chunk at once (b is a chunk's first column): the test of the cell by cell loop
    // below, as bits.
    int x = b;
    for (; x + 8 <= bEnd; x += 8) {
      if (AllZeroBytes(kind + x, 8) || (!dirt && AllZero(mass + x, 8))) continue;
      int holds = int(LaneTestBits<8>(mass + x, [](Lane4 m) { return m > 0.0f; }));
      if (dirt) holds |= DirtBits8(*dirt, (y % ChunkSize) * ChunkSize + x % ChunkSize, kind + x);
      for (int bits = holds & ~EqualByteBits<8>(kind + x, 0); bits != 0; bits &= bits - 1)
        found.push_back(FoundCell{x + __builtin_ctz(unsigned(bits)), y});
    }
    for (; x < bEnd; ++x) {
      if (kind[x] && (mass[x] > 0.0f || cellHoldsDirt(x, y))) found.push_back(FoundCell{x, y});
    }
  }
}

void WaterCore::displaceCell(int x, int y) {
  const float h = cellMass[y][x];
  const bool holdsDirt = cellHoldsDirt(x, y);
  if (!holdsDirt && !(h > 0.0f)) return;
  int targets[kMaxTargets][2];
  const int n = findDisplacementTargets(x, y, targets);
  if (n == 0) {
    if (h > 0.0f) dropFromCell(x, y);
    return;
  }
  if (holdsDirt) {
    // Fractions 1/n, 1/(n-1), ... 1 share the dirt equally among the targets.
    for (int k = 0; k < n; ++k) moveDirt(x, y, targets[k][0], targets[k][1], 1.0 / double(n - k));
  }
  if (!(h > 0.0f)) return;
  const float share = h / float(n);
  const float temperature = cellTemperature(x, y);
  // The last target takes h minus what the others received, worked out in double so no float
  // subtraction loses a part of it.
  const float last = float(double(h) - double(share) * double(n - 1));
  double placed = 0.0;
  for (int k = 0; k < n; ++k) {
    const int tx = targets[k][0];
    const int ty = targets[k][1];
    const float amount = k < n - 1 ? share : last;
    const float before = cellMass[ty][tx];
    const float after = before + amount;
    tn::StoreRelaxed(cellMass[ty][tx], after);
    cellMassNext[ty][tx] = after;
    mixTemperature(tx, ty, before, amount, temperature);
    bookMove(x, y, tx, ty, amount);
    if (after > kWetMass) {
      tn::StoreRelaxed(wetFlags[ty][tx], uint8_t(1));
      wetFlagsNext[ty][tx] = 1;
    }
    placed += double(after) - double(before);
  }
  // What the float sums could not place is booked with the rounding of the tick.
  pendingRounding += double(h) - placed;
  tn::StoreRelaxed(cellMass[y][x], 0.0f);
  cellMassNext[y][x] = 0.0f;
  tn::StoreRelaxed(wetFlags[y][x], uint8_t(0));
  wetFlagsNext[y][x] = 0;
}

void WaterCore::dropFromCell(int x, int y) {
  const float a = cellMass[y][x];
  tn::FallingWater& drop = fallingWater.emplace_back();
  drop.x = x + 0.5;
  drop.y = y + 0.5;
  drop.water = a;
  takeDirt(x, y, 1.0, drop.dirt);
  if (DirtChunk* dirt = dirtChunks[size_t(chunkIndexOfCell(x, y))]) {
    float& deposit = dirt->deposit[(y % ChunkSize) * ChunkSize + x % ChunkSize];
    drop.dirt[DirtMud] += deposit;
    deposit = 0.0f;
  }
  drop.temperature = cellTemperature(x, y);
  tn::StoreRelaxed(cellMass[y][x], 0.0f);
  cellMassNext[y][x] = 0.0f;
  tn::StoreRelaxed(wetFlags[y][x], uint8_t(0));
  wetFlagsNext[y][x] = 0;
  if (x > 0) horizontalFlux[y][x - 1] = 0.0f;
  horizontalFlux[y][x] = 0.0f;
  float& largest = chunkMaxFlux[size_t(chunkIndexOfCell(x, y))];
  largest = Max(largest, a);
}
