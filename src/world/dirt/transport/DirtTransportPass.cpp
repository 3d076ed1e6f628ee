// Dirt transport: every N-th tick the dirt follows the water the flow moved, settles and is stirred up again.
#include "world/dirt/transport/DirtTransportPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "world/core/WaterCoreStores.h"
#include "world/dirt/DirtCell.h"
#include "world/flow/FlowLanes.h"

using namespace tn;

namespace {

// Whether any value is not 0 (+0 and -0 both are), without a branch per value: the bits of all values
// together, less their sign.
template <class Float>
bool AnyNonZero(const Float* values, int count) {
  using Bits = std::conditional_t<sizeof(Float) == 8, uint64_t, uint32_t>;
  Bits bits = 0;
  for (int j = 0; j < count; ++j) bits |= std::bit_cast<Bits>(values[j]);
  return Bits(bits << 1) != 0;
}

// Calls fn(i) for every cell i of a chunk's 256 whose value is above 0, in increasing order; fn may
// change the value of cell i.
template <class Fn>
void ForEachPositive(const float* values, Fn&& fn) {
  for (int quarter = 0; quarter < 256; quarter += 64) {
    uint64_t bits = LaneTestBits<64>(values + quarter, [](Lane4 v) { return v > 0.0f; });
    for (; bits != 0; bits &= bits - 1) fn(quarter + std::countr_zero(bits));
  }
}

// Adds a chunk's fold residues to the pass's sums, each layer's in cell order. The four layers' sums
// are independent chains of additions, so they go side by side, and the processor overlaps them.
void AddResidues(const DirtTransportPlan& plan, double residue[DirtLayerCount]) {
  static_assert(DirtLayerCount == 4);
  const int32_t* count = plan.residueCount;
  const int32_t most = std::max(std::max(count[0], count[1]), std::max(count[2], count[3]));
  double r0 = residue[0], r1 = residue[1], r2 = residue[2], r3 = residue[3];
  for (int32_t n = 0; n < most; ++n) {
    if (n < count[0]) r0 += plan.residue[0][n];
    if (n < count[1]) r1 += plan.residue[1][n];
    if (n < count[2]) r2 += plan.residue[2][n];
    if (n < count[3]) r3 += plan.residue[3][n];
  }
  residue[0] = r0;
  residue[1] = r1;
  residue[2] = r2;
  residue[3] = r3;
}

// One transport pass. The run list grows while it is walked (chunks that receive dirt join), so it is
// walked by index; chunk records are separate allocations and keep their addresses while others are made.
//
// A chunk's turn has two halves. Its plan (the shares of each cell's dirt that leave it each way, what
// every cell gains and loses by that, the mud that settles) reads only the chunk's own amounts and flow
// sums and the grids, none of which the pass writes; so in a parallel tick the plans of a batch of chunks
// are made on the threads. Applying a plan hands dirt to other chunks and deposits and books rounding,
// whose sums depend on their order, so the plans are applied, and the deposits stirred and the dry dirt
// moved, one chunk after the other in the run list's order, exactly as a walk of the list does. The
// threads make the next batch's plans meanwhile.
//
// What a chunk in the pass receives is not added up as it comes: each amount is written down in the
// pass's log, chained to the chunk's earlier ones, and so is the chunk's turn, when the changes and the
// settling's sums of its own plan come in. The fold adds each chunk's log up (on the threads), the same
// double sums in the same order as a walk of the list that added them at once; the ticking thread thus
// writes only its own log, never a line that a plan thread wrote. The plan also lists the cells whose
// deposit the turn may stir: those that hold deposit, or gain some at the turn. Dirt that falls onto the
// chunk before its turn lies on a dry cell, which nothing stirs, so the list holds for it too.
class TransportWalk {
 public:
  TransportWalk(WaterCore& world, TickScheduler& scheduler, DirtTransportPass::Scratch& scratch, int32_t interval)
      : w_(world), stores_(CoreStores(world)), scheduler_(scheduler), scratch_(scratch), n_(float(interval)) {}

