// The map's tiles as the water-state blob checks them: plants, fungi and pumps stand on one.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tn {

struct StoredTiles {
  int32_t wide = 0;
  int32_t high = 0;

  bool holdsColumn(int32_t column) const { return column >= 0 && column < wide; }
  bool holdsRow(int32_t row) const { return row >= 0 && row < high; }
  bool holds(int32_t column, int32_t row) const { return holdsColumn(column) && holdsRow(row); }
  // The nearest tile of the map, for a record the writer must bring onto it.
  int32_t nearestColumn(int32_t column) const { return std::clamp(column, 0, std::max(wide - 1, 0)); }
  int32_t nearestRow(int32_t row) const { return std::clamp(row, 0, std::max(high - 1, 0)); }
};

}  // namespace tn
