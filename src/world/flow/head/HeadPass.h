// The head of a tick: per band of chunk columns the column pass from the bottom up (with the downward
// moves of each row) and the row pass from the top down with its confined cells; it owns the bands and
// the rows it chains through.
#pragma once

#include "util/CacheLineAllocator.h"
#include "world/core/TickScheduler.h"
#include "world/flow/HeadKernels.h"

class WaterCore;

namespace tn {

class HeadPass {
 public:
  // The chained rows sized to a grid of that width.
  void allocate(int width);
  // Head and conductance of every cell of the marked chunks, and the downward moves of their rows.
  void run(WaterCore& core, TickScheduler& scheduler);
  // Steps the tests check one by one: the column pass of one row, the wide-surface test (and its
  // cell-by-cell form near the grid's edges).
  static void columnRow(WaterCore& core, int y, int x0, int x1);
  static bool isWideSurface(const WaterCore& core, int x, int y);
  static bool isWideSurfaceNearEdge(const WaterCore& core, int x, int y);

 private:
  static constexpr int ChunkSize = 16;  // WaterCore::ChunkSize

  void columnBand(WaterCore& core, int firstColumn, int endColumn);
  void rowBand(WaterCore& core, int firstColumn, int endColumn);
  // Whether a cell of column x may be confined in this tick (a confined cell's relaxation reads its
  // neighbours in the row, so no band starts beside one).
  static bool mayBeConfinedInThisTick(const WaterCore& core, int x);
  // The row pass of one row of a run: head and conductance into the core's grids.
  void rowPass(WaterCore& core, int y, int x0, int x1);
  static void relaxConfinedRow(WaterCore& core, const HeadRow& row);
  static void relaxConfinedCell(const WaterCore& core, int x, const HeadRow& row);
  // The downward moves of a row into the core's grid, with their form for the last row of a chunk row,
  // and the confined cells' share with the cell below.
  static void downwardFluxForRow(WaterCore& core, int y, int x0, int x1);
  static void downwardFluxRow(const WaterCore& core, int y, int x0, int x1, float out[]);
  static void downwardFluxBoundaryRow(const WaterCore& core, int y, int x0, int x1, float out[]);
  static void settleConfinedCells(const WaterCore& core, int y, int x0, int x1, float out[]);

  ColumnBands bands_;
  // The weights and counts resting on the cells of the row just chained and of the row before it.
  CacheLineVector<float> rowWeightAbove_[2];
  CacheLineVector<float> rowCellsAbove_[2];
};

}  // namespace tn