  void run() {
    scratch_.inflowLog.clear();
    // A chunk's plan slot is claimed by whoever makes the plan: a tick thread, or this thread when it
    // must touch a chunk of the next batch before a thread has taken it (awaitPlanOf).
    struct Hooks {
      TransportWalk& pass;
      void launched(DirtTransportPlan& plan, int slot) {
        pass.scratch_.planStates[size_t(slot)].store(PlanWaiting, std::memory_order_relaxed);
        pass.stores_.dirtStore.chunks[size_t(plan.key)]->pendingPlan = int16_t(slot);
      }
      void prepared(DirtTransportPlan& plan) { pass.stores_.dirtStore.chunks[size_t(plan.key)]->pendingPlan = -1; }
    };
    scheduler_.inChunkBatches(
        scratch_.runList, scratch_.plans,
        [this](DirtTransportPlan& plan, int slot) {
          std::atomic<uint8_t>& state = scratch_.planStates[size_t(slot)];
          if (state.exchange(PlanTaken, std::memory_order_acq_rel) != PlanWaiting) return;
          makePlan(plan);
          state.store(PlanMade, std::memory_order_release);
        },
        [this](const DirtTransportPlan& plan) { applyPlan(plan); }, Hooks{*this});
    fold();
  }

 private:
  enum PlanState : uint8_t { PlanWaiting, PlanTaken, PlanMade };

  // Before this thread changes the deposit of a chunk whose plan the threads may still be making: waits
  // for the plan, or makes it here when no thread has taken it yet.
  void awaitPlanOf(DirtChunk& c) {
    if (c.pendingPlan < 0) return;
    const size_t slot = size_t(c.pendingPlan);
    c.pendingPlan = -1;
    std::atomic<uint8_t>& state = scratch_.planStates[slot];
    uint8_t waiting = PlanWaiting;
    if (state.compare_exchange_strong(waiting, PlanTaken, std::memory_order_acq_rel)) {
      makePlan(scratch_.plans[slot]);
      state.store(PlanMade, std::memory_order_relaxed);
      return;
    }
    SpinUntil([&] { return state.load(std::memory_order_acquire) == PlanMade; });
  }

  // Where a chunk's cells start and whether its cells are simulated this tick; one per plan or turn.
  struct ChunkPlace {
    ChunkPlace(const WaterCoreFields& w, int32_t key)
        : column0((key % w.chunkActivity.chunksPerRow) * WaterCore::ChunkSize),
          row0((key / w.chunkActivity.chunksPerRow) * WaterCore::ChunkSize),
          marked(w.chunkActivity.marks[size_t(key)] != 0) {}
    int column0, row0;
    bool marked;
  };

  bool marked(int column, int row) const {
    return stores_.chunkActivity.marks[size_t(stores_.chunkActivity.indexOfCell(column, row))] != 0;
  }
  bool open(int column, int row) const { return w_.isSolidForFlow(column, row) == 0; }
  // The cell kinds a chunk's own cells are tested against: the snapshot for a marked chunk.
  const uint8_t* kindRow(const ChunkPlace& at, int row) const {
    return (at.marked ? stores_.cellKindSnapshot[row] : stores_.cellKind[row]) + at.column0;
  }
  // The same test as open() for a cell of the chunk whose turn it is, whose marking is known.
  bool openHere(int column, int row) const {
    return (chunkMarked_ ? stores_.cellKindSnapshot[row][column] : stores_.cellKind[row][column]) == 0;
  }
  float massAt(int column, int row) const { return stores_.cellMass[row][column]; }

  // Hands an amount of one layer to a cell: through its inflow when its chunk is in the pass (a marked
  // chunk joins), straight into the float otherwise, with the rounding booked.
  void deliver(int column, int row, int layer, double amount) {
    DirtChunk& target = stores_.dirtStore.chunkAt(column, row);
    if (!target.inRunList && marked(column, row)) {
      target.inRunList = 1;
      scratch_.runList.push_back(w_.chunks().indexOfCell(column, row));
    }
    const int i = tn::DirtStore::cellIndex(column, row);
    if (target.inRunList) {
      addToInflow(target, layer, i, amount);
    } else {
      const float old = target.amount[layer][i];
      const float now = float(amount) + old;
      target.amount[layer][i] = now;
      stores_.dirtStore.accounts.rounding[layer] += amount - (double(now) - double(old));
    }
  }

