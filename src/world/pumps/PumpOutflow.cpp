// The outflow cells of an open hose end.
#include "world/pumps/PumpOutflow.h"

HoseOutflowCells HoseEndCells(int32_t tileX, int32_t tileY, int32_t side) {
  const int32_t x = 8 * tileX;
  const int32_t y = 8 * tileY;
  switch (side) {
    case 2:  // right
      return {{x + 7, y + 3}, {x + 7, y + 4}};
    case 8:  // left
      return {{x, y + 3}, {x, y + 4}};
    case 1:  // up
      return {{x + 3, y}, {x + 4, y}};
    default:  // down
      return {{x + 3, y + 7}, {x + 4, y + 7}};
  }
}
