// The chunk activity's sizing, marks of a tick and the calm test after it.
#include "world/core/ChunkActivity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/flow/FlowLanes.h"

namespace tn {

// Keeps a state per chunk (idle, active or sleeping) and derives from it which chunks are marked
// for a tick. mark zeroes maxFlux and sets the marks from the states and wet edges left by earlier
// updates; update then judges a chunk by its wet flags and the maxFlux recorded since, so it
// belongs after both. A wet chunk falls asleep once 100 calm updates in a row leave it close to
// calmSnapshot.
void ChunkActivity::allocate(int32_t cellWidth, int32_t cellHeight) {
  width = cellWidth;
  height = cellHeight;
  calmSnapshot.allocate(width, height);
  chunksPerRow = (width + ChunkSize - 1) / ChunkSize;
  chunkRows = (height + ChunkSize - 1) / ChunkSize;
  const size_t chunkCount = size_t(chunksPerRow) * size_t(chunkRows);
  state.assign(chunkCount, 0);
  edges.assign(chunkCount, 0);
  marks.assign(chunkCount, 0);
  maxFlux.assign(chunkCount, 0.0f);
  calmTicks.assign(chunkCount, 0);
  edgeFlux.assign(chunkCount * 4, 0.0f);
}

void ChunkActivity::clear() {
  std::fill(state.begin(), state.end(), 0);
  std::fill(edges.begin(), edges.end(), 0);
  std::fill(marks.begin(), marks.end(), 0);
  std::fill(maxFlux.begin(), maxFlux.end(), 0.0f);
  std::fill(calmTicks.begin(), calmTicks.end(), 0);
  std::fill(edgeFlux.begin(), edgeFlux.end(), 0.0f);
}

// Unlike clear, leaves marks and maxFlux as they are until the next mark resets them.
void ChunkActivity::fallIdle() {
  std::fill(state.begin(), state.end(), 0);
  std::fill(edges.begin(), edges.end(), 0);
  std::fill(calmTicks.begin(), calmTicks.end(), 0);
  std::fill(edgeFlux.begin(), edgeFlux.end(), 0.0f);
}

void ChunkActivity::wakeSleeping() {
  for (size_t c = 0; c < state.size(); ++c) {
    if (state[c] != ChunkSleeping) continue;
    state[c] = ChunkActive;
    // With all edges set, the next mark also takes in every neighbour, until update works out the
    // real wet edges.
    edges[c] = EdgeAll;
    calmTicks[c] = 0;
  }
}

void ChunkActivity::mark() {
  std::fill(marks.begin(), marks.end(), 0);
  std::fill(maxFlux.begin(), maxFlux.end(), 0.0f);
  uint32_t active = 0;
  uint32_t sleeping = 0;
  const int chunkCount = chunksPerRow * chunkRows;
  ForEachNonZero(state.data(), chunkCount, [&](int index) {
    const size_t c = size_t(index);
    const uint8_t chunkState = state[c];
    // A sleeping chunk does not mark itself; only an active neighbour can mark it.
    if (chunkState == ChunkSleeping) {
      ++sleeping;
      return;
    }
    if (chunkState != ChunkActive) return;
    ++active;
    marks[c] = 1;
    const int cx = index % chunksPerRow;
    const int cy = index / chunksPerRow;
    const uint8_t own = edges[c];
    // A neighbour is marked when this chunk's water touches the common edge, or when the
    // neighbour sleeps with water on that edge (so water can leave it in both directions).
    auto markIf = [&](size_t n, uint8_t ownEdge, uint8_t theirEdge) {
      if ((own & ownEdge) || (state[n] == ChunkSleeping && (edges[n] & theirEdge))) marks[n] = 1;
    };
    if (cx > 0) markIf(c - 1, EdgeLeft, EdgeRight);
    if (cx + 1 < chunksPerRow) markIf(c + 1, EdgeRight, EdgeLeft);
    if (cy > 0) markIf(c - size_t(chunksPerRow), EdgeTop, EdgeBottom);
    if (cy + 1 < chunkRows) markIf(c + size_t(chunksPerRow), EdgeBottom, EdgeTop);
  });
  activeCount = active;
  sleepingCount = sleeping;
}

// Catches slow drift that stays below the flux limit of a single tick. The tolerance grows with
// the water: at mass 1.0 a cell may differ by 0.00102, at 0.1 by 0.00012.
bool ChunkActivity::changedSinceCalm(size_t c, const CellGrid<float>& cellMass, int x0, int x1, int y0,
                                     int y1) const {
  const float* edge = edgeFlux.data() + 4 * c;
  for (int e = 0; e < 4; ++e) {
    if (std::fabs(edge[e]) > 0.00005f) return true;
  }
  for (int y = y0; y < y1; ++y) {
    const float* now = cellMass[y];
    const float* then = calmSnapshot[y];
    for (int x = x0; x < x1; ++x) {
      if (now[x] < kWetMass && then[x] < kWetMass) continue;
      if (std::fabs(now[x] - then[x]) > 0.001f * now[x] + 0.00002f) return true;
    }
  }
  return false;
}

void ChunkActivity::update(int chunk, const CellRows<uint8_t>& wetFlags, const CellGrid<float>& cellMass,
                           CellGrid<float>& horizontalFlux) {
  const size_t c = size_t(chunk);
  const auto [cx, cy, x0, x1, y0, y1] = CellsOfChunk(chunk, chunksPerRow, width, height);
  const int n = x1 - x0;
  bool any = false, left = false, right = false;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* wet = wetFlags[y] + x0;
    if (!AllZeroBytes(wet, n)) any = true;
    left = left || wet[0] != 0;
    right = right || wet[n - 1] != 0;
  }
  if (!any) {
    // The flux is wiped only on the change to idle; a chunk already idle skips the work.
    if (state[c] != ChunkIdle) {
      for (int y = y0; y < y1; ++y) std::memset(horizontalFlux[y] + x0, 0, size_t(n) * sizeof(float));
    }
    state[c] = ChunkIdle;
    edges[c] = 0;
    calmTicks[c] = 0;
    return;
  }
  const bool top = !AllZeroBytes(wetFlags[y0] + x0, n);
  const bool bottom = !AllZeroBytes(wetFlags[y1 - 1] + x0, n);
  edges[c] = uint8_t((top ? EdgeTop : 0) | (bottom ? EdgeBottom : 0) | (left ? EdgeLeft : 0) |
                     (right ? EdgeRight : 0));
  // One update at or above this flux restarts the count, so the calm updates must be consecutive.
  if (maxFlux[c] >= 0.0001f) {
    state[c] = ChunkActive;
    calmTicks[c] = 0;
    return;
  }
  // A sleeping chunk keeps its state here and goes on counting, so it is tested again too.
  if (state[c] == ChunkIdle) state[c] = ChunkActive;
  // The snapshot and the zeroed edge flux share one starting point, which changedSinceCalm relies
  // on.
  if (calmTicks[c] == 0) {
    for (int y = y0; y < y1; ++y) std::memcpy(calmSnapshot[y] + x0, cellMass[y] + x0, size_t(n) * sizeof(float));
    std::fill_n(edgeFlux.begin() + 4 * std::ptrdiff_t(c), 4, 0.0f);
  }
  if (++calmTicks[c] < 100) return;
  // The snapshot was taken at count 0, so this compares across 99 further updates; resetting the
  // count makes the next calm update take a fresh one.
  state[c] = changedSinceCalm(c, cellMass, x0, x1, y0, y1) ? ChunkActive : ChunkSleeping;
  calmTicks[c] = 0;
}

}  // namespace tn