  // Writes down an amount for a cell of a chunk in the pass (see above).
  void addToInflow(DirtChunk& target, int layer, int i, double amount) {
    writeDown(target, uint16_t(256 * layer + i), amount);
  }
  void writeDown(DirtChunk& target, uint16_t cell, double amount) {
    std::vector<DirtInflowEntry>& entries = scratch_.inflowLog;
    const int32_t at = int32_t(entries.size());
    entries.push_back({amount, -1, cell});
    if (target.inflowLast >= 0) {
      entries[size_t(target.inflowLast)].next = at;
    } else {
      target.inflowFirst = at;
    }
    target.inflowLast = at;
  }

  // ---- the plan: reads the chunk's record and the grids, writes the plan and the chunk's turn ----

  // The shares of a cell's dirt that leave it to the right, left, down and up, and whether the cell
  // is open and wet (only such cells send dirt with the water).
  struct Shares {
    float right[256], left[256], down[256], up[256], wetOpen[256];
  };

  // The plan is vector work over the chunk's cells: where the processor has AVX2 (and the flow kernels
  // run eight lanes wide), the same code compiled for it makes the plan, with the same results.
  void makePlan(DirtTransportPlan& plan) const {
    if (WideLanes()) {
      makePlanWide(plan);
    } else {
      makePlanHere<Lanes4>(plan);
    }
  }
  [[gnu::target("avx2")]] void makePlanWide(DirtTransportPlan& plan) const { makePlanHere<Lanes8>(plan); }

  template <class V>
  [[gnu::always_inline]] void makePlanHere(DirtTransportPlan& plan) const {
    DirtChunk& c = *stores_.dirtStore.chunks[size_t(plan.key)];
    const ChunkPlace at(stores_, plan.key);
    plan.interior = at.column0 + 15 < stores_.width && at.row0 + 15 < stores_.height;
    c.turnLayers = 0;
    c.turnSettles = 0;
    if (!plan.interior) {
      plan.anyDeposit = AnyNonZero(c.deposit, 256);
      return;
    }
    Shares shares;
    plan.dryDirt = outflowShares<V>(c, at, shares);
    planTransfer(c, shares, plan);
    planSettling(c, at, shares, plan);
    planStirring(c, at, plan);
  }

  // 5a: the share of each cell's dirt that leaves it in each direction, from the water that left it.
  // Returns whether some open dry cell holds dirt. A row's cells go V::N at a time; the max and the
  // selects below take the operands std::max takes, so a NaN comes out as it would cell by cell.
  template <class V>
  [[gnu::always_inline]] bool outflowShares(const DirtChunk& c, const ChunkPlace& at, Shares& s) const {
    using Lane = typename V::Lane;
    using Mask = typename V::Mask;
    const Lane zero = V::Splat(0.0f), one = V::Splat(1.0f);
    auto atLeastZero = [&](Lane v) { return v < zero ? zero : v; };  // std::max(v, 0.0f)
    // Nothing ever leaves the grid: a face on its border carries no dirt whatever the sums say.
    const bool leftBorder = at.column0 == 0, rightBorder = at.column0 + 16 >= stores_.width;
    Mask dryDirt = V::None();
    for (int r = 0; r < 16; ++r) {
      const int row = at.row0 + r;
      const bool topBorder = row == 0, bottomBorder = row + 1 >= stores_.height;
      const uint8_t* kinds = kindRow(at, row);
      const float* masses = stores_.cellMass[row] + at.column0;
      for (int col = 0; col < 16; col += V::N) {
        const int i = 16 * r + col;
        const Mask closedRight = V::FromBits(rightBorder && col + V::N == 16 ? 1 << (V::N - 1) : 0);
        const Mask closedLeft = V::FromBits(leftBorder && col == 0 ? 1 : 0);
        const Lane right = closedRight ? zero : atLeastZero(V::Load(&c.flowRight[r][col + 1]));
        const Lane left = closedLeft ? zero : atLeastZero(-V::Load(&c.flowRight[r][col]));
        const Lane down = bottomBorder ? zero : atLeastZero(V::Load(&c.flowDown[r][col]));
        const Lane up = topBorder ? zero : atLeastZero(V::Load(&c.flowUp[r][col]));
        const Mask open = ~V::Solid(kinds + col);
        const Lane mass = V::Load(masses + col);
        const Mask wet = mass >= WaterCore::WetThreshold;
        const Lane weight = (open & wet) ? one : zero;
        V::Store(s.wetOpen + i, weight);
        const Mask holds = (V::Load(c.amount[0] + i) > 0.0f) | (V::Load(c.amount[1] + i) > 0.0f) |
                           (V::Load(c.amount[2] + i) > 0.0f) | (V::Load(c.amount[3] + i) > 0.0f);
        dryDirt |= open & ~wet & holds;
        const Lane flows = ((right + left) + down) + up;
        const Lane atLeastMass = flows < mass ? mass : flows;  // std::max(flows, mass)
        const Lane denom = atLeastMass < 1e-4f ? V::Splat(1e-4f) : atLeastMass;
        V::Store(s.right + i, right * weight / denom);
        V::Store(s.left + i, left * weight / denom);
        V::Store(s.down + i, down * weight / denom);
        V::Store(s.up + i, up * weight / denom);
      }
    }
    return LaneBits(dryDirt) != 0;
  }

