// Hose pieces: their connection masks, the piece for a set of connections, and the records of a traced hose.
#pragma once

#include <cstdint>

// Connections of a hose piece as a 4-bit set.
enum HoseMask : int32_t { HoseUp = 1, HoseRight = 2, HoseDown = 4, HoseLeft = 8 };

// Every loop over neighbours visits them in this order.
constexpr int32_t HoseDirectionOrder[4] = {HoseLeft, HoseRight, HoseUp, HoseDown};

// The direction opposite to d (1 <-> 4, 2 <-> 8).
constexpr int32_t HoseOpposite(int32_t d) { return ((d << 2) | (d >> 2)) & 15; }
constexpr int32_t HoseStepX(int32_t d) { return d == HoseRight ? 1 : d == HoseLeft ? -1 : 0; }
constexpr int32_t HoseStepY(int32_t d) { return d == HoseDown ? 1 : d == HoseUp ? -1 : 0; }

// The connection mask of a hose piece (kinds 30..40); 0 for any other kind.
int32_t HoseMaskOfKind(int kind);
// The piece that shows a set of connections: the exact piece, the straight piece through a single
// connection, or the horizontal piece (30) for none.
uint16_t HosePieceForMask(int32_t mask);

// One hose piece reached from a pump.
struct HoseCell {
  int32_t x;          // tile column
  int32_t y;          // tile row
  int32_t distance;   // 1 next to the pump, one more per piece along the hose
  int32_t entrySide;  // mask bit of the side facing the piece or pump it was reached from
  int32_t mask;       // the piece's connections
};

// The tile beyond an open hose end, where the water leaves the hose.
struct HoseOpenEnd {
  int32_t x;
  int32_t y;
  int32_t side;      // mask bit of that tile's side facing the hose
  int32_t distance;  // distance of the last hose piece
};
