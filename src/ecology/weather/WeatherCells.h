// What the weather's passes need of the grid beyond the cell-access contract: whether a cell's chunk is
// simulated this tick (a sleeping chunk's water is neither evaporated nor filled).
#pragma once

#include "world/core/CellAccess.h"

namespace tn {

template <class World>
concept WeatherCellAccess = CellAccess<World> && requires(const World& cw, int x, int y) {
  { cw.chunkMarked(x, y) } -> std::convertible_to<bool>;
};

}  // namespace tn
