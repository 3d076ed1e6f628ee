// The nutrient's spread between open wet neighbours, every tenth tick: cell by cell through the chunk
// list, each cell evening out with its right and lower neighbour (and with a left or upper neighbour
// whose chunk has no record). On the tick threads where the order of the list can be kept.
#include <algorithm>

#include "world/quality/biology/BiologyPass.h"
#include "world/core/TickScheduler.h"
#include "world/core/WaterCoreStores.h"
#include "world/dirt/DirtCell.h"
#include "world/flow/FlowLanes.h"
#include "world/quality/WaterBiology.h"

using namespace tn;

namespace {

constexpr int kSide = WaterCore::ChunkSize;

bool OpenWet(const WaterCore& ca, int x, int y) {
  auto& stores = CoreStores(ca);
  return ca.cellInGrid(x, y) && stores.cellKind[y][x] == 0 && !(stores.cellMass[y][x] < WaterCore::WetThreshold);
}

// Bit c set for every cell c of a chunk's row of 16 that is open (its kind 0) and not drier than wet
// (as `!(mass < WetThreshold)` asks, so a NaN takes part).
int OpenWetBits(const uint8_t* kind, const float* mass) {
  const auto wet = [](Lane4 m) { return ~(m < WaterCore::WetThreshold); };
  return EqualByteBits<kSide>(kind, 0) & int(LaneTestBits<kSide>(mass, wet));
}

// Where a pass's rounding goes: straight into its sum, or into a chunk's list, to be added up later in
// the list's order.
struct RoundingSum {
  double& sum;
  void add(double amount) { sum += amount; }
};
struct RoundingList {
  std::vector<double>& amounts;
  void add(double amount) { amounts.push_back(amount); }
};

// Evens out the nutrient of cell A (open and wet) with cell (x, y), whose chunk record is chunkB or, when
// null, made here if A has nutrient to give.
template <class Rounding>
void SpreadPair(WaterCore& ca, float& nutrientA, float massA, int x, int y, DirtChunk* chunkB, double rate,
                Rounding& rounding) {
  auto& stores = CoreStores(ca);
  if (!ca.cellInGrid(x, y) || stores.cellKind[y][x] != 0) return;
  const float massB = stores.cellMass[y][x];
  if (massB < WaterCore::WetThreshold) return;
  if (chunkB == nullptr) {
    if (!(nutrientA > 0.0f)) return;
    chunkB = &CoreStores(ca).dirtStore.chunkAt(x, y);
  }
  float& nutrientB = chunkB->amount[DirtNutrient][tn::DirtStore::cellIndex(x, y)];
  if (!(nutrientA > 0.0f) && !(nutrientB > 0.0f)) return;
  const double flow = (double(nutrientA) / massA - double(nutrientB) / massB) * rate * std::min(massA, massB) * 0.25;
  if (flow > 0.0) {
    rounding.add(MoveBetweenFields(nutrientA, nutrientB, flow));
  } else if (flow < 0.0) {
    rounding.add(MoveBetweenFields(nutrientB, nutrientA, -flow));
  }
}

template <class Rounding>
void SpreadInChunk(WaterCore& ca, int32_t key, DirtChunk& chunk, double rate, Rounding& rounding) {
  auto& stores = CoreStores(ca);
  const int x0 = (key % stores.chunkActivity.chunksPerRow) * kSide;
  const int y0 = (key / stores.chunkActivity.chunksPerRow) * kSide;
  // Only open wet cells take part, and the spread changes no cell's water or kind: a row's cells are
  // sorted out sixteen at a time (one at a time in a chunk that reaches over the grid's right edge).
  // Within the chunk a neighbour's record is the chunk's own.
  const bool wholeRows = x0 + kSide <= stores.width;
  auto recordOf = [&ca](int x, int y) { return ca.cellInGrid(x, y) ? ca.dirt().chunkOf(x, y) : nullptr; };
  for (int r = 0; r < kSide && y0 + r < stores.height; ++r) {
    const int y = y0 + r;
    int cells = 0;
    if (wholeRows) {
      cells = OpenWetBits(stores.cellKind[y] + x0, stores.cellMass[y] + x0);
    } else {
      for (int c = 0; x0 + c < stores.width; ++c) cells |= int(OpenWet(ca, x0 + c, y)) << c;
    }
    for (; cells != 0; cells &= cells - 1) {
      const int c = __builtin_ctz(unsigned(cells));
      const int x = x0 + c;
      const float mass = stores.cellMass[y][x];
      float& nutrient = chunk.amount[DirtNutrient][kSide * r + c];
      SpreadPair(ca, nutrient, mass, x + 1, y, c + 1 < kSide ? &chunk : recordOf(x + 1, y), rate, rounding);
      SpreadPair(ca, nutrient, mass, x, y + 1, r + 1 < kSide ? &chunk : recordOf(x, y + 1), rate, rounding);
      if (c == 0 && x > 0 && ca.dirt().chunkOf(x - 1, y) == nullptr)
        SpreadPair(ca, nutrient, mass, x - 1, y, nullptr, rate, rounding);
      if (r == 0 && y > 0 && ca.dirt().chunkOf(x, y - 1) == nullptr)
        SpreadPair(ca, nutrient, mass, x, y - 1, nullptr, rate, rounding);
    }
  }
}

// Whether the spread may make a chunk record: some listed chunk borders a chunk without record where a
// cell on each side of the edge is open and wet.
bool SpreadMayMakeRecords(const WaterCore& ca, size_t listed) {
  auto& stores = CoreStores(ca);
  for (size_t n = 0; n < listed; ++n) {
    const int32_t key = stores.dirtStore.list[n];
    if (stores.dirtStore.chunks[size_t(key)] == nullptr) continue;
    const int cx = key % stores.chunkActivity.chunksPerRow, cy = key / stores.chunkActivity.chunksPerRow;
    const int x0 = cx * kSide, y0 = cy * kSide;
    const struct {
      int dx, dy;
    } sides[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& side : sides) {
      const int nx = cx + side.dx, ny = cy + side.dy;
      if (nx < 0 || ny < 0 || nx >= stores.chunkActivity.chunksPerRow || ny >= stores.chunkActivity.chunkRows) continue;
      if (stores.dirtStore.chunks[size_t(ny * stores.chunkActivity.chunksPerRow + nx)] != nullptr) continue;
      for (int t = 0; t < kSide; ++t) {
        // The cell of the chunk on this side and the one across the edge.
        const int x = side.dx == 0 ? x0 + t : (side.dx < 0 ? x0 : x0 + kSide - 1);
        const int y = side.dy == 0 ? y0 + t : (side.dy < 0 ? y0 : y0 + kSide - 1);
        if (OpenWet(ca, x, y) && OpenWet(ca, x + side.dx, y + side.dy)) return true;
      }
    }
  }
  return false;
}

}  // namespace