  // 5b: every cell sends its shares to its neighbours: the change of every cell, and what crosses the
  // chunk's edges.
  [[gnu::always_inline]] void planTransfer(DirtChunk& c, const Shares& s, DirtTransportPlan& plan) const {
    // The rightward and leftward shares of each row lie between two zeros, so that what a row's cells
    // receive from the left and from the right is read as the row one column aside: from values
    // stored long before (copying them into shifted rows first made every read wait for the copy).
    float mR[16][18], mL[16][18], mD[256], mU[256];
    for (int r = 0; r < 16; ++r) mR[r][0] = mR[r][17] = mL[r][0] = mL[r][17] = 0.0f;
    plan.edgeMoveCount = 0;
    for (int k = 0; k < DirtLayerCount; ++k) {
      if (std::none_of(c.amount[k], c.amount[k] + 256, [](float v) { return v > 0.0f; })) continue;
      c.turnLayers |= uint8_t(1 << k);
      for (int r = 0; r < 16; ++r) {
        for (int col = 0; col < 16; ++col) {
          const int i = 16 * r + col;
          const float a = std::max(c.amount[k][i], 0.0f);
          mR[r][col + 1] = s.right[i] * a;
          mL[r][col + 1] = s.left[i] * a;
          mD[i] = s.down[i] * a;
          mU[i] = s.up[i] * a;
        }
      }
      // What each cell of a row receives from its four neighbours, a missing neighbour giving +0: a
      // sum that starts at +0 is never -0, so adding +0 leaves it as the sum without that term.
      static constexpr float kNone[16] = {};
      for (int r = 0; r < 16; ++r) {
        const int row = 16 * r;
        const float* fromLeft = mR[r];
        const float* fromRight = mL[r] + 2;
        const float* fromAbove = r > 0 ? mD + row - 16 : kNone;
        const float* fromBelow = r < 15 ? mU + row + 16 : kNone;
        const float* right = mR[r] + 1;
        const float* left = mL[r] + 1;
        double* change = c.change[k] + row;
        for (int col = 0; col < 16; ++col) {
          const int i = row + col;
          const double in = (((0.0 + double(fromLeft[col])) + double(fromRight[col])) + double(fromAbove[col])) +
                            double(fromBelow[col]);
          const double out = double(right[col]) + double(left[col]) + double(mD[i]) + double(mU[i]);
          change[col] = in - out;
        }
      }
      auto leaves = [&plan, k](int column, int row, float amount) {
        if (amount != 0.0f) plan.edgeMoves[plan.edgeMoveCount++] = {int8_t(column), int8_t(row), uint8_t(k), amount};
      };
      for (int e = 0; e < 16; ++e) {
        leaves(16, e, mR[e][16]);
        leaves(-1, e, mL[e][1]);
        leaves(e, 16, mD[240 + e]);
        leaves(e, -1, mU[e]);
      }
    }
  }

