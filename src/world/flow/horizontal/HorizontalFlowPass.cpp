// The horizontal phase: face fluxes with momentum and limiter, applied to the next masses, and the
// probe of the edges towards chunks that are not marked.
#include "world/flow/horizontal/HorizontalFlowPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "world/core/WaterCoreStores.h"
#include "world/flow/ChunkEdges.h"
#include "world/core/ChunkRuns.h"
#include "world/flow/FlowLanes.h"
#include "world/flow/FlowTuning.h"
#include "world/flow/HorizontalFlowKernels.h"

using namespace tn;

namespace {

// The largest |flux| of n faces, as a running Max from 0 over them in order would give it: lane-wise
// maxima first, one reduction at the end. Where every face is zero, that running Max ends on the
// last face's zero (its sign included), so that one is returned.
float LargestFace(const float* flux, int n) {
  if (n <= 0) return 0.0f;
  Lane4 lanes = Splat4(0.0f);
  int f = 0;
  for (; f + 4 <= n; f += 4) lanes = Max(lanes, Abs(Load4(flux + f)));
  float largest = HorizontalMax(lanes);
  for (; f < n; ++f) largest = Max(largest, Abs(flux[f]));
  return largest > 0.0f ? largest : Abs(flux[n - 1]);
}

// The faces' water added to four cells' next masses in double and stored as float, the part lost to
// the float booked; nothing changes where none of the cells' faces moves water.
inline void ApplyFacesToFour(const float* flux, float* next, uint8_t* wetNext, double& rounding) {
  const Lane4 left = Load4(flux - 1);
  const Lane4 right = Load4(flux);
  const Mask4 moved = (left != 0.0f) | (right != 0.0f);
  if (!AnyLane(moved)) return;
  const Double4 n = (__builtin_convertvector(Load4(next), Double4) + __builtin_convertvector(left, Double4)) -
                    __builtin_convertvector(right, Double4);
  const Lane4 stored = __builtin_convertvector(n, Lane4);
  Store4(next, stored);
  const Double4 lost = n - __builtin_convertvector(stored, Double4);
  rounding += (lost[0] + lost[1]) + (lost[2] + lost[3]);
  RaiseFlags4(wetNext, (stored > kWetMass) & moved);
}

// ApplyFacesToFour from cell x on while four cells are left, with AVX's four-double instructions
// (GCC splits the Double4 sums above into halves, also when compiled for AVX2). Returns where it stopped.
__attribute__((target("avx2"))) int ApplyFacesWide(const float* flux, float* next, uint8_t* wetNext, int x, int x1,
                                                   double& rounding) {
  for (; x + 4 <= x1; x += 4) {
    const __m128 left = _mm_loadu_ps(flux + x - 1);
    const __m128 right = _mm_loadu_ps(flux + x);
    const __m128 zero = _mm_setzero_ps();
    const __m128 moved = _mm_or_ps(_mm_cmpneq_ps(left, zero), _mm_cmpneq_ps(right, zero));
    if (_mm_movemask_ps(moved) == 0) continue;
    const __m256d sum = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(next + x)), _mm256_cvtps_pd(left));
    const __m256d n = _mm256_sub_pd(sum, _mm256_cvtps_pd(right));
    const __m128 stored = _mm256_cvtpd_ps(n);
    _mm_storeu_ps(next + x, stored);
    const __m256d lost = _mm256_sub_pd(n, _mm256_cvtps_pd(stored));
    // (lost 0 + lost 1) + (lost 2 + lost 3), as the four-lane form adds them.
    const __m128d pairs = _mm_hadd_pd(_mm256_castpd256_pd128(lost), _mm256_extractf128_pd(lost, 1));
    rounding += _mm_cvtsd_f64(pairs) + _mm_cvtsd_f64(_mm_unpackhi_pd(pairs, pairs));
    RaiseFlags4(wetNext + x, Mask4(_mm_and_ps(_mm_cmpgt_ps(stored, _mm_set1_ps(kWetMass)), moved)));
  }
  return x;
}

}  // namespace