namespace tn {

double BiologyPass::spreadNutrient(WaterCore& core, TickScheduler& scheduler, double rate) {
  auto& stores = CoreStores(core);
  if (!(rate > 0.0)) return stores.dirtStore.accounts.rounding[DirtNutrient];
  double rounding = 0.0;
  // Chunks that the spread creates join the list but are not visited in this pass.
  const size_t listed = stores.dirtStore.list.size();
  if (!scheduler.parallelTick() || SpreadMayMakeRecords(core, listed)) {
    RoundingSum sum{rounding};
    for (size_t n = 0; n < listed; ++n) {
      const int32_t key = stores.dirtStore.list[n];
      if (DirtChunk* chunk = stores.dirtStore.chunks[size_t(key)]) SpreadInChunk(core, key, *chunk, rate, sum);
    }
  } else {
    spreadOnThreads(core, scheduler, listed, rate, rounding);
  }
  stores.dirtStore.accounts.rounding[DirtNutrient] += rounding;
  return stores.dirtStore.accounts.rounding[DirtNutrient];
}

// With no record to make, a chunk's spread reads and writes its own cells, the first column of the chunk
// to its right and the first row of the chunk below it: the same cells as the spread of the chunks left
// of, right of, above and below it, and (the first cell of a chunk, from two sides) of the chunks above
// to its right and below to its left. A chunk spreads once each of those six that comes before it in
// the list has, the chunks of a batch at once on the threads; the rounding of each chunk's moves is
// written down and added up in the list's order.
void BiologyPass::spreadOnThreads(WaterCore& core, TickScheduler& scheduler, size_t listed, double rate,
                                  double& rounding) {
  auto& stores = CoreStores(core);
  const int chunksPerRow = stores.chunkActivity.chunksPerRow;
  const int chunkRows = stores.chunkActivity.chunkRows;
  if (spreadPlace_.size() != stores.dirtStore.chunks.size()) spreadPlace_.assign(stores.dirtStore.chunks.size(), -1);
  if (spreadDone_.size() < listed) spreadDone_ = std::vector<std::atomic<uint8_t>>(listed);
  for (size_t n = 0; n < listed; ++n) {
    spreadPlace_[size_t(stores.dirtStore.list[n])] = int32_t(n);
    spreadDone_[n].store(0, std::memory_order_relaxed);
  }
  auto awaitSpread = [&](int cx, int cy, int32_t place) {
    if (cx < 0 || cy < 0 || cx >= chunksPerRow || cy >= chunkRows) return;
    const int32_t before = spreadPlace_[size_t(cy * chunksPerRow + cx)];
    if (before < 0 || before >= place) return;
    SpinUntil([&] { return spreadDone_[size_t(before)].load(std::memory_order_acquire) != 0; });
  };
  scheduler.inChunkBatches(
      stores.dirtStore.list, spreadBooks_,
      [&](NutrientSpreadBooks& books, int) {
        books.rounding.clear();
        const int32_t place = spreadPlace_[size_t(books.key)];
        if (DirtChunk* chunk = stores.dirtStore.chunks[size_t(books.key)]) {
          const int cx = books.key % chunksPerRow, cy = books.key / chunksPerRow;
          static constexpr int kAround[6][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, 1}};
          for (const auto& d : kAround) awaitSpread(cx + d[0], cy + d[1], place);
          RoundingList list{books.rounding};
          SpreadInChunk(core, books.key, *chunk, rate, list);
        }
        spreadDone_[size_t(place)].store(1, std::memory_order_release);
      },
      [&](const NutrientSpreadBooks& books) {
        for (const double amount : books.rounding) rounding += amount;
      });
  for (size_t n = 0; n < listed; ++n) spreadPlace_[size_t(stores.dirtStore.list[n])] = -1;
}

}  // namespace tn
