// The water debug probes (slot 19): a column's head terms, active chunks, head timing, fullest cell,
// snow piles and negative cells as text.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "simulation/Simulation.h"

namespace {

// Appends one line formatted into a 160-byte buffer; a longer line is cut.
void AppendProbeLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendProbeLine(std::string& out, const char* format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  // At most 159 characters fit beside the terminator. A line that is cut also loses its newline,
  // so the next one follows directly on it.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

constexpr int kProbeDeepestSnow = 12;

}  // namespace

// A mode of 0 or more is a column, printed from row a to row b. Negative modes pick a report, and
// those without a case of their own, such as -1, get the count of negative cells. The lock is held
// until the text is complete, so all its numbers belong to the same state.
std::string Simulation::debugDump(int mode, int a, int b) {
  SimulationLockGuard guard(core.lock());
  std::string out;
  // Before the grid is sized there are no cells to read.
  const int gridWidth = core.masses().empty() ? 0 : core.gridWidth();
  const int gridHeight = core.masses().empty() ? 0 : core.gridHeight();
  if (mode >= 0) {
    const int x = mode;
    if (x >= gridWidth) return out;
    // Rows outside the grid are never read, and a huge end row does not run the loop past it.
    const int last = std::min(b, gridHeight - 1);
    for (int y = std::max(a, 0); y <= last; ++y) {
      // The flux stored at a cell is printed as its right side, so the left side comes from the
      // neighbour at x - 1. Column 0 has no such neighbour and prints 0.
      AppendProbeLine(out, "y=%d g=%d m=%.4f head=%.3f ex=%.4f col=%.0f+%.0f fxL=%.4f fxR=%.4f\n", y,
                      int(core.kinds()[y][x]), double(core.masses()[y][x]), double(core.weightsAbove()[y][x]),
                      double(core.compressions()[y][x]), double(core.cellCountsAbove()[y][x]),
                      double(core.cellCountsBelow()[y][x]), x > 0 ? double(core.horizontalFluxes()[y][x - 1]) : 0.0,
                      double(core.horizontalFluxes()[y][x]));
    }
    return out;
  }
  switch (mode) {
    case -2:
      for (int cy = 0; cy < core.chunks().chunkRows; ++cy) {
        for (int cx = 0; cx < core.chunks().chunksPerRow; ++cx) {
          const size_t chunk = size_t(cy) * size_t(core.chunks().chunksPerRow) + size_t(cx);
          // Only chunks in state 1 are listed.
          if (core.chunks().state[chunk] != 1) continue;
          double drift = 0.0;
          // The last chunk of a row or column may reach past the grid, so its end is clipped.
          const int x1 = std::min(core.gridWidth(), (cx + 1) * WaterCore::ChunkSize);
          const int y1 = std::min(core.gridHeight(), (cy + 1) * WaterCore::ChunkSize);
          for (int y = cy * WaterCore::ChunkSize; y < y1; ++y) {
            for (int x = cx * WaterCore::ChunkSize; x < x1; ++x) {
              const float m = core.masses()[y][x];
              const float calm = core.chunks().calmSnapshot[y][x];
              // A cell is passed over only if it is dry both now and in the snapshot; one that has
              // dried out or filled since then still counts.
              if (m < WaterCore::WetThreshold && calm < WaterCore::WetThreshold) continue;
              // The largest change since the snapshot, less a thousandth of the present mass. A
              // mass of 1.0 against 0.95 gives 0.049, and changes within that allowance leave the
              // drift at 0.
              drift = std::max(drift, std::fabs(double(m) - double(calm)) - 0.001 * double(m));
            }
          }
          // Each chunk owns four consecutive entries, so chunk 3 starts at entry 12.
          const float* side = &core.chunks().edgeFlux[chunk * 4];
          AppendProbeLine(out, "chunk %d/%d flow %.2e calm %d side %.1e %.1e %.1e %.1e drift %.1e\n", cx, cy,
                          double(core.chunks().maxFlux[chunk]), int(core.chunks().calmTicks[chunk]), double(side[0]),
                          double(side[1]), double(side[2]), double(side[3]), drift);
        }
      }
      return out;
    case -3:
      AppendProbeLine(out, "computeHead %.3f ms\n", core.headTimeMs());
      return out;
    case -4: {
      // The search starts at 0 and needs a strictly larger mass, so the first of several equal
      // cells wins. An empty grid, or one without positive mass, reports 0 at 0/0.
      float best = 0.0f;
      int bestX = 0, bestY = 0;
      for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
          if (core.masses()[y][x] > best) {
            best = core.masses()[y][x];
            bestX = x;
            bestY = y;
          }
        }
      }
      AppendProbeLine(out, "max mass %.4f at %d/%d (tile %d/%d)\n", double(best), bestX, bestY, bestX / 8, bestY / 8);
      return out;
    }
    case -5: {
      // The keys are split by the grid width below, so a width of 0 has to leave first.
      if (gridWidth == 0) return out;
      std::vector<std::pair<int32_t, double>> piles(snowIce.snow().piles.begin(), snowIce.snow().piles.end());
      // Deepest piles first. Equal depths are ordered by the larger key, which keeps the listing
      // the same whatever order the container yields.
      std::sort(piles.begin(), piles.end(), [](const auto& p, const auto& q) {
        return p.second != q.second ? p.second > q.second : p.first > q.first;
      });
      const size_t shown = std::min<size_t>(piles.size(), kProbeDeepestSnow);
      for (size_t i = 0; i < shown; ++i) {
        // A key is row times grid width plus column. At width 100, key 1234 is cell 34/12 in tile
        // 4/1.
        const int x = piles[i].first % gridWidth;
        const int y = piles[i].first / gridWidth;
        AppendProbeLine(out, "snow %.1f cells at %d/%d (tile %d/%d)\n", 4.0 * piles[i].second, x, y, x / 8, y / 8);
      }
      return out;
    }
    case -6:
      if (gridWidth == 0) return out;
      for (const auto& [key, water] : snowIce.snow().piles) {
        const int x = key % gridWidth;
        const int y = key / gridWidth;
        // In this mode a and b bound the columns, both included, not the rows.
        if (x < a || x > b) continue;
        // The cell under the pile is read as well, so a pile in the bottom row counts as
        // unreadable and prints water 0 and below -1.
        const bool readable = core.cellInGrid(x, y) && y + 1 < gridHeight;
        const double mass = readable ? double(core.masses()[y][x]) : 0.0;
        const int below = readable ? int(core.kinds()[y + 1][x]) : -1;
        AppendProbeLine(out, "x=%d base=%d depth=%.2f water=%.3f below=%d\n", x, y, 4.0 * water, mass, below);
      }
      return out;
    default: {
      long count = 0;
      double sum = 0.0;
      float lowest = 0.0f;
      int lowX = 0, lowY = 0;
      for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
          const float m = core.masses()[y][x];
          // A NaN fails this test too: it is counted and turns the sum into NaN, but never becomes
          // the lowest.
          if (m >= 0.0f) continue;
          ++count;
          sum += double(m);
          if (m < lowest) {
            lowest = m;
            lowX = x;
            lowY = y;
          }
        }
      }
      // Without a negative cell the position stays 0/0 and that cell's kind is printed; the size
      // test covers a grid that has no cells.
      const int ground = gridWidth > 0 && gridHeight > 0 ? int(core.kinds()[lowY][lowX]) : 0;
      AppendProbeLine(out, "negative cells: %ld, sum %.3e, lowest %.3e at %d/%d (ground %d)\n", count, sum,
                      double(lowest), lowX, lowY, ground);
      return out;
    }
  }
}
