// The cells phase: downward moves, rise of compressed water, and the merge of tiny remnants.
#include <algorithm>

#include "WaterCA.h"
#include "world/ChunkEdges.h"
#include "world/FlowLanes.h"
#include "world/FlowTuning.h"
#include "world/HeadKernels.h"
#include "world/HorizontalFlowKernels.h"

using namespace tn;

// The interior variant takes rows whose neighbours above and below lie in the same chunk, so no
// vertical move there needs bookMove. With chunks of 16 rows these are rows 1 to 14 of each; the
// grid's last row always goes to the boundary variant.
void WaterCA::cellPhase(int y, int x0, int x1) {
  if (y % ChunkSize != 0 && y + 1 < height && (y + 1) % ChunkSize != 0) {
    cellRowInterior(y, x0, x1);
  } else {
    cellRowBoundary(y, x0, x1);
  }
}

void WaterCA::cellRowInterior(int y, int x0, int x1) { cellRow<false>(y, x0, x1); }

void WaterCA::cellRowBoundary(int y, int x0, int x1) { cellRow<true>(y, x0, x1); }

// Decides from the old masses and the snapshots, and applies each move as a pair of changes to
// cellMassNext, so a move made here does not alter what later cells read. x0 must lie on a chunk
// border, because each stretch of ChunkSize cells is charged to one chunk.
template <bool Boundary>
void WaterCA::cellRow(int y, int x0, int x1) {
  const float cap = MoveCap();
  const float* m = cellMass[y];
  const float* flux = horizontalFlux[y];
  const float* down = verticalFlux[y];
  const uint8_t* kind = cellKindSnapshot[y];
  float* next = cellMassNext[y];
  uint8_t* wetNext = wetFlagsNext[y];
  const bool hasBelow = y + 1 < height;
  float* nextBelow = hasBelow ? cellMassNext[y + 1] : nullptr;
  uint8_t* wetNextBelow = hasBelow ? wetFlagsNext[y + 1] : nullptr;
  // Water rises only into a simulated chunk: for the first row of a chunk row, the chunk above decides.
  const size_t chunkRow = size_t(y / ChunkSize) * size_t(chunksPerRow);
  const bool firstRow = y % ChunkSize == 0;
  const bool canRise = y >= 1;
  const float* massAbove = canRise ? cellMass[y - 1] : nullptr;
  const uint8_t* kindAbove = canRise ? cellKindSnapshot[y - 1] : nullptr;
  const uint8_t* confinedAbove = canRise ? confinedFlags[y - 1] : nullptr;
  float* nextAbove = canRise ? cellMassNext[y - 1] : nullptr;
  uint8_t* wetNextAbove = canRise ? wetFlagsNext[y - 1] : nullptr;
  // Collects the error TwoSum reports for each float addition; it ends up in pendingRounding, so
  // the lost fractions stay accounted for.
  double rounding = 0.0;

  for (int b = x0; b < x1; b += ChunkSize) {
    const int bEnd = std::min(b + ChunkSize, x1);
    const size_t c = chunkRow + size_t(b / ChunkSize);
    const bool riseHere = canRise && (!firstRow || chunkActive[c - size_t(chunksPerRow)]);
    DirtChunk* dirt = riseHere ? dirtChunks[c] : nullptr;
    // A local copy of the chunk's maximum. It is stored before each call that may book a move and
    // reloaded after it, or the final store would overwrite what the call recorded.
    float largest = chunkMaxFlux[c];
    for (int x = b; x < bEnd; ++x) {
      // Skips eight empty cells at once: 7 here and 1 by the loop. The bound keeps the test inside
      // this stretch.
      if ((x & 7) == 0 && x + 8 <= bEnd && AllZero(m + x, 8)) {
        x += 7;
        continue;
      }
      const float mass = m[x];
      if (kind[x] || !(mass > 0.0f)) continue;
      if (mass < kWetMass) {
        chunkMaxFlux[c] = largest;
        mergeDroplet(x, y);
        largest = chunkMaxFlux[c];
        continue;
      }
      float remaining = mass;
      // Only outflow counts: a positive flux[x] leaves to the right, a negative flux[x - 1] to the
      // left. Mass 1.0 with 0.2 and -0.1 leaves 0.7 for the vertical moves. The horizontal flux is
      // not applied to next here.
      if (x + 1 < x1 && flux[x] >= 0.0f) remaining = remaining - flux[x];
      if (x > x0 && flux[x - 1] < 0.0f) remaining = remaining + flux[x - 1];

      const float v = down[x];
      // The bottom row has no nextBelow, so its vertical flux must never be positive.
      if (v > 0.0f) {
        float error;
        next[x] = TwoSum(next[x], -v, error);
        rounding += error;
        nextBelow[x] = TwoSum(nextBelow[x], v, error);
        rounding += error;
        if (Boundary && (y + 1) % ChunkSize == 0) {
          chunkMaxFlux[c] = largest;
          bookMove(x, y, x, y + 1, v);
          largest = chunkMaxFlux[c];
        } else {
          largest = Max(largest, v);
        }
        if (nextBelow[x] > kWetMass) wetNextBelow[x] = 1;
        remaining = remaining - v;
      }

      if (riseHere && !kindAbove[x]) {
        const float total = massAbove[x] + remaining;
        const bool aboveConfined = confinedAbove[x] != 0;
        float u = 0.0f;
        bool rises = false;
        // Above 1.0 the cell is compressed and pushes up its excess over the stable lower share.
        // With less, it rises only into a confined cell, towards an even share.
        if (remaining > 1.0f) {
          rises = true;
          u = remaining - StableLowerShare(total);
          if (aboveConfined) {
            // The y != 1 test keeps the lookup two rows up inside the grid.
            u = remaining - EvenShare(total);
          } else if (u > 0.0f && total > 2.02f && y != 1 && isSolidForFlow(x, y - 2)) {
            // Below a solid cell two rows up, a tall pair rises no further than to an even share.
            u = Min(u, remaining - EvenShare(total));
          }
        } else if (aboveConfined) {
          rises = true;
          u = remaining - EvenShare(total);
        }
        if (rises) {
          // Larger rises are damped, tiny ones go whole: 0.04 becomes 0.03, 0.008 stays. The next
          // line drops negative values and limits the move to the cap and to what the cell still
          // holds.
          if (u > 0.01f) u = 0.75f * u;
          const float move = Min(Min(remaining, cap), Max(0.0f, u));
          if (move > 0.0f) {
            float error;
            next[x] = TwoSum(next[x], -move, error);
            rounding += error;
            nextAbove[x] = TwoSum(nextAbove[x], move, error);
            rounding += error;
            if (dirt) dirt->flowUp[y % ChunkSize][x % ChunkSize] += move;
            if (Boundary && firstRow) {
              chunkMaxFlux[c] = largest;
              bookMove(x, y, x, y - 1, move);
              largest = chunkMaxFlux[c];
            } else {
              largest = Max(largest, move);
            }
            if (nextAbove[x] > kWetMass) wetNextAbove[x] = 1;
          }
        }
      }
      // Taken from next, which includes the moves that have reached this cell so far, so the flag
      // can be cleared as well as set.
      wetNext[x] = next[x] > kWetMass ? 1 : 0;
    }
    chunkMaxFlux[c] = largest;
  }
  pendingRounding += rounding;
}

// Hands a remnant whole to the first wet neighbour in the order below, left, right, above. If none
// qualifies, it stays where it is.
void WaterCA::mergeDroplet(int x, int y) {
  const float d = cellMass[y][x];
  const int neighbours[4][2] = {{x, y + 1}, {x - 1, y}, {x + 1, y}, {x, y - 1}};
  for (const auto& [nx, ny] : neighbours) {
    if (!cellInGrid(nx, ny) || !chunkActive[size_t(chunkIndexOfCell(nx, ny))]) continue;
    // Wetness is judged by the old masses, so a droplet never merges into another droplet and two
    // cannot swap places.
    if (cellKindSnapshot[ny][nx] || !(cellMass[ny][nx] > kWetMass)) continue;
    float error;
    // Subtracts the old mass instead of writing zero, which keeps any water that has already moved
    // into this cell.
    cellMassNext[y][x] = TwoSum(cellMassNext[y][x], -d, error);
    pendingRounding += error;
    cellMassNext[ny][nx] = TwoSum(cellMassNext[ny][nx], d, error);
    pendingRounding += error;
    bookMove(x, y, nx, ny, d);
    break;
  }
  wetFlagsNext[y][x] = cellMassNext[y][x] > kWetMass ? 1 : 0;
}
