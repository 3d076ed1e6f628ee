// Drinking from a cell and from a snow pile: the one rule birds, fish and walkers share.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "ecology/weather/WeatherRecords.h"
#include "world/core/CellAccess.h"

namespace tn {

// The cell-access contract plus the cell kind (0 open, 2 frozen, else solid) and whether the cell's
// chunk is awake, which drinking needs.
template <class World>
concept DrinkCellAccess = CellAccess<World> && requires(const World& w, int x, int y) {
  { w.cellKind(x, y) } -> std::convertible_to<uint8_t>;
  { w.chunkMarked(x, y) } -> std::convertible_to<bool>;
};

// Up to amount from a cell in the grid whose chunk is awake and that is not frozen: the cell keeps the
// rest (a rest of 1e-4 or less loses its wet flags) and the drinker gets exactly what the float cell gave.
template <DrinkCellAccess World>
double DrinkFromCell(World& cells, int x, int y, double amount) {
  if (x < 0 || y < 0 || x >= cells.gridWidth() || y >= cells.gridHeight()) return 0.0;
  if (!cells.chunkMarked(x, y) || cells.cellKind(x, y) == 2) return 0.0;
  const float water = cells.mass(x, y);
  if (water <= 0.0f || amount <= 0.0) return 0.0;
  return DrawFromCell(cells, x, y, float(std::max(0.0, double(water) - amount)));
}

// Up to amount from the snow pile at the cell key: what the pile lost, exactly; a last trace of 1e-9 or
// less goes to the reservoir and the pile is gone. The snow list is marked for republishing.
template <CellAccess World>
double DrinkFromSnow(SnowCover& snow, World& cells, int32_t key, double amount) {
  const auto pile = snow.piles.find(key);
  if (pile == snow.piles.end() || amount <= 0.0) return 0.0;
  const double old = pile->second;
  pile->second = old - std::min(old, amount);
  const double taken = old - pile->second;
  if (pile->second <= 1e-9) {
    cells.toReservoir(pile->second);
    snow.piles.erase(pile);
  }
  snow.changed = 1;
  return taken;
}

}  // namespace tn
