// The queues and marks of the birds' tile path search, reused between searches.
#pragma once

#include <cstdint>
#include <vector>

namespace tn {

// Kept between searches so a search allocates nothing once they have grown to the largest window.
struct FlightPathBuffers {
  std::vector<uint8_t> passable;  // per window tile: 0 not yet known, 1 passes, 2 blocked
  std::vector<int32_t> parent;    // per window tile: window index of the tile it was reached from, -1 not reached
  std::vector<int32_t> queue;
};

}  // namespace tn
