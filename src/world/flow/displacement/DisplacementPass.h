// The displacement of a tick: water and dirt leave cells that became solid, to the nearest open cells
// of the marked chunks or, with none near, as a drop; it holds the drops until the weather takes them.
#pragma once

#include <vector>

#include "world/core/FoundCell.h"
#include "world/flow/FallingWater.h"

class WaterCore;

namespace tn {

class TickScheduler;

class DisplacementPass {
 public:
  // The solid cells that hold water or dirt are found on the tick threads and emptied in the order of a
  // scan: a solid cell gives only to open cells, so emptying one never changes what another holds.
  void run(WaterCore& core, TickScheduler& scheduler);
  // Appends the solid cells of a marked row segment that hold water or dirt to give away.
  static void findCells(const WaterCore& core, int y, int x0, int x1, std::vector<FoundCell>& found);
  // Whether the cell holds dirt the displacement moves (ice cells are not examined).
  static bool cellHoldsDirt(const WaterCore& core, int x, int y);
  // The water let fall from solid cells, in order, until the weather has taken it.
  const std::vector<FallingWater>& fallen() const { return fallen_; }
  void clearFallen() { fallen_.clear(); }

 private:
  void displaceCell(WaterCore& core, int x, int y);
  // The cell's water and dirt fall as a drop.
  void dropFromCell(WaterCore& core, int x, int y);

  std::vector<FallingWater> fallen_;
};

}  // namespace tn