  // 5c: mud in calm water settles onto ground below as deposit, or sinks into wet water below.
  // The settling's sums within the chunk come in at its turn, after the change; the mud that sinks out
  // of the bottom row follows the edge moves, and the deposits that grow are listed for the turn.
  [[gnu::always_inline]] void planSettling(DirtChunk& c, const ChunkPlace& at, const Shares& s,
                                           DirtTransportPlan& plan) const {
    plan.gainCount = 0;
    const int lastRow = at.row0 + 15;
    // The bottom row settles only into a marked chunk below.
    const int rows = lastRow + 1 >= stores_.height || !marked(at.column0, lastRow + 1) ? 15 : 16;
    float settled[256];
    for (int i = 0; i < 16 * rows; ++i) {
      const float t = s.right[i] + s.left[i] + s.down[i] + s.up[i];
      const float k = (1.0f - t) * std::max(0.0f, 1.0f - t / (0.05f * n_)) * s.wetOpen[i];
      settled[i] = c.amount[DirtMud][i] * (0.002f * n_) * k;
    }
    for (int i = 0; i < 16 * rows; ++i) {
      if (settled[i] == 0.0f) continue;
      if (!c.turnSettles) {
        c.turnSettles = 1;
        std::fill(std::begin(c.settlingOps), std::end(c.settlingOps), uint8_t(0));
      }
      const int r = i / 16;
      const int column = at.column0 + i % 16, row = at.row0 + r;
      const bool openBelow = r < 15 ? kindRow(at, row + 1)[i % 16] == 0 : open(column, row + 1);
      const float solidBelow = openBelow ? 0.0f : 1.0f;
      const float wetBelow = massAt(column, row + 1) >= WaterCore::WetThreshold ? 1.0f : 0.0f;
      c.depositGain[i] = settled[i] * solidBelow;
      c.sink[i] = settled[i] * wetBelow * (1.0f - solidBelow);
      c.settlingOps[i] |= DirtChunk::Settles;
      if (c.sink[i] != 0.0f) {
        if (r < 15) {
          c.settlingOps[i + 16] |= DirtChunk::SinkFromAbove;
        } else {
          plan.edgeMoves[plan.edgeMoveCount++] = {int8_t(i % 16), 16, uint8_t(DirtMud), c.sink[i]};
        }
      }
      if (c.depositGain[i] != 0.0f) plan.gains[plan.gainCount++] = {uint8_t(i), c.depositGain[i]};
    }
  }

  // 5d ahead: the cells whose deposit the turn may stir, with what it does to them: the cells that hold
  // deposit now and those where mud settles at the turn (see above for dirt that falls here).
  void planStirring(const DirtChunk& c, const ChunkPlace& at, DirtTransportPlan& plan) const {
    uint64_t candidates[4];
    for (int quarter = 0; quarter < 4; ++quarter)
      candidates[quarter] = LaneTestBits<64>(c.deposit + 64 * quarter, [](Lane4 v) { return v > 0.0f; });
    for (int n = 0; n < plan.gainCount; ++n) candidates[plan.gains[n].cell / 64] |= uint64_t(1) << (plan.gains[n].cell % 64);
    plan.stirCount = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
      for (uint64_t bits = candidates[quarter]; bits != 0; bits &= bits - 1) {
        const int i = 64 * quarter + std::countr_zero(bits);
        const StirWay way = stirWayAt(c, at, i);
        if (way.way != StirWay::Stays) plan.stirs[plan.stirCount++] = {uint8_t(i), way.way, way.rate};
      }
    }
  }

  // 5d: what the turn does to a cell's deposit: nothing, all of it falls into the open cell below, or
  // the fast water over it stirs up a share of it. Reads only the grids and the chunk's flow sums.
  using StirWay = DirtTransportPlan::Stir;
  StirWay stirWayAt(const DirtChunk& c, const ChunkPlace& at, int i) const {
    const int r = i / 16, col = i % 16;
    const int column = at.column0 + col, row = at.row0 + r;
    if (!w_.cellInGrid(column, row) || kindRow(at, row)[col] != 0) return {};
    if (row + 1 < stores_.height && open(column, row + 1)) return {uint8_t(i), StirWay::FallsApart};
    if (massAt(column, row) < WaterCore::WetThreshold) return {};
    const float shear = 0.5f * (std::fabs(c.flowRight[r][col]) + std::fabs(c.flowRight[r][col + 1])) / n_;
    if (shear <= 0.005f) return {};
    return {uint8_t(i), StirWay::Stirred, n_ * 0.02f * (shear - 0.005f) / 0.005f};
  }

  // ---- the chunk's turn: applies its plan and moves what depends on the pass so far ----

