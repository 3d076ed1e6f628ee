// The pumps' hose pieces as the painter sees them, and the versioned list they are published in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// One hose piece for drawing.
struct PumpHoseView {
  int32_t x = 0;          // tile column
  int32_t y = 0;          // tile row
  int32_t distance = 0;   // position along the hose from the pump; the smaller one for shared pieces
  int32_t entrySide = 0;  // mask bit of the side the water enters through
  int32_t mask = 0;       // the piece's connections
  uint8_t carrying = 0;   // some pump feeding this piece has water in transit
};

namespace tn {

// Collects the pieces of all pumps into one list, each tile once.
class PumpHoseViewBuilder {
 public:
  // A piece of one pump's network. A tile seen again (networks can share pieces) ORs in the carry
  // flag and takes the smaller distance with its entry side.
  void add(int32_t x, int32_t y, int32_t distance, int32_t entrySide, int32_t mask, bool carrying);
  // Hands out the list in first-seen order and starts empty again.
  std::vector<PumpHoseView> take();

 private:
  std::vector<PumpHoseView> pieces_;
  std::unordered_map<uint64_t, size_t> indexByTile_;
};

}  // namespace tn
