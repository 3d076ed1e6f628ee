// The buffers of the walkers' path search, kept between searches so a search allocates nothing once
// they have grown to the largest window used.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct PathSearchBuffers {
  std::vector<int32_t> parents;  // per window cell: the cell it was reached from
  std::vector<uint32_t> marks;   // per window cell: the search that visited it (visited when == search)
  std::vector<int32_t> queue;
  std::vector<int32_t> goalList;  // plants or tiles a goal test looks for
  uint32_t search = 0;

  // Readies the buffers for a window of cells cells; afterwards no cell counts as visited.
  void begin(size_t cells) {
    if (marks.size() < cells) {
      parents.resize(cells);
      marks.resize(cells, 0u);
      queue.resize(cells);
    }
    if (++search == 0) {  // the marks wrapped: forget them all once
      std::fill(marks.begin(), marks.end(), 0u);
      search = 1;
    }
  }
  bool visited(size_t cell) const { return marks[cell] == search; }
  void visit(size_t cell, int32_t parent) {
    marks[cell] = search;
    parents[cell] = parent;
  }
};