  void applyPlan(const DirtTransportPlan& plan) {
    DirtChunk& c = *stores_.dirtStore.chunks[size_t(plan.key)];
    const ChunkPlace at(stores_, plan.key);
    column0_ = at.column0;
    row0_ = at.row0;
    chunkMarked_ = at.marked;
    writeDown(c, DirtInflowEntry::Turn, 0.0);
    if (plan.interior) {
      transfer(plan);
      settle(c, plan);
      stirListed(c, plan);
      if (plan.dryDirt) moveCellByCell(c, true);
    } else {
      if (plan.anyDeposit) stir(c, at);
      moveCellByCell(c, false);
    }
  }

  // 5b and 5c: what crosses the chunk's edges, and the mud that sinks out of its bottom row, is delivered
  // (its changes came in with its turn).
  void transfer(const DirtTransportPlan& plan) {
    for (int n = 0; n < plan.edgeMoveCount; ++n) {
      const DirtTransportPlan::EdgeMove& move = plan.edgeMoves[n];
      deliver(column0_ + move.column, row0_ + move.row, move.layer, move.amount);
    }
  }

  // 5c: the deposits grow (the settling's sums inside the chunk came in with its turn).
  void settle(DirtChunk& c, const DirtTransportPlan& plan) {
    if (plan.gainCount == 0) return;
    double residue = 0;
    for (int n = 0; n < plan.gainCount; ++n) {
      const int i = plan.gains[n].cell;
      const double x = double(c.deposit[i]) + double(plan.gains[n].amount);
      c.deposit[i] = float(x);
      residue += x - double(c.deposit[i]);
    }
    stores_.dirtStore.accounts.rounding[DirtMud] += residue;
  }

  // 5d: deposits over open cells fall apart; deposits under fast water are stirred up. Most cells hold
  // no deposit, and only those that do are looked at: those the plan listed, or (in a chunk at the
  // grid's edge, which has no list) every cell that holds deposit.
  void stirListed(DirtChunk& c, const DirtTransportPlan& plan) {
    for (int n = 0; n < plan.stirCount; ++n) {
      const StirWay& way = plan.stirs[n];
      if (c.deposit[way.cell] > 0.0f) stirCell(c, way);
    }
  }
  void stir(DirtChunk& c, const ChunkPlace& at) {
    ForEachPositive(c.deposit, [&](int i) {
      const StirWay way = stirWayAt(c, at, i);
      if (way.way != StirWay::Stays) stirCell(c, way);
    });
  }
  void stirCell(DirtChunk& c, const StirWay& way) {
    const int i = way.cell;
    const float d = c.deposit[i];
    if (way.way == StirWay::FallsApart) {
      addToInflow(c, DirtMud, i, d);
      c.deposit[i] = 0.0f;
      return;
    }
    const float moved = way.rate >= 1.0f ? d : float(way.rate * d);
    c.deposit[i] = d - moved;
    addToInflow(c, DirtMud, i, double(d) - double(c.deposit[i]));
  }

  // 5e: dirt of dry cells (and, at the grid's edge, of every cell) moves cell by cell. Only cells that
  // hold dirt in some layer move any, found 64 at a time (the chunk's own amounts stay as they are:
  // what its cells hand on is written down).
  void moveCellByCell(DirtChunk& c, bool interior) {
    for (int quarter = 0; quarter < 256; quarter += 64) {
      uint64_t holding = 0;
      for (int k = 0; k < DirtLayerCount; ++k)
        holding |= LaneTestBits<64>(c.amount[k] + quarter, [](Lane4 v) { return v > 0.0f; });
      for (; holding != 0; holding &= holding - 1) moveCell(c, quarter + std::countr_zero(holding), interior);
    }
  }

  void moveCell(DirtChunk& c, int i, bool interior) {
    double a[DirtLayerCount];
    for (int k = 0; k < DirtLayerCount; ++k) a[k] = c.amount[k][i] > 0.0f ? double(c.amount[k][i]) : 0.0;
    const int r = i / 16, col = i % 16;
    const int column = column0_ + col, row = row0_ + r;
    if (!w_.cellInGrid(column, row) || !openHere(column, row)) return;
    const float mass = massAt(column, row);
    const bool wet = mass >= WaterCore::WetThreshold;
    if (wet) {
      if (!interior) followWater(c, i, a, mass);
    } else if (!toWetNeighbour(c, i, a, mass)) {
      fall(c, i, a);
    }
  }