namespace tn {

void HorizontalFlowPass::run(WaterCore& core, TickScheduler& scheduler) {
  static_assert(ChunkSize == WaterCore::ChunkSize);
  auto& s = CoreStores(core);
  // Every row of every run gets a rounding slot, in the order the rows are listed; the pieces list
  // the runs in that order.
  const std::vector<MarkedPiece>& pieceList = scheduler.markedPieces();
  const size_t pieces = pieceList.size();
  roundingStart_.resize(pieces + 1);
  int slots = 0;
  for (size_t p = 0; p < pieces; ++p) {
    roundingStart_[p] = slots;
    const MarkedPiece& piece = pieceList[p];
    const int rows = std::min(s.height, ChunkSize * piece.chunkRow + ChunkSize) - ChunkSize * piece.chunkRow;
    ForEachRunInColumns(s.chunkActivity.marks.data() + size_t(piece.chunkRow) * size_t(s.chunkActivity.chunksPerRow),
                        piece.firstColumn, piece.endColumn, s.width, [&](int, int) { slots += rows; });
  }
  roundingStart_[pieces] = slots;
  rounding_.assign(size_t(slots), 0.0);

  scheduler.forMarkedPieces([this, &core, &scheduler](int p) {
    fluxPiece(core, scheduler.markedPieces()[size_t(p)], rounding_.data() + roundingStart_[size_t(p)]);
  });
  for (const double rounding : rounding_) s.waterBooks.pendingRounding += rounding;
}

void HorizontalFlowPass::fluxPiece(WaterCore& core, const MarkedPiece& piece, double* roundingSlots) {
  const auto& s = CoreStores(core);
  const int cy = piece.chunkRow;
  const uint8_t* active = s.chunkActivity.marks.data() + size_t(cy) * size_t(s.chunkActivity.chunksPerRow);
  ForEachRunInColumns(active, piece.firstColumn, piece.endColumn, s.width, [&](int x0, int x1) {
    const int yEnd = std::min(s.height, ChunkSize * cy + ChunkSize);
    for (int y = ChunkSize * cy; y < yEnd; ++y) fluxRow(core, y, x0, x1, *roundingSlots++);
  });
}

void HorizontalFlowPass::fluxRow(WaterCore& core, int y, int x0, int x1, double& rounding) {
  auto& s = CoreStores(core);
  float* flux = s.horizontalFlux[y];

  // The run's outer faces are closed.
  if (x0 > 0) flux[x0 - 1] = 0.0f;
  flux[x1 - 1] = 0.0f;

  // Candidates of a block read last tick's fluxes of the faces beside it, so they are taken one
  // block ahead of the limiter, which overwrites them.
  float candidate[2][ChunkSize];
  int current = 0;
  fluxCandidates(core, y, x0, x1, candidate[0]);
  for (int b = x0; b < x1; b += ChunkSize) {
    if (b + ChunkSize < x1) fluxCandidates(core, y, b + ChunkSize, x1, candidate[1 - current]);
    limitFluxes(core, y, b, x1, candidate[current]);
    current = 1 - current;
  }
  flux[x1 - 1] = 0.0f;

  applyFluxes(core, y, x0, x1, rounding);
  bookFluxes(core, y, x0, x1);
  addDirtFlowSums(core, y, x0, x1);
}

void HorizontalFlowPass::fluxCandidates(const WaterCore& core, int y, int b, int x1, float out[]) {
  const auto& s = CoreStores(core);
  const float* flux = s.horizontalFlux[y];
  const float* m = s.cellMass[y];
  const float* head = s.cellHead[y];
  const float* conductance = s.cellConductance[y];
  const FlowTuning& tuning = g_flowTuning;
  // Faces b .. lastFace of the run; the block form may compute the closed face x1 - 1 too (never
  // used) as long as the cell beyond it exists.
  const int lastFace = x1 - 2;
  const bool blockFits = b + ChunkSize <= x1 - 1 || (b + ChunkSize == x1 && x1 < s.width);
  if (blockFits && b > 0 && WideLanes()) {
    FluxCandidateBlock8(m + b, head + b, conductance + b, flux + b, tuning, out);
  } else if (blockFits && b > 0) {
    FluxCandidateBlock(m + b, head + b, conductance + b, flux + b, tuning, out);
  } else {
    // The first block of the grid has no face left of it to read; a short last block has no cell beyond.
    const int end = blockFits ? b + ChunkSize : lastFace + 1;
    for (int x = b; x < end && x <= lastFace; ++x) {
      const float left = x > 0 ? flux[x - 1] : 0.0f;
      out[x - b] = FluxCandidateFace(m[x], m[x + 1], head[x], head[x + 1], conductance[x], conductance[x + 1], left,
                                     flux[x], flux[x + 1], tuning);
    }
  }
  // A face between two confined cells keeps only the confined momentum.
  const uint8_t* confined = s.confinedFlags[y];
  const int blockEnd = std::min(b + ChunkSize, lastFace + 1);
  if (b < blockEnd && !AllZeroBytes(confined + b, std::min(blockEnd + 1, x1) - b)) {
    const float drop = tuning.momentum - tuning.confinedMomentum;
    for (int f = b; f < blockEnd; ++f) {
      if (confined[f] && confined[f + 1]) out[f - b] = out[f - b] - drop * flux[f];
    }
  }
}

void HorizontalFlowPass::limitFluxes(WaterCore& core, int y, int b, int x1, const float candidate[]) {
  auto& s = CoreStores(core);
  float* flux = s.horizontalFlux[y];
  const float* m = s.cellMass[y];
  const float* down = s.verticalFlux[y];
  const uint8_t* kind = s.cellKindSnapshot[y];
  const int bEnd = std::min(b + ChunkSize, x1);
  if (bEnd < x1) {
    if (AllZero(m + b, ChunkSize + 1)) {
      std::memset(flux + b, 0, ChunkSize * sizeof(float));
    } else if (WideLanes()) {
      LimitFluxBlock8(m + b, down + b, kind + b, candidate, flux + b);
    } else {
      LimitFluxBlock(m + b, down + b, kind + b, candidate, flux + b);
    }
  } else if (bEnd - b == ChunkSize && WideLanes()) {
    LimitFluxBlockTail8(m + b, down + b, kind + b, candidate, flux + b);
  } else if (bEnd - b == ChunkSize) {
    LimitFluxBlockTail(m + b, down + b, kind + b, candidate, flux + b);
  } else {
    for (int f = b; f < bEnd - 1; ++f)
      flux[f] = LimitFluxFace(m[f], m[f + 1], down[f], down[f + 1], kind[f] != 0, kind[f + 1] != 0, candidate[f - b]);
  }
}

void HorizontalFlowPass::applyFluxes(WaterCore& core, int y, int x0, int x1, double& rounding) {
  auto& s = CoreStores(core);
  const float* flux = s.horizontalFlux[y];
  float* next = s.cellMassNext[y];
  uint8_t* wetNext = s.wetFlagsNext[y];
  rounding = 0.0;
  int x = x0;
  if (x == 0) {
    // The face left of cell 0 does not exist.
    if (flux[0] != 0.0f) {
      const double n = double(next[0]) - double(flux[0]);
      next[0] = float(n);
      if (next[0] > kWetMass) wetNext[0] = 1;
      rounding += n - double(next[0]);
    }
    x = 1;
  }
  // A cell whose two faces carry nothing keeps its mass exactly, so whole lanes go through the
  // same arithmetic as long as any of their faces moved water.
  if (WideLanes()) {
    x = ApplyFacesWide(flux, next, wetNext, x, x1, rounding);
  } else {
    for (; x + 4 <= x1; x += 4) ApplyFacesToFour(flux + x, next + x, wetNext + x, rounding);
  }
  for (; x < x1; ++x) {
    if (flux[x - 1] == 0.0f && flux[x] == 0.0f) continue;
    const double n = (double(next[x]) + double(flux[x - 1])) - double(flux[x]);
    next[x] = float(n);
    if (next[x] > kWetMass) wetNext[x] = 1;
    rounding += n - double(next[x]);
  }
}

void HorizontalFlowPass::bookFluxes(WaterCore& core, int y, int x0, int x1) {
  auto& s = CoreStores(core);
  const float* flux = s.horizontalFlux[y];
  const size_t chunkRow = size_t(y / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  for (int b = x0; b < x1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    const size_t c = chunkRow + size_t(b / ChunkSize);
    s.chunkActivity.maxFlux[c] = Max(s.chunkActivity.maxFlux[c], LargestFace(flux + b, bEnd - 1 - b));
    if (bEnd >= x1) continue;
    // The face between this chunk and the next one of the run.
    const float across = flux[bEnd - 1];
    if (across == 0.0f) continue;
    const float size = Abs(across);
    s.chunkActivity.maxFlux[c] = Max(s.chunkActivity.maxFlux[c], size);
    s.chunkActivity.maxFlux[c + 1] = Max(s.chunkActivity.maxFlux[c + 1], size);
    s.chunkActivity.edgeFlux[4 * c + EdgeIndexRight] += across;
    s.chunkActivity.edgeFlux[4 * (c + 1) + EdgeIndexLeft] -= across;
  }
}

void HorizontalFlowPass::addDirtFlowSums(WaterCore& core, int y, int x0, int x1) {
  auto& s = CoreStores(core);
  const float* flux = s.horizontalFlux[y];
  const float* down = s.verticalFlux[y];
  const size_t chunkRow = size_t(y / ChunkSize) * size_t(s.chunkActivity.chunksPerRow);
  const int r = y % ChunkSize;
  for (int b = x0; b < x1; b += ChunkSize) {
    DirtChunk* dirt = s.dirtStore.chunks[chunkRow + size_t(b / ChunkSize)];
    if (!dirt) continue;
    const int k = std::min(b + ChunkSize, x1) - b;
    dirt->flowSeen = 1;
    dirt->flowRight[r][0] += b > 0 ? flux[b - 1] : 0.0f;
    if (k == ChunkSize) {
      // Four sums at a time (the compiler does not, not knowing that the sums and the fluxes never overlap).
      for (int i = 0; i < ChunkSize; i += 4) {
        Store4(&dirt->flowRight[r][i + 1], Load4(&dirt->flowRight[r][i + 1]) + Load4(flux + b + i));
        Store4(&dirt->flowDown[r][i], Load4(&dirt->flowDown[r][i]) + Load4(down + b + i));
      }
      continue;
    }
    for (int i = 0; i < k; ++i) {
      dirt->flowRight[r][i + 1] += flux[b + i];
      dirt->flowDown[r][i] += down[b + i];
    }
  }
}

void HorizontalFlowPass::probeInactiveEdges(WaterCore& core, TickScheduler& scheduler) {
  // A probe books only on its own marked chunk: a piece of the marked chunks a task.
  scheduler.forMarkedPieces(
      [&core, &scheduler](int p) { probeInactiveEdgesOf(core, scheduler, scheduler.markedPieces()[size_t(p)]); });
}

void HorizontalFlowPass::probeInactiveEdgesOf(WaterCore& core, TickScheduler& scheduler, const MarkedPiece& piece) {
  const auto& s = CoreStores(core);
  scheduler.forEachChunkOf(piece, [&core, &s](int chunk) {
    const size_t c = size_t(chunk);
    const auto [cx, cy, x0, x1, y0, y1] = CellsOfChunk(chunk, s.chunkActivity.chunksPerRow, s.width, s.height);
    if (cx > 0 && !s.chunkActivity.marks[c - 1]) {
      for (int y = y0; y < y1; ++y) probeHorizontalEdge(core, EdgeIndexLeft, y, x0, x0 - 1);
    }
    if (cx + 1 < s.chunkActivity.chunksPerRow && !s.chunkActivity.marks[c + 1]) {
      for (int y = y0; y < y1; ++y) probeHorizontalEdge(core, EdgeIndexRight, y, x1 - 1, x1);
    }
    if (cy > 0 && !s.chunkActivity.marks[c - size_t(s.chunkActivity.chunksPerRow)]) {
      for (int x = x0; x < x1; ++x) probeVerticalEdge(core, EdgeIndexTop, x, y0 - 1, y0);
    }
    if (cy + 1 < s.chunkActivity.chunkRows && !s.chunkActivity.marks[c + size_t(s.chunkActivity.chunksPerRow)]) {
      for (int x = x0; x < x1; ++x) probeVerticalEdge(core, EdgeIndexBottom, x, y1 - 1, y1);
    }
  });
}

void HorizontalFlowPass::recordProbe(WaterCore& core, int edge, int x, int y, float outflow) {
  auto& s = CoreStores(core);
  // The flow that would cross: it keeps the marked chunk awake, the other chunk is not touched.
  const size_t c = size_t(core.chunks().indexOfCell(x, y));
  s.chunkActivity.maxFlux[c] = Max(s.chunkActivity.maxFlux[c], Abs(outflow));
  s.chunkActivity.edgeFlux[4 * c + size_t(edge)] += outflow;
}

void HorizontalFlowPass::probeHorizontalEdge(WaterCore& core, int edge, int y, int x, int xn) {
  const auto& s = CoreStores(core);
  const float m = s.cellMass[y][x];
  const float mn = s.cellMass[y][xn];
  if (m < kWetMass && mn < kWetMass) return;
  if (s.cellKindSnapshot[y][x] || s.cellKind[y][xn]) return;
  const float stabilisation = g_flowTuning.headStabilisation;
  auto conductanceOf = [&](int k, float mk) {
    return mk >= kWetMass ? Min(0.2f, stabilisation / ((s.cellsAbove[y][k] + s.cellsBelow[y][k]) + 1.0f)) : 0.2f;
  };
  auto headOf = [&](int k, float mk) { return mk >= kWetMass ? s.weightAbove[y][k] + s.compressionBelow[y][k] : 0.0f; };
  const float d = headOf(x, m) - headOf(xn, mn);
  const float band = g_flowTuning.deadBand;
  const float pressure = d - (d < -band ? -band : (d > band ? band : d));
  const float f = 0.2f * (m - mn) + pressure * Min(conductanceOf(x, m), conductanceOf(xn, mn));
  // f runs from x to xn; on the left side that is towards the left, still out of the chunk.
  recordProbe(core, edge, x, y, f);
}

void HorizontalFlowPass::probeVerticalEdge(WaterCore& core, int edge, int x, int upper, int lower) {
  const auto& s = CoreStores(core);
  const bool markedBelow = edge == EdgeIndexTop;
  const float mu = s.cellMass[upper][x];
  const float ml = s.cellMass[lower][x];
  const uint8_t upperKind = markedBelow ? s.cellKind[upper][x] : s.cellKindSnapshot[upper][x];
  const uint8_t lowerKind = markedBelow ? s.cellKindSnapshot[lower][x] : s.cellKind[lower][x];
  if (mu < kWetMass || upperKind || lowerKind) return;
  const float f = Min(Min(mu, s.currentTickInputs.moveCap), DampedRoom(StableLowerShare(mu + ml) - ml));
  if (!(f > 0.0f)) return;
  if (markedBelow) {
    recordProbe(core, edge, x, lower, -f);
  } else {
    recordProbe(core, edge, x, upper, f);
  }
}

}  // namespace tn
