// The water core's chunk activity: per 16 x 16-cell chunk whether it is idle, active or asleep, its wet
// edges, this tick's marks, the moves booked to it and its calm test (it sleeps after 100 calm ticks).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/core/CellGrid.h"
#include "world/core/ChunkRuns.h"
#include "world/core/TickScheduler.h"
#include "world/flow/ChunkEdges.h"

namespace tn {

struct ChunkActivity {
  static constexpr int ChunkSize = 16;

  ChunkActivity() = default;
  ChunkActivity(const ChunkActivity&) = delete;
  ChunkActivity& operator=(const ChunkActivity&) = delete;

  // Sized to a grid of width x height cells: every chunk idle and unmarked. release frees the calm masses.
  void allocate(int32_t cellWidth, int32_t cellHeight);
  void release() { calmSnapshot.release(); }
  // Every chunk idle and unmarked, no moves booked (the core's start state).
  void clear();
  // Every chunk idle, as after its water was drained; this tick's marks and maxima stay.
  void fallIdle();

  // The chunk holding cell (x, y); the cell must lie in the grid.
  int indexOfCell(int x, int y) const { return (y / ChunkSize) * chunksPerRow + x / ChunkSize; }
  // The chunk of cell (x, y) active with every edge wet, its calm count from 0; no cell outside the grid.
  void wake(int x, int y) {
    if (!(x >= 0 && y >= 0 && x < width && y < height)) return;
    const size_t c = size_t(indexOfCell(x, y));
    state[c] = ChunkActive;
    edges[c] = EdgeAll;
    calmTicks[c] = 0;
  }
  // The chunk of cell (x, y) active again when it sleeps.
  void rearm(int x, int y) {
    if (!(x >= 0 && y >= 0 && x < width && y < height)) return;
    const size_t c = size_t(indexOfCell(x, y));
    if (state[c] == ChunkSleeping) state[c] = ChunkActive;
  }
  // Every sleeping chunk woken as wake does.
  void wakeSleeping();
  // The marks of this tick: the active chunks and their neighbours (see the .cpp); the maxima cleared,
  // the active and sleeping chunks counted.
  void mark();
  // A marked chunk's activity after the tick, from its wet flags and masses (a chunk falling idle has
  // its horizontal fluxes cleared).
  void update(int chunk, const CellRows<uint8_t>& wetFlags, const CellGrid<float>& cellMass,
              CellGrid<float>& horizontalFlux);
  // Moves of the flow report here (the displacement's too): the chunk maxima, and the edge fluxes when
  // the move leaves its chunk.
  void bookMove(int fromX, int fromY, int toX, int toY, float amount) {
    const float size = std::fabs(amount);
    const int from = indexOfCell(fromX, fromY);
    const int to = indexOfCell(toX, toY);
    float& fromMax = maxFlux[size_t(from)];
    fromMax = std::max(fromMax, size);
    if (to == from) return;
    float& toMax = maxFlux[size_t(to)];
    toMax = std::max(toMax, size);
    const int fromColumn = fromX / ChunkSize, toColumn = toX / ChunkSize;
    int edge;
    if (fromColumn != toColumn) {
      edge = toColumn > fromColumn ? EdgeIndexRight : EdgeIndexLeft;
    } else {
      edge = toY / ChunkSize > fromY / ChunkSize ? EdgeIndexBottom : EdgeIndexTop;
    }
    edgeFlux[4 * size_t(from) + size_t(edge)] += amount;
    edgeFlux[4 * size_t(to) + size_t(OppositeEdge(edge))] -= amount;
  }
  // The marked chunks as the scheduler sees them; the core has it cut them anew
  // (TickScheduler::planMarkedPieces) after every change of the marks.
  ChunkMarking marking() const { return {marks.data(), chunksPerRow, chunkRows, width, height}; }

  int32_t width = 0;  // cells
  int32_t height = 0;
  int32_t chunksPerRow = 0;
  int32_t chunkRows = 0;
  std::vector<uint8_t> state;  // 0 idle, 1 active, 2 sleeping
  std::vector<uint8_t> edges;
  std::vector<uint8_t> marks;  // marked for this tick
  std::vector<float> maxFlux;
  std::vector<int16_t> calmTicks;
  std::vector<float> edgeFlux;  // four per chunk: top, bottom, left, right
  uint32_t activeCount = 0;
  uint32_t markedCount = 0;
  uint32_t sleepingCount = 0;
  CellGrid<float> calmSnapshot;  // the masses of a calm chunk when its calm began

 private:
  bool changedSinceCalm(size_t chunk, const CellGrid<float>& cellMass, int x0, int x1, int y0, int y1) const;
};

}  // namespace tn