  void give(DirtChunk& c, int i, const double a[DirtLayerCount], int column, int row) {
    for (int k = 0; k < DirtLayerCount; ++k) {
      if (a[k] == 0) continue;
      addToInflow(c, k, i, -a[k]);
      deliver(column, row, k, a[k]);
    }
  }

  void followWater(DirtChunk& c, int i, const double a[DirtLayerCount], float mass) {
    const int r = i / 16, col = i % 16;
    const int column = column0_ + col, row = row0_ + r;
    const float fr = c.flowRight[r][col + 1], fl = c.flowRight[r][col];
    const float right = column + 1 < stores_.width && fr >= 0.0f ? fr : 0.0f;
    const float left = column > 0 && fl <= 0.0f ? -fl : 0.0f;
    const float down = row + 1 < stores_.height ? std::max(c.flowDown[r][col], 0.0f) : 0.0f;
    const float up = row > 0 ? std::max(c.flowUp[r][col], 0.0f) : 0.0f;
    const float sum = right + left + down + up;
    if (sum <= 0.0f) return;
    const double inv = 1.0 / double(std::max(sum, mass));
    const struct {
      float flux;
      int dx, dy;
    } ways[4] = {{right, 1, 0}, {left, -1, 0}, {down, 0, 1}, {up, 0, -1}};
    for (const auto& way : ways) {
      if (!(way.flux > 0.0f)) continue;
      for (int k = 0; k < DirtLayerCount; ++k) {
        const double m = a[k] * double(way.flux) * inv;
        if (m == 0) continue;
        addToInflow(c, k, i, -m);
        deliver(column + way.dx, row + way.dy, k, m);
      }
    }
  }

