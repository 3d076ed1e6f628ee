// The cells phase: downward moves, rise of compressed water, and the merge of tiny remnants.
#include "world/flow/cells/CellPhasePass.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <immintrin.h>

#include "world/core/WaterCoreStores.h"
#include "world/flow/ChunkEdges.h"
#include "world/flow/FlowLanes.h"
#include "world/flow/FlowTuning.h"
#include "world/flow/HorizontalFlowKernels.h"

using namespace tn;

namespace {

// The rows one cell row of a run reads and writes.
struct CellRowView {
  int y, x0, x1;
  float cap;
  const float* mass;
  const float* flux;
  const float* down;
  const uint8_t* kind;
  float* next;
  uint8_t* wetNext;
  float* nextBelow;  // null in the last row of the grid
  uint8_t* wetNextBelow;
  const float* massAbove;  // null in row 0
  const uint8_t* kindAbove;
  const uint8_t* confinedAbove;
  float* nextAbove;
  uint8_t* wetNextAbove;
};

// What one chunk of the row needs: where its moves are booked and whether water may rise.
struct CellBlock {
  size_t chunk;
  bool rises;             // the row above may take water (the chunk above is marked at a chunk-row start)
  bool downLeavesChunk;   // the last row of a chunk row: downward moves cross into the chunk below
  bool upLeavesChunk;     // the first row: upward moves cross into the chunk above
  const uint8_t* kindTwoAbove;  // solidity of row y - 2 as the flow sees it; null for y < 2, where no cap applies
  DirtChunk* dirt;
  float largest;          // the chunk's largest move so far
};

// How much of the remaining water E rises into the cell above (0: none).
float RiseOf(float remaining, float massAbove, bool aboveConfined, bool solidTwoAbove, float cap) {
  const float total = massAbove + remaining;
  float u;
  if (remaining > 1.0f) {
    u = remaining - StableLowerShare(total);
    if (aboveConfined) {
      u = remaining - EvenShare(total);
    } else if (u > 0.0f && total > 2.02f && solidTwoAbove) {
      // Below a solid cell two rows up, a tall pair rises no further than to an even share.
      u = Min(u, remaining - EvenShare(total));
    }
  } else if (aboveConfined) {
    u = remaining - EvenShare(total);
  } else {
    return 0.0f;
  }
  if (u > 0.01f) u = 0.75f * u;
  return Min(Min(remaining, cap), Max(0.0f, u));
}

template <class V>
[[gnu::always_inline]] inline typename V::Lane RiseOf(const typename V::Lane& remaining, const typename V::Lane& massAbove,
                                                      const typename V::Mask& aboveConfined,
                                                      const typename V::Mask& solidTwoAbove, float cap) {
  using Lane = typename V::Lane;
  const Lane total = massAbove + remaining;
  const Lane stable = remaining - StableLowerShare(total);
  const Lane even = remaining - EvenShare(total);
  const typename V::Mask capped = (stable > 0.0f) & (total > 2.02f) & solidTwoAbove;
  Lane u = aboveConfined ? even : (capped ? Min(stable, even) : stable);
  u = u > 0.01f ? 0.75f * u : u;
  const Lane move = Min(Min(remaining, V::Splat(cap)), Max(V::Splat(0.0f), u));
  return ((remaining > 1.0f) | aboveConfined) ? move : V::Splat(0.0f);
}

// -1 in every lane whose flag byte is set (the same vector test as for solid cells).
inline Mask4 NonZeroMask4(const uint8_t* bytes) { return SolidMask4(bytes); }

// True when one of 16 open cells holds a remnant (some water, less than wet); one test for the block.
template <class V>
[[gnu::always_inline]] inline bool HasRemnant16(const float* mass, const uint8_t* kind) {
  typename V::Mask remnant = V::None();
  #pragma GCC unroll 4
  for (int i = 0; i < 16; i += V::N) {
    const typename V::Lane m = V::Load(mass + i);
    remnant |= (m > 0.0f) & (m < kWetMass) & ~V::Solid(kind + i);
  }
  return AnyLane(remnant);
}

// A move out of the block's chunk into the chunk above or below, booked as bookMove books it (the
// largest sizes with std::max, the two edge sums in the same order), without finding the chunks
// and the edge anew for every cell.
void BookCrossingMove(WaterCore& ca, const CellBlock& block, int y, int toY, float amount) {
  auto& stores = CoreStores(ca);
  const bool down = toY > y;
  const size_t from = block.chunk;
  const size_t perRow = size_t(stores.chunkActivity.chunksPerRow);
  const size_t to = down ? from + perRow : from - perRow;
  const int edge = down ? EdgeIndexBottom : EdgeIndexTop;
  const float size = std::fabs(amount);
  stores.chunkActivity.maxFlux[from] = std::max(stores.chunkActivity.maxFlux[from], size);
  stores.chunkActivity.maxFlux[to] = std::max(stores.chunkActivity.maxFlux[to], size);
  stores.chunkActivity.edgeFlux[4 * from + size_t(edge)] += amount;
  stores.chunkActivity.edgeFlux[4 * to + size_t(OppositeEdge(edge))] -= amount;
}

void BookCellMove(WaterCore& ca, CellBlock& block, int y, int toY, float amount, bool leavesChunk) {
  auto& stores = CoreStores(ca);
  if (!leavesChunk) {
    block.largest = Max(block.largest, amount);
    return;
  }
  stores.chunkActivity.maxFlux[block.chunk] = Max(stores.chunkActivity.maxFlux[block.chunk], block.largest);
  BookCrossingMove(ca, block, y, toY, amount);
  block.largest = stores.chunkActivity.maxFlux[block.chunk];
}

// Moves `amount` from cell (x, y) into cell (x, toY): both sums in float with their exact errors
// booked, the receiver's wet flag raised, the move booked with the chunks.
void MoveCell(WaterCore& ca, CellBlock& block, int x, int y, int toY, float amount, float* next, float* toNext,
              uint8_t* toWet, bool leavesChunk, double& rounding) {
  float error;
  next[x] = TwoSum(next[x], -amount, error);
  rounding += error;
  toNext[x] = TwoSum(toNext[x], amount, error);
  rounding += error;
  BookCellMove(ca, block, y, toY, amount, leavesChunk);
  if (toNext[x] > kWetMass) toWet[x] = 1;
}

void CellStep(WaterCore& ca, const CellRowView& row, CellBlock& block, int x, double& rounding, RoundingLog& log) {
  auto& stores = CoreStores(ca);
  const int y = row.y;
  const float mass = row.mass[x];
  if (row.kind[x]) return;
  if (!(mass > 0.0f)) {
    // A cell without water of its own is wet only by what flowed in during this tick; this also
    // clears the flag of a cell that the border phase emptied.
    row.wetNext[x] = row.next[x] > kWetMass ? 1 : 0;
    return;
  }
  if (mass < kWetMass) {
    stores.chunkActivity.maxFlux[block.chunk] = Max(stores.chunkActivity.maxFlux[block.chunk], block.largest);
    CellPhasePass::mergeDroplet(ca, x, y, log);
    block.largest = stores.chunkActivity.maxFlux[block.chunk];
    return;
  }
  float remaining = mass;
  if (x + 1 < row.x1 && row.flux[x] >= 0.0f) remaining = remaining - row.flux[x];
  if (x > row.x0 && row.flux[x - 1] < 0.0f) remaining = remaining + row.flux[x - 1];

  // The faces and the downward flux were limited apart, each against the cell's mass; when together
  // they empty the cell, their float sums can overshoot it by an ulp, so no move takes more than is left.
  const float v = Min(row.down[x], Max(row.next[x], 0.0f));
  if (v > 0.0f) {
    MoveCell(ca, block, x, y, y + 1, v, row.next, row.nextBelow, row.wetNextBelow, block.downLeavesChunk, rounding);
    remaining = remaining - v;
  }

  if (block.rises && !row.kindAbove[x]) {
    const bool solidTwoAbove = block.kindTwoAbove && block.kindTwoAbove[x] != 0;
    const float move = Min(RiseOf(remaining, row.massAbove[x], row.confinedAbove[x] != 0, solidTwoAbove, row.cap),
                           Max(row.next[x], 0.0f));
    if (move > 0.0f) {
      MoveCell(ca, block, x, y, y - 1, move, row.next, row.nextAbove, row.wetNextAbove, block.upLeavesChunk, rounding);
      if (block.dirt) block.dirt->flowUp[y % WaterCore::ChunkSize][x % WaterCore::ChunkSize] += move;
    }
  }
  row.wetNext[x] = row.next[x] > kWetMass ? 1 : 0;
}

// Moves `move` (0 in the lanes that do not move) from four cells of row y into the same columns
// of row toY: both sums in float with their exact errors booked, wet flags raised, chunk bookkeeping.
[[gnu::always_inline]] inline void MoveLanes(WaterCore& ca, CellBlock& block, int x, int y, int toY, Lane4 move,
                                             Mask4 moving, Lane4& next, float* toNext, uint8_t* toWet,
                                             bool leavesChunk, Double4& rounding) {
  Lane4 error;
  next = TwoSum(next, -move, error);
  rounding += __builtin_convertvector(error, Double4);
  const Lane4 to = TwoSum(Load4(toNext + x), move, error);
  rounding += __builtin_convertvector(error, Double4);
  Store4(toNext + x, to);
  RaiseFlags4(toWet + x, moving & (to > kWetMass));
  if (leavesChunk) {
    for (int j = 0; j < 4; ++j) {
      if (moving[j]) BookCellMove(ca, block, y, toY, move[j], true);
    }
  } else {
    block.largest = Max(block.largest, HorizontalMax(move));
  }
}

[[gnu::always_inline]] inline void CellLanes(WaterCore& ca, const CellRowView& row, CellBlock& block, int x, Double4& rounding) {
  const int y = row.y;
  const Lane4 m = Load4(row.mass + x);
  // No remnants here: a cell takes part when it is open and wet; an open cell without water only
  // has its wet flag brought up to date.
  const Mask4 open = ~SolidMask4(row.kind + x);
  const Mask4 takesPart = open & (m >= kWetMass);
  const Mask4 flagged = open & ((m >= kWetMass) | (m <= 0.0f));
  // The run's outer faces carry 0, so the faces at x0 and x1 - 1 need no test of their own.
  const Lane4 right = Load4(row.flux + x);
  Lane4 left = x > 0 ? Load4(row.flux + x - 1) : Lane4{0.0f, row.flux[0], row.flux[1], row.flux[2]};
  Lane4 remaining = m - (right >= 0.0f ? right : Splat4(0.0f));
  remaining = remaining + (left < 0.0f ? left : Splat4(0.0f));
  Lane4 next = Load4(row.next + x);

  // No move takes more than is left after the faces (see CellStep).
  const Lane4 v = takesPart ? Min(Load4(row.down + x), Max(next, Splat4(0.0f))) : Splat4(0.0f);
  const Mask4 sinks = v > 0.0f;
  if (AnyLane(sinks)) {
    MoveLanes(ca, block, x, y, y + 1, v, sinks, next, row.nextBelow, row.wetNextBelow, block.downLeavesChunk,
              rounding);
    remaining = remaining - v;
  }

  if (block.rises) {
    const Mask4 rising = takesPart & ~SolidMask4(row.kindAbove + x);
    if (AnyLane(rising)) {
      const Mask4 solidTwoAbove =
          block.kindTwoAbove ? SolidMask4(block.kindTwoAbove + x) : Mask4{0, 0, 0, 0};
      Lane4 move = RiseOf<Lanes4>(remaining, Load4(row.massAbove + x), NonZeroMask4(row.confinedAbove + x),
                                  solidTwoAbove, row.cap);
      move = rising ? Min(move, Max(next, Splat4(0.0f))) : Splat4(0.0f);
      const Mask4 lifts = move > 0.0f;
      if (AnyLane(lifts)) {
        MoveLanes(ca, block, x, y, y - 1, move, lifts, next, row.nextAbove, row.wetNextAbove, block.upLeavesChunk,
                  rounding);
        if (block.dirt) {
          float* up = block.dirt->flowUp[y % WaterCore::ChunkSize] + x % WaterCore::ChunkSize;
          Store4(up, Load4(up) + move);
        }
      }
    }
  }
  Store4(row.next + x, next);
  UpdateFlags4(row.wetNext + x, flagged, next > kWetMass);
}

// The eight-lane cells below run only in CellBlockWide, compiled for AVX2, and use its instructions.
#define TN_AVX2_INLINE [[gnu::always_inline, gnu::target("avx2")]] inline

// Byte j is 1 where lane j of m is set, else 0.
TN_AVX2_INLINE uint64_t FlagBytes8(const Mask8& m) {
  const __m256i words = _mm256_packs_epi32(__m256i(m), __m256i(m));   // per half: lanes 0-3 twice
  const __m256i bytes = _mm256_packs_epi16(words, words);             // per half: lanes 0-3 four times
  const __m256i both = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
  return uint64_t(_mm_cvtsi128_si64(_mm256_castsi256_si128(both))) & UINT64_C(0x0101010101010101);
}
// Wet flags of eight cells, as UpdateFlags4 and RaiseFlags4 set them for four.
TN_AVX2_INLINE void UpdateFlags8(uint8_t* flags, const Mask8& update, const Mask8& wet) {
  StoreBytes8(flags, (LoadBytes8(flags) & ~(FlagBytes8(update) * 0xff)) | FlagBytes8(update & wet));
}
TN_AVX2_INLINE void RaiseFlags8(uint8_t* flags, const Mask8& wet) {
  StoreBytes8(flags, LoadBytes8(flags) | FlagBytes8(wet));
}

// Every lane of each four-lane half of bits that has a lane set: where the four-lane form moves water
// out of four cells, it also works the other three, and where none of the four moves it leaves them.
TN_AVX2_INLINE Mask8 HalvesWithAny(int bits) {
  return MaskFromBits8(((bits & 0x0f) != 0 ? 0x0f : 0) | ((bits & 0xf0) != 0 ? 0xf0 : 0));
}

// The moves of one half (0 the first four cells, 1 the last four) of eight, booked as MoveLanes books
// a move of four: inside the chunk only its largest size (Max is not symmetric in signed zeros, so the
// halves and the directions keep the four-lane form's order), across the chunk's edge every moving cell.
TN_AVX2_INLINE void BookHalf(WaterCore& ca, CellBlock& block, int y, int toY, const Lane8& move, int movingBits, int half,
                             bool leavesChunk) {
  const int bits = movingBits >> (4 * half) & 0x0f;
  if (bits == 0) return;
  if (!leavesChunk) {
    block.largest = Max(block.largest, HorizontalMax(half == 0 ? LowHalf(move) : HighHalf(move)));
    return;
  }
  for (int j = 0; j < 4; ++j) {
    if (bits >> j & 1) BookCellMove(ca, block, y, toY, move[4 * half + j], true);
  }
}

// The largest of eight lanes.
TN_AVX2_INLINE float LargestLane(const Lane8& v) {
  __m128 m = _mm_max_ps(_mm256_castps256_ps128(__m256(v)), _mm256_extractf128_ps(__m256(v), 1));
  m = _mm_max_ps(m, _mm_movehl_ps(m, m));
  return _mm_cvtss_f32(_mm_max_ss(m, _mm_shuffle_ps(m, m, 1)));
}

// One water move of eight cells of row y into the same columns of another row: the sums and their
// exact errors as in MoveLanes, kept only in the halves in `working` (BookHalf books the move).
TN_AVX2_INLINE void MoveLanes8(const Lane8& move, const Mask8& moving, const Mask8& working, Lane8& next,
                               float* toNext, uint8_t* toWet, Lane8& nextError, Lane8& toError) {
  const Lane8 zero = Splat8(0.0f);
  Lane8 error;
  const Lane8 moved = TwoSum(next, -move, error);
  next = working ? moved : next;
  nextError = working ? error : zero;
  const Lane8 before = Load8(toNext);
  const Lane8 to = TwoSum(before, move, error);
  toError = working ? error : zero;
  Store8(toNext, working ? to : before);
  RaiseFlags8(toWet, moving & (to > kWetMass));
}

// The errors of the cells of one half (0 the first four, 1 the last four) of a move, as doubles.
TN_AVX2_INLINE void AddErrors(Double4& rounding, const Lane8& ofNext, const Lane8& ofTo, int half) {
  const __m128 next = half == 0 ? _mm256_castps256_ps128(__m256(ofNext)) : _mm256_extractf128_ps(__m256(ofNext), 1);
  const __m128 to = half == 0 ? _mm256_castps256_ps128(__m256(ofTo)) : _mm256_extractf128_ps(__m256(ofTo), 1);
  rounding += Double4(_mm256_cvtps_pd(next));
  rounding += Double4(_mm256_cvtps_pd(to));
}

// CellLanes for eight cells of a row, with the results of CellLanes on its two halves in turn:
// `working` holds the halves that CellLanes would be called for. Every lane of the rounding sums the
// same errors in the same order (a half that does not move adds +0, which leaves a sum that starts at
// +0 as it is).
template <bool Boundary>
TN_AVX2_INLINE void CellLanes8(WaterCore& ca, const CellRowView& row, CellBlock& block, int x, const Mask8& working,
                               Double4& rounding) {
  const Lane8 zero = Splat8(0.0f);
  const Lane8 m = Load8(row.mass + x);
  const Mask8 open = ~SolidMask8(row.kind + x);
  const Mask8 takesPart = open & (m >= kWetMass);
  const Mask8 flagged = working & open & ((m >= kWetMass) | (m <= 0.0f));
  const Lane8 right = Load8(row.flux + x);
  const Lane8 left = x > 0 ? Load8(row.flux + x - 1)
                           : Lane8{0.0f, row.flux[0], row.flux[1], row.flux[2], row.flux[3], row.flux[4], row.flux[5],
                                   row.flux[6]};
  Lane8 remaining = m - (right >= 0.0f ? right : zero);
  remaining = remaining + (left < 0.0f ? left : zero);
  Lane8 next = Load8(row.next + x);

  const Lane8 v = takesPart ? Min(Load8(row.down + x), Max(next, zero)) : zero;
  const Mask8 sinks = v > 0.0f;
  const int sinkBits = LaneBits(sinks);
  Lane8 downError = zero, belowError = zero, upError = zero, aboveError = zero;
  if (sinkBits != 0) {
    const Mask8 sinking = HalvesWithAny(sinkBits);
    MoveLanes8(v, sinks, sinking, next, row.nextBelow + x, row.wetNextBelow + x, downError, belowError);
    remaining = sinking ? remaining - v : remaining;
  }

  Lane8 move = zero;
  int liftBits = 0;
  if (block.rises) {
    const Mask8 rising = takesPart & ~SolidMask8(row.kindAbove + x);
    if (LaneBits(rising) != 0) {
      const Mask8 solidTwoAbove = block.kindTwoAbove ? SolidMask8(block.kindTwoAbove + x) : Lanes8::None();
      move = RiseOf<Lanes8>(remaining, Load8(row.massAbove + x), SolidMask8(row.confinedAbove + x), solidTwoAbove,
                            row.cap);
      move = rising ? Min(move, Max(next, zero)) : zero;
      const Mask8 lifts = move > 0.0f;
      liftBits = LaneBits(lifts);
      if (liftBits != 0) {
        const Mask8 lifting = HalvesWithAny(liftBits);
        MoveLanes8(move, lifts, lifting, next, row.nextAbove + x, row.wetNextAbove + x, upError, aboveError);
        if (block.dirt) {
          float* up = block.dirt->flowUp[row.y % WaterCore::ChunkSize] + x % WaterCore::ChunkSize;
          const Lane8 flowUp = Load8(up);
          Store8(up, lifting ? flowUp + move : flowUp);
        }
      }
    }
  }
  if ((sinkBits | liftBits) != 0) {
    const bool leaves = Boundary && (block.downLeavesChunk || block.upLeavesChunk);
    if (!leaves) {
      // Inside the chunk only the largest move counts. Some lane moves more than 0, and no lane is
      // NaN, so the largest of all sixteen is one positive value, whichever order Max takes them in.
      block.largest = Max(block.largest, LargestLane(Max(v, move)));
    }
    // Both halves' moves booked in the order of CellLanes: the first half's sinking and rising, then the second's.
    for (int half = 0; half < 2; ++half) {
      if (leaves) {
        BookHalf(ca, block, row.y, row.y + 1, v, sinkBits, half, block.downLeavesChunk);
        BookHalf(ca, block, row.y, row.y - 1, move, liftBits, half, block.upLeavesChunk);
      }
      AddErrors(rounding, downError, belowError, half);
      if (liftBits != 0) AddErrors(rounding, upError, aboveError, half);
    }
  }
  Store8(row.next + x, next);
  UpdateFlags8(row.wetNext + x, flagged, next > kWetMass);
}

// A chunk's sixteen cells of a row, eight at a time (AVX2); false, with nothing done, where one holds a
// remnant. Four cells without water and with their wet flags clear are left as they are.
template <bool Boundary>
__attribute__((target("avx2"))) bool CellBlockWide(WaterCore& ca, const CellRowView& row, CellBlock& block, int b,
                                                   Double4& rounding) {
  if (HasRemnant16<Lanes8>(row.mass + b, row.kind + b)) return false;
  for (int x = b; x < b + WaterCore::ChunkSize; x += 8) {
    const int holding = LaneBits(Load8(row.mass + x) != 0.0f);
    const uint64_t wet = LoadBytes8(row.wetNext + x);
    const int halves = ((holding & 0x0f) != 0 || uint32_t(wet) != 0 ? 0x0f : 0) |
                       ((holding & 0xf0) != 0 || (wet >> 32) != 0 ? 0xf0 : 0);
    if (halves != 0) CellLanes8<Boundary>(ca, row, block, x, MaskFromBits8(halves), rounding);
  }
  return true;
}

#undef TN_AVX2_INLINE

}  // namespace

