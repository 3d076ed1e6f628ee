// Runs of consecutive marked chunks within one chunk row.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tn {

// Calls fn(x0, x1) with the cell columns of every run of marked chunks of one chunk row, from the left.
template <class Fn>
inline void ForEachRunInRow(const uint8_t* marked, int chunksPerRow, int width, Fn&& fn) {
  int c = 0;
  while (c < chunksPerRow) {
    if (!marked[c]) {
      ++c;
      continue;
    }
    const int c0 = c;
    while (c < chunksPerRow && marked[c]) ++c;
    fn(16 * c0, std::min(width, 16 * c));
  }
}

}  // namespace tn
