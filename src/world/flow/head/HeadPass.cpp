// Head and conductance: the column pass from the bottom up with the downward moves, the row pass with
// its confined cells.
#include "world/flow/head/HeadPass.h"

#include <algorithm>
#include <cstring>

#include "world/core/WaterCoreStores.h"
#include "world/core/ChunkRuns.h"
#include "world/flow/FlowLanes.h"
#include "world/flow/FlowTuning.h"
#include "world/flow/HeadKernels.h"
#include "world/flow/HorizontalFlowKernels.h"

using namespace tn;

namespace {

// Bit i set for every byte i of the 16 that is not 0.
int NonZeroByteBits(const uint8_t* bytes) { return ~EqualByteBits<16>(bytes, 0) & 0xffff; }

// Bit i set for every cell i of the N whose water makes it wet.
template <int N>
uint32_t WetBits(const float* mass) {
  return uint32_t(LaneTestBits<N>(mass, [](Lane4 m) { return m >= kWetMass; }));
}

// The wide-surface test of a cell from the cells x - 5 .. x + 5 of its row as bits 0 .. 10 (the cell
// itself is bit 5; higher bits do not count): which of them are wet, which solid as the flow sees them.
bool WideSurfaceOfWindow(int wet, int solid) {
  if ((wet & 0x1dc) == 0x1dc) return true;  // three wet cells on each side
  const int passable = wet & ~solid;
  // Walk left from bit 4 and right from bit 6 over open wet cells, at most five each: a solid cell
  // ends a walk with a result, a dry cell without one.
  const int leftRun = __builtin_clz(~(unsigned(passable) << 27) | 1u);  // bits 4, 3, ... at the top
  if (leftRun >= 5 || (solid >> (4 - leftRun) & 1)) return true;
  const int rightRun = __builtin_ctz(~unsigned(passable >> 6) | 0x20u);
  if (rightRun >= 5 || (solid >> (6 + rightRun) & 1)) return true;
  return leftRun + rightRun + 1 >= 6;
}

// isWideSurface for the cells of one 16-cell block of a row, which the column pass asks about cell
// by cell: the bits of the block and of five cells on either side are made once, at the first question.
class WideSurfaceBlock {
 public:
  WideSurfaceBlock(const WaterCore& ca, int y, int b) : ca_(ca), y_(y), b_(b) {}

  bool operator()(int x) {
    if (!ready_) prepare();
    if (!inside_) return HeadPass::isWideSurface(ca_, x, y_);
    const int shift = x - b_;  // bit 0 of the block's masks is cell b - 5
    return WideSurfaceOfWindow(int(wet_ >> shift) & 0x7ff, int(solid_ >> shift) & 0x7ff);
  }

 private:
  // Kept out of line: inlined into the column kernel's loop, it made that loop dearer than the masks
  // it saves (GCC then compiled the whole kernel differently).
  [[gnu::noinline]] void prepare() {
    auto& stores = CoreStores(ca_);
    ready_ = true;
    // Cells b - 5 .. b + 26 as bits 0 .. 31, in the chunk before the block's, the block's and the next.
    inside_ = b_ >= WaterCore::ChunkSize && b_ + 2 * WaterCore::ChunkSize <= stores.width;
    if (!inside_) return;
    const int base = b_ - 5;
    wet_ = WetBits<32>(stores.cellMass[y_] + base);
    auto nonZero32 = [base](const uint8_t* row) {
      return uint32_t(NonZeroByteBits(row + base)) | uint32_t(NonZeroByteBits(row + base + 16)) << 16;
    };
    const uint32_t snapshot = nonZero32(stores.cellKindSnapshot[y_]);
    const uint32_t kind = nonZero32(stores.cellKind[y_]);
    // The kind the flow sees: the snapshot in marked chunks, the map's cell kind elsewhere.
    const uint8_t* marked = stores.chunkActivity.marks.data() +
                            size_t(y_ / WaterCore::ChunkSize) * size_t(stores.chunkActivity.chunksPerRow) +
                            size_t(b_ / WaterCore::ChunkSize);
    const uint32_t parts[3] = {0x1fu, 0xffffu << 5, 0x7ffu << 21};
    solid_ = 0;
    for (int i = 0; i < 3; ++i) solid_ |= (marked[i - 1] ? snapshot : kind) & parts[i];
  }

