// Chunk activity: wake-ups, the marked set of a tick, the cell-kind snapshot, sleep after 100 calm ticks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/map/Map.h"
#include "world/core/WaterCore.h"
#include "world/flow/ChunkEdges.h"
#include "world/core/ChunkRuns.h"
#include "world/flow/FlowLanes.h"

using namespace tn;

void WaterCore::wakeChunk(int x, int y) {
  if (!cellInGrid(x, y)) return;
  const size_t c = size_t(chunkIndexOfCell(x, y));
  chunkState[c] = ChunkActive;
  chunkEdges[c] = EdgeAll;
  chunkCalmTicks[c] = 0;
}

void WaterCore::rearmChunk(int x, int y) {
  if (!cellInGrid(x, y)) return;
  const size_t c = size_t(chunkIndexOfCell(x, y));
  if (chunkState[c] == ChunkSleeping) chunkState[c] = ChunkActive;
}

uint8_t WaterCore::isSolidForFlow(int x, int y) const {
  const bool marked = chunkActive[size_t(chunkIndexOfCell(x, y))] != 0;
  return marked ? cellKindSnapshot[y][x] : cellKind[y][x];
}

bool WaterCore::wakeEditedChunks() {
  bool allChanged = false;
  changedTiles.clear();
  if (world) world->takeChangedTiles(changedTiles, allChanged);
  if (allChanged) {
    for (size_t c = 0; c < chunkState.size(); ++c) {
      if (chunkState[c] != ChunkSleeping) continue;
      chunkState[c] = ChunkActive;
      chunkEdges[c] = EdgeAll;
      chunkCalmTicks[c] = 0;
    }
  }
  for (const auto& [tx, ty] : changedTiles) {
    const int x = 8 * tx;
    const int y = 8 * ty;
    if (cellInGrid(x, y)) wakeChunk(x, y);
  }
  return allChanged;
}

void WaterCore::rebuildChunkActivity() {
  std::fill(chunkActive.begin(), chunkActive.end(), 0);
  std::fill(chunkMaxFlux.begin(), chunkMaxFlux.end(), 0.0f);
  uint32_t active = 0;
  uint32_t sleeping = 0;
  const int chunkCount = chunksPerRow * chunkRows;
  ForEachNonZero(chunkState.data(), chunkCount, [&](int index) {
    const size_t c = size_t(index);
    const uint8_t state = chunkState[c];
    if (state == ChunkSleeping) {
      ++sleeping;
      return;
    }
    if (state != ChunkActive) return;
    ++active;
    chunkActive[c] = 1;
    const int cx = index % chunksPerRow;
    const int cy = index / chunksPerRow;
    const uint8_t edges = chunkEdges[c];
    // A neighbour is marked when this chunk's water touches the common edge, or when the
    // neighbour sleeps with water on that edge (so water can leave it in both directions).
    auto markIf = [&](size_t n, uint8_t ownEdge, uint8_t theirEdge) {
      if ((edges & ownEdge) || (chunkState[n] == ChunkSleeping && (chunkEdges[n] & theirEdge))) chunkActive[n] = 1;
    };
    if (cx > 0) markIf(c - 1, EdgeLeft, EdgeRight);
    if (cx + 1 < chunksPerRow) markIf(c + 1, EdgeRight, EdgeLeft);
    if (cy > 0) markIf(c - size_t(chunksPerRow), EdgeTop, EdgeBottom);
    if (cy + 1 < chunkRows) markIf(c + size_t(chunksPerRow), EdgeBottom, EdgeTop);
  });
  activeChunkCount = active;
  sleepingChunkCount = sleeping;
  scheduler.planMarkedPieces(chunkMarking());

  scheduler.forEachMarkedRowOnThreads([this](int y, int x0, int x1) {
    std::memcpy(cellKindSnapshot[y] + x0, cellKind[y] + x0, size_t(x1 - x0));
  });
}

bool WaterCore::chunkChangedSinceCalm(size_t c, int x0, int x1, int y0, int y1) const {
  const float* edge = chunkEdgeFlux.data() + 4 * c;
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

void WaterCore::updateChunkActivity() {
  // A chunk's update reads and writes only its own cells and records, so pieces go in parallel.
  scheduler.forMarkedPieces([this](int p) {
    scheduler.forEachChunkOf(scheduler.markedPieces()[size_t(p)], [this](int chunk) { updateChunk(chunk); });
  });
}

void WaterCore::updateChunk(int chunk) {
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
    if (chunkState[c] != ChunkIdle) {
      for (int y = y0; y < y1; ++y) std::memset(horizontalFlux[y] + x0, 0, size_t(n) * sizeof(float));
    }
    chunkState[c] = ChunkIdle;
    chunkEdges[c] = 0;
    chunkCalmTicks[c] = 0;
    return;
  }
  const bool top = !AllZeroBytes(wetFlags[y0] + x0, n);
  const bool bottom = !AllZeroBytes(wetFlags[y1 - 1] + x0, n);
  chunkEdges[c] = uint8_t((top ? EdgeTop : 0) | (bottom ? EdgeBottom : 0) | (left ? EdgeLeft : 0) |
                          (right ? EdgeRight : 0));
  if (chunkMaxFlux[c] >= 0.0001f) {
    chunkState[c] = ChunkActive;
    chunkCalmTicks[c] = 0;
    return;
  }
  if (chunkState[c] == ChunkIdle) chunkState[c] = ChunkActive;
  if (chunkCalmTicks[c] == 0) {
    for (int y = y0; y < y1; ++y) std::memcpy(calmSnapshot[y] + x0, cellMass[y] + x0, size_t(n) * sizeof(float));
    std::fill_n(chunkEdgeFlux.begin() + 4 * std::ptrdiff_t(c), 4, 0.0f);
  }
  if (++chunkCalmTicks[c] < 100) return;
  chunkState[c] = chunkChangedSinceCalm(c, x0, x1, y0, y1) ? ChunkActive : ChunkSleeping;
  chunkCalmTicks[c] = 0;
}

void WaterCore::bookMove(int fromX, int fromY, int toX, int toY, float amount) {
  const float size = std::fabs(amount);
  const int from = chunkIndexOfCell(fromX, fromY);
  const int to = chunkIndexOfCell(toX, toY);
  float& fromMax = chunkMaxFlux[size_t(from)];
  fromMax = std::max(fromMax, size);
  if (to == from) return;
  float& toMax = chunkMaxFlux[size_t(to)];
  toMax = std::max(toMax, size);
  const int fromColumn = fromX / ChunkSize, toColumn = toX / ChunkSize;
  int edge;
  if (fromColumn != toColumn) {
    edge = toColumn > fromColumn ? EdgeIndexRight : EdgeIndexLeft;
  } else {
    edge = toY / ChunkSize > fromY / ChunkSize ? EdgeIndexBottom : EdgeIndexTop;
  }
  chunkEdgeFlux[4 * size_t(from) + size_t(edge)] += amount;
  chunkEdgeFlux[4 * size_t(to) + size_t(OppositeEdge(edge))] -= amount;
}
