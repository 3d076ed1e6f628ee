// Where an animal comes out of a cell that has turned solid: the first open cell above it.
#pragma once

#include <algorithm>

#include "world/core/CellAccess.h"

namespace tn {

// The first open row in column x going up from row `from` to row `to` (both included, none above row 0),
// -1 when all of them are closed.
template <CellAccess World>
int OpenRowAbove(const World& cells, int x, int from, int to) {
  for (int r = from; r >= std::max(to, 0); --r) {
    if (cells.isOpen(x, r)) return r;
  }
  return -1;
}

}  // namespace tn
