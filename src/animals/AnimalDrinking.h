// Drinking from a snow pile: the one rule birds and walkers share (drinking from a cell is
// DrinkFromCell of the cell-access contract).
#pragma once

#include <cstdint>

#include "ecology/snowice/SnowIceState.h"
#include "world/core/CellAccess.h"

namespace tn {

// Up to amount from the snow pile at the cell key: what the pile lost, exactly; a last trace of 1e-9 or
// less goes to the reservoir and the pile is gone.
template <CellAccess World>
double DrinkFromSnow(SnowIceState& snow, World& cells, int32_t key, double amount) {
  const SnowIceState::PileTake take = snow.takeWaterFromPile(key, amount);
  if (take.emptied) cells.toReservoir(take.trace);
  return take.taken;
}

}  // namespace tn
