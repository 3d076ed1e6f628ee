// The column index of the snow piles, for the falling drops that meet a pile on their way down.
#include "ecology/snowice/SnowPass.h"

namespace tn {

// Chains the piles of each column through flat arrays and walks a chain to find the pile that
// covers a row. The index must be rebuilt to see new piles, but SnowPileAt looks up the water
// afresh, so shrunken or vanished piles count as they are now.
void IndexSnowColumns(SnowCover& cover, int width, int height) {
  if (cover.columnHeads.size() != size_t(width)) cover.columnHeads.assign(size_t(std::max(width, 0)), -1);
  for (const int32_t column : cover.usedColumns) cover.columnHeads[size_t(column)] = -1;
  cover.usedColumns.clear();
  cover.nextLinks.clear();
  cover.indexedKeys.clear();
  for (const auto& [key, water] : cover.piles) {
    const auto [x, y] = SnowCellOf(key, width);
    if (x < 0 || y < 0 || y >= height) continue;
    int32_t& head = cover.columnHeads[size_t(x)];
    if (head == -1) cover.usedColumns.push_back(x);
    cover.nextLinks.push_back(head);
    cover.indexedKeys.push_back(key);
    // The new pile goes in front of its column's chain, so the last one added is visited first.
    head = int32_t(cover.indexedKeys.size()) - 1;
  }
}

int32_t SnowPileAt(const SnowCover& cover, int width, int column, int row) {
  if (column < 0 || size_t(column) >= cover.columnHeads.size()) return -1;
  for (int32_t index = cover.columnHeads[size_t(column)]; index >= 0; index = cover.nextLinks[size_t(index)]) {
    const int32_t key = cover.indexedKeys[size_t(index)];
    const int pileRow = SnowCellOf(key, width).y;
    if (pileRow < row) continue;
    const auto pile = cover.piles.find(key);
    if (pile == cover.piles.end()) continue;
    const double height = 4.0 * pile->second;
    // With 0.5 water in row 10 the height is 2, which covers rows 9 and 10.
    if (height >= 0.5 && row > pileRow - height) return key;
  }
  return -1;
}

}  // namespace tn