namespace tn {

void CellPhasePass::run(WaterCore& core, TickScheduler& scheduler) {
  static_assert(ChunkSize == WaterCore::ChunkSize);
  auto& s = CoreStores(core);
  // A row's moves reach only the rows above and below it, in the same columns, and its float sums
  // run along the row: where a run crosses from band k - 1 into band k, band k works its rows in that
  // chunk row once band k - 1 has finished them (the run's sums go on from there); elsewhere the
  // bands do not wait for each other. One band a thread, as a band may wait on its left neighbour.
  // A remnant beside a boundary could merge into the other band, where the order of the rows would
  // no longer be kept: no band starts there.
  scheduler.planColumnBands(bands_, 1, [&core](int column) { return noRemnantBesideColumn(core, column); });
  const int bands = bands_.count();
  // One carry a boundary and row: a band waits only where a run crosses into it, so the band after
  // it may reach a row while a band further left still reads there.
  rowCarry_.resize(size_t(std::max(bands - 1, 0)) * size_t(s.height));
  for (int k = 0; k < bands; ++k) {
    bandBooks_[k].rounding.clear();
    bandBooks_[k].done.store(-1);
  }
  scheduler.runBands(bands_, [this, &core](int band) { workBand(core, band); });

  // The rounding in the order a single pass would have booked it: chunk rows, runs, rows, then
  // the bands a run crosses from the left.
  size_t cursor[8] = {};
  for (int cy = 0; cy < s.chunkActivity.chunkRows; ++cy) {
    const uint8_t* active = s.chunkActivity.marks.data() + size_t(cy) * size_t(s.chunkActivity.chunksPerRow);
    ForEachRunInRow(active, s.chunkActivity.chunksPerRow, s.width, [&](int x0, int x1) {
      const int yEnd = std::min(s.height, ChunkSize * cy + ChunkSize);
      for (int y = ChunkSize * cy; y < yEnd; ++y) {
        for (int k = 0; k < bands; ++k) {
          if (ChunkSize * bands_.end(k) <= x0 || ChunkSize * bands_.first(k) >= x1) continue;
          const std::vector<RoundingEntry>& log = bandBooks_[k].rounding;
          while (cursor[k] < log.size() && log[cursor[k]].y == y && log[cursor[k]].runStart == x0)
            s.waterBooks.pendingRounding += log[cursor[k]++].amount;
        }
      }
    });
  }
}

void CellPhasePass::workBand(WaterCore& core, int band) {
  const auto& s = CoreStores(core);
  const int first = bands_.first(band);
  const int end = bands_.end(band);
  const int bandX0 = ChunkSize * first;
  const int bandX1 = std::min(s.width, ChunkSize * end);
  // The carries of the boundaries left and right of this band (only read where a run crosses them).
  const size_t carryFromLeft = size_t(std::max(band - 1, 0)) * size_t(s.height);
  const size_t carryToRight = size_t(band) * size_t(s.height);
  // The band's own work, without its waits for the band on its left, is what its columns cost.
  double waited = 0.0;
  // One run of the chunk row cy, the chunk columns [c0, c1), over the band's part of it.
  auto workRun = [&](int cy, int c0, int c1, std::vector<RoundingEntry>& rounding) {
    const int yEnd = std::min(s.height, ChunkSize * cy + ChunkSize);
    const int x0 = ChunkSize * c0;
    const int x1 = std::min(s.width, ChunkSize * c1);
    const int b0 = std::max(x0, bandX0);
    const int b1 = std::min(x1, bandX1);
    const bool continues = x1 > bandX1;
    // A run from the left goes on with the sums the band before has carried over.
    if (x0 < bandX0) {
      const auto waitStart = std::chrono::steady_clock::now();
      awaitRow(band - 1, yEnd - 1);
      waited += SecondsSince(waitStart);
    }
    for (int y = ChunkSize * cy; y < yEnd; ++y) {
      CellRowSums sums = x0 < bandX0 ? rowCarry_[carryFromLeft + size_t(y)] : CellRowSums{};
      RoundingLog log{nullptr, &rounding, y, x0};
      cellRowOf(core, y, x0, x1, b0, b1, sums, log);
      if (continues) {
        rowCarry_[carryToRight + size_t(y)] = sums;
      } else {
        log.add(sums.total());
      }
    }
    // Handing on a chunk row at a time: row by row, the bands of a deep body of water spent more
    // on handing on than they saved on waiting.
    if (continues) bandBooks_[band].done.store(yEnd - 1, std::memory_order_release);
  };
  auto runStart = [&](const uint8_t* active, int c) {
    while (c > 0 && active[c - 1]) --c;
    return c;
  };
  auto runEnd = [&](const uint8_t* active, int c) {
    while (c < s.chunkActivity.chunksPerRow && active[c]) ++c;
    return c;
  };
  for (int cy = 0; cy < s.chunkActivity.chunkRows; ++cy) {
    const uint8_t* active = s.chunkActivity.marks.data() + size_t(cy) * size_t(s.chunkActivity.chunksPerRow);
    // The run that goes on into the next band first, so that the next band can start on the chunk
    // row while this one works its other runs; its rounding is logged after theirs, as the runs lie
    // from the left.
    int othersEnd = end;
    std::vector<RoundingEntry>& log = bandBooks_[band].rounding;
    std::vector<RoundingEntry>& goingOn = bandBooks_[band].goingOnRounding;
    goingOn.clear();
    if (end < s.chunkActivity.chunksPerRow && active[end - 1] && active[end]) {
      const int c0 = runStart(active, end - 1);
      workRun(cy, c0, runEnd(active, end), goingOn);
      othersEnd = std::max(c0, first);
    }
    // The other runs that reach into the band, each with its whole extent, from the left.
    for (int c = NextNonZero(active, first, othersEnd); c < othersEnd;) {
      const int c1 = runEnd(active, c);
      workRun(cy, runStart(active, c), c1, log);
      c = NextNonZero(active, std::min(c1, othersEnd), othersEnd);
    }
    log.insert(log.end(), goingOn.begin(), goingOn.end());
  }
  bands_.waited(band, waited);
}

void CellPhasePass::awaitRow(int band, int y) const {
  SpinUntil([&] { return bandBooks_[band].done.load(std::memory_order_acquire) >= y; });
}

bool CellPhasePass::noRemnantBesideColumn(const WaterCore& core, int column) {
  const auto& s = CoreStores(core);
  for (int cy = 0; cy < s.chunkActivity.chunkRows; ++cy) {
    const uint8_t* active = s.chunkActivity.marks.data() + size_t(cy) * size_t(s.chunkActivity.chunksPerRow);
    const int yEnd = std::min(s.height, ChunkSize * cy + ChunkSize);
    for (int side = column - 1; side <= column; ++side) {
      if (!active[side]) continue;
      const int x = side == column ? ChunkSize * column : ChunkSize * column - 1;
      for (int y = ChunkSize * cy; y < yEnd; ++y) {
        const float m = s.cellMass[y][x];
        if (m > 0.0f && m < kWetMass && !s.cellKindSnapshot[y][x]) return false;
      }
    }
  }
  return true;
}

void CellPhasePass::cellRowOf(WaterCore& core, int y, int x0, int x1, int b0, int b1, CellRowSums& sums,
                              RoundingLog& log) {
  const auto& s = CoreStores(core);
  if (y % ChunkSize != 0 && y + 1 < s.height && (y + 1) % ChunkSize != 0) {
    cellRow<false>(core, y, x0, x1, b0, b1, sums, log);
  } else {
    cellRow<true>(core, y, x0, x1, b0, b1, sums, log);
  }
}

template <bool Boundary>
void CellPhasePass::cellRow(WaterCore& core, int y, int x0, int x1, int b0, int b1, CellRowSums& sums,
                            RoundingLog& log) {
  auto& s = CoreStores(core);
  CellRowView row{};
  row.y = y;
  row.x0 = x0;
  row.x1 = x1;
  row.cap = s.currentTickInputs.moveCap;
  row.mass = s.cellMass[y];
  row.flux = s.horizontalFlux[y];
  row.down = s.verticalFlux[y];
  row.kind = s.cellKindSnapshot[y];
  row.next = s.cellMassNext[y];
  row.wetNext = s.wetFlagsNext[y];
  if (y + 1 < s.height) {
    row.nextBelow = s.cellMassNext[y + 1];
    row.wetNextBelow = s.wetFlagsNext[y + 1];
  }
  if (y >= 1) {
    row.massAbove = s.cellMass[y - 1];
    row.kindAbove = s.cellKindSnapshot[y - 1];
    row.confinedAbove = s.confinedFlags[y - 1];
    row.nextAbove = s.cellMassNext[y - 1];
    row.wetNextAbove = s.wetFlagsNext[y - 1];
  }
  const size_t chunkRow = size_t(y / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  const bool firstRow = y % ChunkSize == 0;
  double rounding = sums.rounding;
  Double4 laneRounding = sums.lanes;
  const bool wideLanes = WideLanes();

  for (int b = b0; b < b1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    CellBlock block{};
    block.chunk = chunkRow + size_t(b / ChunkSize);
    // Water rises only into a simulated chunk: for the first row of a chunk row, the chunk above decides.
    block.rises = y >= 1 && (!firstRow || s.chunkActivity.marks[block.chunk - size_t(s.chunkActivity.chunksPerRow)]);
    block.downLeavesChunk = Boundary && y + 1 < s.height && (y + 1) % ChunkSize == 0;
    block.upLeavesChunk = Boundary && firstRow;
    if (y >= 2) {
      const bool sameChunkRow = (y - 2) / ChunkSize == y / ChunkSize;
      const size_t twoAboveChunk =
          size_t((y - 2) / ChunkSize) * size_t(s.chunkActivity.chunksPerRow) + size_t(b / ChunkSize);
      block.kindTwoAbove =
          sameChunkRow || s.chunkActivity.marks[twoAboveChunk] ? s.cellKindSnapshot[y - 2] : s.cellKind[y - 2];
    }
    block.dirt = s.dirtStore.chunks[block.chunk];
    block.largest = s.chunkActivity.maxFlux[block.chunk];

    // A block with a remnant to merge goes cell by cell, so that every merge happens in its place.
    bool inLanes = false;
    if (bEnd - b == ChunkSize && wideLanes) {
      inLanes = CellBlockWide<Boundary>(core, row, block, b, laneRounding);
    } else if (bEnd - b == ChunkSize && !HasRemnant16<Lanes4>(row.mass + b, row.kind + b)) {
      for (int x = b; x < bEnd; x += 4) {
        if (LaneBits(Load4(row.mass + x) != 0.0f) | LoadBytes4(row.wetNext + x))
          CellLanes(core, row, block, x, laneRounding);
      }
      inLanes = true;
    }
    if (!inLanes) {
      for (int x = b; x < bEnd; ++x) {
        if ((x & 7) == 0 && x + 8 <= bEnd && AllZero(row.mass + x, 8) && AllZeroBytes(row.wetNext + x, 8)) {
          x += 7;
          continue;
        }
        CellStep(core, row, block, x, rounding, log);
      }
    }
    s.chunkActivity.maxFlux[block.chunk] = Max(s.chunkActivity.maxFlux[block.chunk], block.largest);
  }
  sums.rounding = rounding;
  sums.lanes = laneRounding;
}

void CellPhasePass::mergeDroplet(WaterCore& core, int x, int y) {
  RoundingLog log{&CoreStores(core).waterBooks.pendingRounding, nullptr, y, 0};
  mergeDroplet(core, x, y, log);
}

void CellPhasePass::mergeDroplet(WaterCore& core, int x, int y, RoundingLog& log) {
  auto& s = CoreStores(core);
  const float d = s.cellMass[y][x];
  const int neighbours[4][2] = {{x, y + 1}, {x - 1, y}, {x + 1, y}, {x, y - 1}};
  for (const auto& [nx, ny] : neighbours) {
    if (!core.cellInGrid(nx, ny) || !s.chunkActivity.marks[size_t(core.chunks().indexOfCell(nx, ny))]) continue;
    if (s.cellKindSnapshot[ny][nx] || !(s.cellMass[ny][nx] > kWetMass)) continue;
    float error;
    s.cellMassNext[y][x] = TwoSum(s.cellMassNext[y][x], -d, error);
    log.add(error);
    s.cellMassNext[ny][nx] = TwoSum(s.cellMassNext[ny][nx], d, error);
    log.add(error);
    s.chunkActivity.bookMove(x, y, nx, ny, d);
    break;
  }
  s.wetFlagsNext[y][x] = s.cellMassNext[y][x] > kWetMass ? 1 : 0;
}

}  // namespace tn