  // A dry cell with a film of water hands its dirt to the first wet marked open neighbour.
  bool toWetNeighbour(DirtChunk& c, int i, const double a[DirtLayerCount], float mass) {
    if (!(mass > 0.0f)) return false;
    const int column = column0_ + i % 16, row = row0_ + i / 16;
    const int neighbours[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    for (const auto& d : neighbours) {
      const int x = column + d[0], y = row + d[1];
      if (!w_.cellInGrid(x, y) || !marked(x, y) || stores_.cellKindSnapshot[y][x] != 0 || !(massAt(x, y) > 1e-4f))
        continue;
      give(c, i, a, x, y);
      return true;
    }
    return false;
  }

  // Dirt of a dry cell falls to the first wet cell or onto the ground, where its mud becomes deposit.
  void fall(DirtChunk& c, int i, const double a[DirtLayerCount]) {
    const int column = column0_ + i % 16, row = row0_ + i / 16;
    if (row + 1 >= stores_.height) return;
    int target = row;
    bool landed = false;
    for (int y = row + 1;; ++y) {
      if (!open(column, y)) {
        target = y - 1;
        landed = true;
        break;
      }
      if (y == stores_.height - 1 || massAt(column, y) >= WaterCore::WetThreshold) {
        target = y;
        break;
      }
    }
    if (target != row) give(c, i, a, column, target);
    if (!landed || !(a[DirtMud] > 0)) return;
    DirtChunk& ground = stores_.dirtStore.chunkAt(column, target);
    awaitPlanOf(ground);  // its plan reads the deposit
    const int g = tn::DirtStore::cellIndex(column, target);
    const double x = double(ground.deposit[g]) + a[DirtMud];
    ground.deposit[g] = float(x);
    stores_.dirtStore.accounts.rounding[DirtMud] += x - double(ground.deposit[g]);
    if (ground.inRunList)
      addToInflow(ground, DirtMud, g, -a[DirtMud]);
    else
      stores_.dirtStore.accounts.rounding[DirtMud] += DirtStoreSum(ground.amount[DirtMud][g], -a[DirtMud]);
  }

  // 7: the collected changes go into the floats once; chunks left empty are freed. Each chunk's log is
  // added up and its floats summed on its own (on the threads in a parallel tick); the residues are
  // booked in list order.
  void fold() {
    double residue[DirtLayerCount] = {};
    bool freed = false;
    scheduler_.inChunkBatches(
        scratch_.runList, scratch_.plans, [this](DirtTransportPlan& plan, int) { foldChunk(plan); },
        [&](const DirtTransportPlan& plan) {
          AddResidues(plan, residue);
          if (plan.emptied) {
            stores_.dirtStore.free(plan.key);
            freed = true;
          }
        });
    for (int k = 0; k < DirtLayerCount; ++k) stores_.dirtStore.accounts.rounding[k] += residue[k];
    if (freed) stores_.dirtStore.forgetFreed();
  }


  // Adds up the chunk's inflow from its log, writes it into its floats and clears its flow sums; the
  // plan keeps the residues.
  void foldChunk(DirtTransportPlan& plan) const {
    DirtChunk& c = *stores_.dirtStore.chunks[size_t(plan.key)];
    double inflow[DirtLayerCount][256] = {};
    const std::vector<DirtInflowEntry>& entries = scratch_.inflowLog;
    for (int32_t e = c.inflowFirst; e >= 0; e = entries[size_t(e)].next) {
      const DirtInflowEntry& entry = entries[size_t(e)];
      if (entry.cell == DirtInflowEntry::Turn) {
        addTurn(c, inflow);
      } else {
        inflow[entry.cell / 256][entry.cell % 256] += entry.amount;
      }
    }
    c.inflowFirst = c.inflowLast = -1;
    for (int k = 0; k < DirtLayerCount; ++k) {
      int32_t count = 0;
      // Most cells receive nothing: eight at a time are passed over when none does.
      for (int block = 0; block < 256; block += 8) {
        const double* sums = inflow[k] + block;
        if (!AnyNonZero(sums, 8)) continue;
        for (int j = 0; j < 8; ++j)
          if (sums[j] != 0) plan.residue[k][count++] = DirtStoreSum(c.amount[k][block + j], sums[j]);
      }
      plan.residueCount[k] = count;
    }
    std::fill(&c.flowRight[0][0], &c.flowRight[0][0] + 16 * 17, 0.0f);
    std::fill(&c.flowDown[0][0], &c.flowDown[0][0] + 256, 0.0f);
    std::fill(&c.flowUp[0][0], &c.flowUp[0][0] + 256, 0.0f);
    c.flowSeen = 0;
    plan.emptied = DirtChunkIsEmpty(c);
    if (!plan.emptied) c.inRunList = 0;
  }

  // The chunk's turn in its sums: the change of every cell, then the settling's sums of its mud (what
  // sinks in from the cell above, then what leaves the cell).
  static void addTurn(const DirtChunk& c, double inflow[DirtLayerCount][256]) {
    for (int k = 0; k < DirtLayerCount; ++k) {
      if (!(c.turnLayers & (1 << k))) continue;
      for (int i = 0; i < 256; ++i) inflow[k][i] += c.change[k][i];
    }
    if (!c.turnSettles) return;
    double* mud = inflow[DirtMud];
    for (int i = 0; i < 256; ++i) {
      const uint8_t ops = c.settlingOps[i];
      if (ops & DirtChunk::SinkFromAbove) mud[i] += c.sink[i - 16];
      if (ops & DirtChunk::Settles) mud[i] -= double(c.depositGain[i]) + double(c.sink[i]);
    }
  }

  WaterCore& w_;
  WaterCoreFields& stores_;  // w_'s stores
  TickScheduler& scheduler_;
  DirtTransportPass::Scratch& scratch_;
  const float n_;
  int column0_ = 0, row0_ = 0;
  bool chunkMarked_ = false;
};

}  // namespace

namespace tn {

void DirtTransportPass::tick(WaterCore& core, TickScheduler& scheduler) {
  auto& stores = CoreStores(core);
  if (stores.dirtStore.list.empty()) return;
  if (++stores.dirtTickCounter < WaterCore::dirtTransportInterval()) return;
  stores.dirtTickCounter = 0;
  std::vector<int32_t>& runList = scratch_.runList;
  runList.clear();
  for (int32_t key : stores.dirtStore.list) {
    DirtChunk& chunk = *stores.dirtStore.chunks[size_t(key)];
    if (stores.chunkActivity.marks[size_t(key)] || chunk.flowSeen) {
      chunk.inRunList = 1;
      runList.push_back(key);
    }
  }
  if (runList.empty()) return;
  run(core, scheduler, WaterCore::dirtTransportInterval());
}

void DirtTransportPass::run(WaterCore& core, TickScheduler& scheduler, int32_t interval) {
  TransportWalk(core, scheduler, scratch_, interval).run();
  scratch_.runList.clear();
}

}  // namespace tn
