// The float rounding of the cells phase, kept per row so that rows worked in parallel book it in the tick's order.
#pragma once

#include <cstdint>
#include <vector>

#include "world/flow/FlowLanes.h"

namespace tn {

// The running rounding sums of one row of a run; a run cut by a band boundary carries them on.
struct CellRowSums {
  double rounding = 0.0;
  Double4 lanes = {0.0, 0.0, 0.0, 0.0};
  // What the row adds to the tick's rounding once the run ends.
  double total() const { return rounding + ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])); }
};

// One amount for the tick's rounding, with the row and run it belongs to.
struct RoundingEntry {
  int32_t y;
  int32_t runStart;
  double amount;
};

// Where a row's amounts go: straight into the tick's rounding, or into a band's list for later.
struct RoundingLog {
  double* direct = nullptr;
  std::vector<RoundingEntry>* entries = nullptr;
  int32_t y = 0;
  int32_t runStart = 0;

  void add(double amount) {
    if (entries != nullptr) {
      entries->push_back({y, runStart, amount});
    } else {
      *direct += amount;
    }
  }
};

}  // namespace tn
