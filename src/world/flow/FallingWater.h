// Water that a solid cell gives up as a drop when no open cell near it can take it: the displacement
// leaves these in an outbox, and the weather takes them on as falling drops right after the pass.
#pragma once

#include "world/dirt/DirtRecords.h"

namespace tn {

struct FallingWater {
  double x = 0.0;  // the cell's centre, in cells
  double y = 0.0;
  double water = 0.0;
  double dirt[DirtLayerCount] = {};  // the cell's dirt and its settled mud
  float temperature = -1000.0f;      // -1000 = unset
};

}  // namespace tn
