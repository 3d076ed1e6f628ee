// The cells phase of a tick: downward moves, the rise of compressed water and the merge of tiny
// remnants, as a wavefront of column bands; it owns the bands, the sums a run carries from one band into
// the next and the books of each band.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "world/core/TickScheduler.h"
#include "world/core/WorkerPool.h"
#include "world/flow/RoundingLog.h"

class WaterCore;

namespace tn {

class CellPhasePass {
 public:
  // Every row of the marked runs; the rounding is booked in the order a single pass would book it.
  void run(WaterCore& core, TickScheduler& scheduler);
  // Merges the remnant of cell (x, y) into a wet neighbour of a marked chunk (below, left, right,
  // above: the first there is), its rounding booked at once or into the log of its row.
  static void mergeDroplet(WaterCore& core, int x, int y);
  static void mergeDroplet(WaterCore& core, int x, int y, RoundingLog& log);
  // The bands of chunk columns of the last run.
  const ColumnBands& bands() const { return bands_; }

 private:
  static constexpr int ChunkSize = 16;  // WaterCore::ChunkSize

  // One band of the wavefront; the wait until `band` has handed on every cell row down to row y.
  void workBand(WaterCore& core, int band);
  void awaitRow(int band, int y) const;
  // Whether no remnant lies in a marked cell on either side of the start of chunk column `column`.
  static bool noRemnantBesideColumn(const WaterCore& core, int column);
  // One row of a run over the band's part [b0, b1) of it, in its form for the first and last row of a
  // chunk row (Boundary) or for the rows between.
  static void cellRowOf(WaterCore& core, int y, int x0, int x1, int b0, int b1, CellRowSums& sums,
                        RoundingLog& log);
  template <bool Boundary>
  static void cellRow(WaterCore& core, int y, int x0, int x1, int b0, int b1, CellRowSums& sums,
                      RoundingLog& log);

  ColumnBands bands_;
  // Per band boundary and cell row: the sums of a run that goes on into the next band.
  std::vector<CellRowSums> rowCarry_;
  // What one band writes while the others run, a cache line of its own each.
  struct alignas(64) BandBooks {
    std::vector<RoundingEntry> rounding;         // the rounding of its rows, in their order
    std::vector<RoundingEntry> goingOnRounding;  // that of the run going on into the next band, in one chunk row
    // The last cell row whose sums it has carried over to the next band, which spins on it.
    alignas(64) std::atomic<int32_t> done{-1};
  };
  BandBooks bandBooks_[kMaxTickThreads];  // one a band, at most a band a thread
};

}  // namespace tn