  const WaterCore& ca_;
  int y_, b_;
  bool ready_ = false, inside_ = false;
  uint32_t wet_ = 0, solid_ = 0;
};

}  // namespace

namespace tn {

void HeadPass::allocate(int width) {
  static_assert(ChunkSize == WaterCore::ChunkSize);
  for (int i = 0; i < 2; ++i) {
    rowWeightAbove_[i].assign(size_t(width), 0.0f);
    rowCellsAbove_[i].assign(size_t(width), 0.0f);
  }
}

bool HeadPass::isWideSurface(const WaterCore& core, int x, int y) {
  const auto& s = CoreStores(core);
  if (x < 5 || x + 11 > s.width) return isWideSurfaceNearEdge(core, x, y);
  // Cells x - 5 .. x + 5 as bits 0 .. 10; the cell itself is bit 5.
  const int base = x - 5;
  const int wet = int(WetBits<12>(s.cellMass[y] + base));
  if ((wet & 0x1dc) == 0x1dc) return true;  // without looking at the kinds
  // The kind the flow sees: the snapshot in marked chunks, the map's cell kind elsewhere.
  const int snapshotBits = NonZeroByteBits(s.cellKindSnapshot[y] + base);
  const int kindBits = NonZeroByteBits(s.cellKind[y] + base);
  const size_t chunkRow = size_t(y / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  const int split = std::min(16, ChunkSize * (base / ChunkSize + 1) - base);  // first bit of the next chunk
  const int firstPart = (1 << split) - 1;
  const bool firstMarked = s.chunkActivity.marks[chunkRow + size_t(base / ChunkSize)] != 0;
  const bool secondMarked = split < 11 && s.chunkActivity.marks[chunkRow + size_t(base / ChunkSize) + 1] != 0;
  return WideSurfaceOfWindow(wet, ((firstMarked ? snapshotBits : kindBits) & firstPart) |
                                      ((secondMarked ? snapshotBits : kindBits) & ~firstPart));
}

bool HeadPass::isWideSurfaceNearEdge(const WaterCore& core, int x, int y) {
  const auto& s = CoreStores(core);
  const float* m = s.cellMass[y];
  auto wet = [m](int i) { return m[i] >= kWetMass; };
  if (x >= 3 && x + 3 < s.width && wet(x - 3) && wet(x - 2) && wet(x - 1) && wet(x + 1) && wet(x + 2) && wet(x + 3))
    return true;
  // Each walk passes open wet cells; a solid cell ends it with a result, a dry cell or the grid's
  // edge ends it without one.
  int passedLeft = 0;
  for (int i = x - 1; i >= std::max(x - 5, 0); --i) {
    if (core.isSolidForFlow(i, y)) return true;
    if (!wet(i)) break;
    ++passedLeft;
  }
  if (passedLeft == 5) return true;
  int passedRight = 0;
  for (int i = x + 1; i <= std::min(x + 5, s.width - 1); ++i) {
    if (core.isSolidForFlow(i, y)) return true;
    if (!wet(i)) break;
    ++passedRight;
  }
  if (passedRight == 5) return true;
  return passedLeft + passedRight + 1 >= 6;
}

void HeadPass::run(WaterCore& core, TickScheduler& scheduler) {
  // A cell's head depends only on its own column, except for a confined cell, whose relaxation
  // reads its neighbours in the row: with no confined cell beside a band boundary, each band of
  // columns does its column pass from the bottom up and then its row pass from the top down alone.
  scheduler.planColumnBands(bands_, 2);
  bands_.moveStartsOff([&core](int column) {
    return mayBeConfinedInThisTick(core, ChunkSize * column - 1) || mayBeConfinedInThisTick(core, ChunkSize * column);
  });
  scheduler.runBands(bands_, [this, &core](int band) {
    columnBand(core, bands_.first(band), bands_.end(band));
    rowBand(core, bands_.first(band), bands_.end(band));
  });
}

bool HeadPass::mayBeConfinedInThisTick(const WaterCore& core, int x) {
  const auto& s = CoreStores(core);
  // The row pass's rule, down the column: open, holding kConfinedMass, under a solid cell or a
  // confined one. A row outside the marked chunks keeps the flag it has.
  const int cx = x / ChunkSize;
  bool confinedAbove = false;
  for (int cy = 0; cy < s.chunkActivity.chunkRows; ++cy) {
    const size_t chunk = size_t(cy) * size_t(s.chunkActivity.chunksPerRow) + size_t(cx);
    if (!s.chunkActivity.marks[chunk]) continue;
    const int y0 = ChunkSize * cy;
    const int yEnd = std::min(s.height, y0 + ChunkSize);
    const bool markedAbove = cy > 0 && s.chunkActivity.marks[chunk - size_t(s.chunkActivity.chunksPerRow)];
    if (!markedAbove) confinedAbove = y0 > 0 && s.confinedFlags[y0 - 1][x] != 0;
    for (int y = y0; y < yEnd; ++y) {
      bool confined = false;
      if (y > 0) {
        const bool snapshotAbove = y != y0 || markedAbove;
        const bool aboveSolid = (snapshotAbove ? s.cellKindSnapshot[y - 1][x] : s.cellKind[y - 1][x]) != 0;
        confined = !s.cellKindSnapshot[y][x] && s.cellMass[y][x] >= kConfinedMass && (aboveSolid || confinedAbove);
      }
      if (confined) return true;
      confinedAbove = false;
    }
  }
  return false;
}

void HeadPass::columnBand(WaterCore& core, int firstColumn, int endColumn) {
  auto& s = CoreStores(core);
  // A column of cells depends only on the cells below it: every row from the bottom up, and with
  // it the downward moves of the row, which read the same cells.
  for (int cy = s.chunkActivity.chunkRows - 1; cy >= 0; --cy) {
    const uint8_t* active = s.chunkActivity.marks.data() + size_t(cy) * size_t(s.chunkActivity.chunksPerRow);
    if (NextNonZero(active, firstColumn, endColumn) == endColumn) continue;
    const int y0 = ChunkSize * cy;
    const int yEnd = std::min(s.height, y0 + ChunkSize);
    for (int y = yEnd - 1; y >= y0; --y) {
      ForEachRunInColumns(active, firstColumn, endColumn, s.width, [&core, y](int x0, int x1) {
        columnRow(core, y, x0, x1);
        downwardFluxForRow(core, y, x0, x1);
      });
    }
  }
}

void HeadPass::rowBand(WaterCore& core, int firstColumn, int endColumn) {
  auto& s = CoreStores(core);
  // Each row builds on the one above it.
  for (int cy = 0; cy < s.chunkActivity.chunkRows; ++cy) {
    const uint8_t* active = s.chunkActivity.marks.data() + size_t(cy) * size_t(s.chunkActivity.chunksPerRow);
    if (NextNonZero(active, firstColumn, endColumn) == endColumn) continue;
    const int yEnd = std::min(s.height, ChunkSize * cy + ChunkSize);
    for (int y = ChunkSize * cy; y < yEnd; ++y) {
      ForEachRunInColumns(active, firstColumn, endColumn, s.width,
                          [this, &core, y](int x0, int x1) { rowPass(core, y, x0, x1); });
    }
  }
}

void HeadPass::columnRow(WaterCore& core, int y, int x0, int x1) {
  auto& s = CoreStores(core);
  float* below = s.cellsBelow[y];
  float* compression = s.compressionBelow[y];
  if (y + 1 >= s.height) {
    std::fill(below + x0, below + x1, 0.0f);
    std::fill(compression + x0, compression + x1, 0.0f);
    return;
  }
  const float* m = s.cellMass[y];
  const float* mb = s.cellMass[y + 1];
  const float* countBelow = s.cellsBelow[y + 1];
  const float* compressionBelowRow = s.compressionBelow[y + 1];
  const uint8_t* kind = s.cellKindSnapshot[y];
  const bool sameChunkRow = (y + 1) % ChunkSize != 0;
  const size_t chunkRowBelow = size_t((y + 1) / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  const bool wideLanes = WideLanes();
  for (int b = x0; b < x1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    const bool snapshotBelow = sameChunkRow || s.chunkActivity.marks[chunkRowBelow + size_t(b / ChunkSize)];
    const uint8_t* kindBelow = snapshotBelow ? s.cellKindSnapshot[y + 1] : s.cellKind[y + 1];
    WideSurfaceBlock wide(core, y, b);
    if (bEnd - b == ChunkSize && wideLanes) {
      HeadColumnBlock8(m + b, mb + b, countBelow + b, compressionBelowRow + b, kind + b, kindBelow + b, below + b,
                       compression + b, b, wide);
    } else if (bEnd - b == ChunkSize) {
      HeadColumnBlock(m + b, mb + b, countBelow + b, compressionBelowRow + b, kind + b, kindBelow + b, below + b,
                      compression + b, b, wide);
    } else {
      for (int x = b; x < bEnd; ++x) {
        HeadColumnCell(m[x], mb[x], countBelow[x], compressionBelowRow[x], kind[x] != 0, kindBelow[x] != 0,
                       below[x], compression[x], [&] { return wide(x); });
      }
    }
  }
}

void HeadPass::rowPass(WaterCore& core, int y, int x0, int x1) {
  auto& s = CoreStores(core);
  float* rowHeadOut = s.cellHead[y];
  float* rowConductanceOut = s.cellConductance[y];
  const int parity = y & 1;
  HeadRow row{y, x0, x1, nullptr, nullptr, rowWeightAbove_[parity].data(), rowCellsAbove_[parity].data(),
              rowHeadOut, rowConductanceOut};
  const float stabilisation = g_flowTuning.headStabilisation;
  const float* m = s.cellMass[y];
  const uint8_t* kind = s.cellKindSnapshot[y];
  const float* countBelow = s.cellsBelow[y];
  const float* compression = s.compressionBelow[y];
  bool confinedStart = false;

  if (y == 0) {
    // Nothing above row 0: no weight, no count, no confined cell.
    for (int x = x0; x < x1; ++x) {
      HeadChainCell(0.0f, 0.0f, 0.0f, false, m[x], kind[x] != 0, countBelow[x], compression[x], stabilisation,
                    row.weight[x], row.count[x], row.head[x], row.conductance[x], [] { return false; });
    }
  } else {
    const bool chunkRowStart = y % ChunkSize == 0;
    row.weightAbove = chunkRowStart ? s.weightAbove[y - 1] : rowWeightAbove_[1 - parity].data();
    row.countAbove = chunkRowStart ? s.cellsAbove[y - 1] : rowCellsAbove_[1 - parity].data();
    const float* ma = s.cellMass[y - 1];
    const size_t chunkRowAbove = size_t((y - 1) / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
    const float* countBelowAbove = s.cellsBelow[y - 1];
    const bool wideLanes = WideLanes();
    for (int b = x0; b < x1; b += ChunkSize) {
      const int bEnd = std::min(b + ChunkSize, x1);
      const bool snapshotAbove = !chunkRowStart || s.chunkActivity.marks[chunkRowAbove + size_t(b / ChunkSize)];
      // The column pass of this tick has already decided for a partial cell above a wet open cell
      // whether it is part of a wide surface: it continued the chain below it exactly then. Above
      // a chunk row whose chunk is not simulated, the question is asked afresh.
      auto wideAbove = [&](int x) {
        return snapshotAbove ? countBelowAbove[x] != 0.0f : isWideSurface(core, x, y - 1);
      };
      const uint8_t* aboveKind = snapshotAbove ? s.cellKindSnapshot[y - 1] : s.cellKind[y - 1];
      if (bEnd - b == ChunkSize && wideLanes) {
        confinedStart |= HeadChainBlock8(ma + b, row.weightAbove + b, row.countAbove + b, aboveKind + b, m + b,
                                         kind + b, countBelow + b, compression + b, stabilisation, row.weight + b,
                                         row.count + b, row.head + b, row.conductance + b, b, wideAbove);
        continue;
      }
      if (bEnd - b == ChunkSize) {
        confinedStart |= HeadChainBlock(ma + b, row.weightAbove + b, row.countAbove + b, aboveKind + b, m + b, kind + b,
                                        countBelow + b, compression + b, stabilisation, row.weight + b, row.count + b,
                                        row.head + b, row.conductance + b, b, wideAbove);
        continue;
      }
      for (int x = b; x < bEnd; ++x) {
        const bool aboveSolid = aboveKind[x] != 0;
        HeadChainCell(ma[x], row.weightAbove[x], row.countAbove[x], aboveSolid, m[x], kind[x] != 0, countBelow[x],
                      compression[x], stabilisation, row.weight[x], row.count[x], row.head[x], row.conductance[x],
                      [&] { return wideAbove(x); });
        confinedStart |= !kind[x] && m[x] >= kConfinedMass && aboveSolid;
      }
    }
  }

  uint8_t* confined = s.confinedFlags[y];
  const bool confinedAbove = y >= 1 && !AllZeroBytes(s.confinedFlags[y - 1] + x0, x1 - x0);
  if (confinedStart || confinedAbove) {
    relaxConfinedRow(core, row);
  } else {
    std::memset(confined + x0, 0, size_t(x1 - x0));
  }

  // Later readers need the weights of a whole last row (the next chunk row starts from it) and
  // of the edge cells of every block (the probe of inactive edges).
  float* storedWeight = s.weightAbove[y];
  float* storedCount = s.cellsAbove[y];
  if (y % ChunkSize == ChunkSize - 1) {
    std::memcpy(storedWeight + x0, row.weight + x0, size_t(x1 - x0) * sizeof(float));
    std::memcpy(storedCount + x0, row.count + x0, size_t(x1 - x0) * sizeof(float));
  } else {
    for (int b = x0; b < x1; b += ChunkSize) {
      const int last = std::min(b + ChunkSize, x1) - 1;
      storedWeight[b] = row.weight[b];
      storedCount[b] = row.count[b];
      storedWeight[last] = row.weight[last];
      storedCount[last] = row.count[last];
    }
  }
}

void HeadPass::relaxConfinedRow(WaterCore& core, const HeadRow& row) {
  auto& s = CoreStores(core);
  const int y = row.y;
  const float* m = s.cellMass[y];
  uint8_t* confined = s.confinedFlags[y];
  const uint8_t* confinedAbove = s.confinedFlags[y - 1];
  const bool chunkRowStart = y % ChunkSize == 0;
  const size_t chunkRowAbove = size_t((y - 1) / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  bool anyConfined = false;
  for (int x = row.x0; x < row.x1; ++x) {
    const bool snapshotAbove = !chunkRowStart || s.chunkActivity.marks[chunkRowAbove + size_t(x / ChunkSize)];
    const bool aboveSolid = (snapshotAbove ? s.cellKindSnapshot[y - 1][x] : s.cellKind[y - 1][x]) != 0;
    const bool isConfined = !s.cellKindSnapshot[y][x] && m[x] >= kConfinedMass && (aboveSolid || confinedAbove[x]);
    confined[x] = isConfined ? 1 : 0;
    if (!isConfined) continue;
    if (!confinedAbove[x]) s.confinedTopRow[size_t(x)] = y;
    anyConfined = true;
    // The relaxation starts from what the cell learned in the last tick.
    row.weight[x] = s.weightAbove[y][x];
    row.count[x] = s.cellsAbove[y][x];
  }
  if (!anyConfined) return;
  for (int x = row.x0; x < row.x1; ++x) {
    if (confined[x]) relaxConfinedCell(core, x, row);
  }
  for (int x = row.x1 - 1; x >= row.x0; --x) {
    if (confined[x]) relaxConfinedCell(core, x, row);
  }

  for (int x = row.x0; x < row.x1; ++x) {
    if (!confined[x]) continue;
    s.weightAbove[y][x] = row.weight[x];
    s.cellsAbove[y][x] = row.count[x];
    const bool chainBottom = y + 1 >= s.height || core.isSolidForFlow(x, y + 1) || s.cellMass[y + 1][x] < kConfinedMass;
    if (!chainBottom) continue;
    const int top = s.confinedTopRow[size_t(x)];
    if (top >= y || !s.confinedFlags[top][x]) continue;
    // The top of the chain learns, for the next tick, the weight that the level at its bottom implies.
    const float level = (row.weight[x] + m[x]) + s.compressionBelow[y][x];
    const float rows = float(y - top);
    s.weightAbove[top][x] = Max(0.0f, ((level - 1.02f * rows) - s.cellMass[top][x]) - s.compressionBelow[top][x]);
    s.cellsAbove[top][x] = Max(0.0f, row.count[x] - rows);
  }
}

void HeadPass::relaxConfinedCell(const WaterCore& core, int x, const HeadRow& row) {
  const auto& s = CoreStores(core);
  const int y = row.y;
  const float* m = s.cellMass[y];
  const float* compression = s.compressionBelow[y];
  int n = 0;
  float levelSum = 0.0f;
  float countSum = 0.0f;
  for (int nx : {x - 1, x + 1}) {
    if (nx < 0 || nx >= s.width || core.isSolidForFlow(nx, y) || m[nx] < kWetMass) continue;
    const bool inRun = nx >= row.x0 && nx < row.x1;
    const float w = inRun ? row.weight[nx] : s.weightAbove[y][nx];
    const float c = inRun ? row.count[nx] : s.cellsAbove[y][nx];
    levelSum += (w + m[nx]) + compression[nx];
    countSum += c;
    ++n;
  }
  if (s.confinedFlags[y - 1][x]) {
    levelSum += ((row.weightAbove[x] + s.cellMass[y - 1][x]) + s.compressionBelow[y - 1][x]) + 1.02f;
    countSum += row.countAbove[x] + 1.0f;
    ++n;
  } else if (s.confinedTopRow[size_t(x)] == y) {
    levelSum += (s.weightAbove[y][x] + m[x]) + compression[x];
    countSum += s.cellsAbove[y][x];
    ++n;
  }
  if (n > 0) {
    row.weight[x] = Max(0.0f, (levelSum / float(n) - m[x]) - compression[x]);
    row.count[x] = countSum / float(n);
  }
  row.head[x] = row.weight[x] + compression[x];
  row.conductance[x] = Min(0.2f, g_flowTuning.headStabilisation / ((s.cellsBelow[y][x] + row.count[x]) + 1.0f));
}

void HeadPass::downwardFluxForRow(WaterCore& core, int y, int x0, int x1) {
  auto& s = CoreStores(core);
  float* out = s.verticalFlux[y];
  if (y + 1 < s.height && (y + 1) % ChunkSize != 0) {
    downwardFluxRow(core, y, x0, x1, out);
  } else {
    downwardFluxBoundaryRow(core, y, x0, x1, out);
  }
}

void HeadPass::downwardFluxRow(const WaterCore& core, int y, int x0, int x1, float out[]) {
  const auto& s = CoreStores(core);
  const float cap = s.currentTickInputs.moveCap;
  const float* m = s.cellMass[y];
  const float* mb = s.cellMass[y + 1];
  const uint8_t* kind = s.cellKindSnapshot[y];
  const uint8_t* kindBelow = s.cellKindSnapshot[y + 1];
  const bool wideLanes = WideLanes();
  for (int b = x0; b < x1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    if (bEnd - b == ChunkSize) {
      if (AllZero(m + b, ChunkSize)) {
        std::memset(out + b, 0, ChunkSize * sizeof(float));
      } else if (wideLanes) {
        SettleBlock8(m + b, mb + b, kind + b, kindBelow + b, cap, out + b);
      } else {
        SettleBlock(m + b, mb + b, kind + b, kindBelow + b, cap, out + b);
      }
      continue;
    }
    for (int x = b; x < bEnd; ++x) out[x] = SettleCell(m[x], mb[x], kind[x] != 0, kindBelow[x] != 0, cap);
  }
  settleConfinedCells(core, y, x0, x1, out);
}

void HeadPass::downwardFluxBoundaryRow(const WaterCore& core, int y, int x0, int x1, float out[]) {
  const auto& s = CoreStores(core);
  if (y + 1 >= s.height) {
    std::memset(out + x0, 0, size_t(x1 - x0) * sizeof(float));
    return;
  }
  const float cap = s.currentTickInputs.moveCap;
  const float* m = s.cellMass[y];
  const float* mb = s.cellMass[y + 1];
  const uint8_t* kind = s.cellKindSnapshot[y];
  const uint8_t* kindBelow = s.cellKindSnapshot[y + 1];
  const size_t chunkRowBelow = size_t((y + 1) / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  const bool wideLanes = WideLanes();
  for (int b = x0; b < x1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    // Water does not sink into a chunk that is not simulated in this tick.
    if (!s.chunkActivity.marks[chunkRowBelow + size_t(b / ChunkSize)] || AllZero(m + b, bEnd - b)) {
      std::memset(out + b, 0, size_t(bEnd - b) * sizeof(float));
      continue;
    }
    if (bEnd - b == ChunkSize && wideLanes) {
      SettleBlock8(m + b, mb + b, kind + b, kindBelow + b, cap, out + b);
      continue;
    }
    if (bEnd - b == ChunkSize) {
      SettleBlock(m + b, mb + b, kind + b, kindBelow + b, cap, out + b);
      continue;
    }
    for (int x = b; x < bEnd; ++x) out[x] = SettleCell(m[x], mb[x], kind[x] != 0, kindBelow[x] != 0, cap);
  }
  settleConfinedCells(core, y, x0, x1, out);
}

void HeadPass::settleConfinedCells(const WaterCore& core, int y, int x0, int x1, float out[]) {
  const auto& s = CoreStores(core);
  // The flags are those the head pass left in the last tick: this row's head pass runs later.
  const uint8_t* confined = s.confinedFlags[y];
  if (y + 1 >= s.height || AllZeroBytes(confined + x0, x1 - x0)) return;
  const float cap = s.currentTickInputs.moveCap;
  const float* m = s.cellMass[y];
  const float* mb = s.cellMass[y + 1];
  const bool boundary = (y + 1) % ChunkSize == 0;
  const size_t chunkRowBelow = size_t((y + 1) / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  for (int x = x0; x < x1; ++x) {
    if (!confined[x] || s.cellKindSnapshot[y][x]) continue;
    if (boundary && !s.chunkActivity.marks[chunkRowBelow + size_t(x / ChunkSize)]) continue;
    if (s.cellKindSnapshot[y + 1][x] || mb[x] < kWetMass) continue;
    // Water in a confined channel shares evenly with the cell below instead of compressing it.
    const float room = DampedRoom(EvenShare(m[x] + mb[x]) - mb[x]);
    out[x] = Min(Min(m[x], cap), room);
  }
}

}  // namespace tn
