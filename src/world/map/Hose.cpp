// Connection masks of the eleven hose pieces and the piece chosen for a set of connections.
#include "world/map/Hose.h"

#include "world/map/TileKind.h"

namespace {
// Masks of kinds 30..40 in kind order.
constexpr int32_t kPieceMasks[TileHoseLast - TileHoseFirst + 1] = {10, 5, 3, 6, 12, 9, 7, 14, 13, 11, 15};
}  // namespace

int32_t HoseMaskOfKind(int kind) { return IsHoseKind(kind) ? kPieceMasks[kind - TileHoseFirst] : 0; }

uint16_t HosePieceForMask(int32_t mask) {
  mask &= 15;
  if (mask == HoseUp || mask == HoseDown) mask = HoseUp | HoseDown;
  if (mask == HoseLeft || mask == HoseRight || mask == 0) mask = HoseLeft | HoseRight;
  for (int i = 0; i <= TileHoseLast - TileHoseFirst; ++i)
    if (kPieceMasks[i] == mask) return uint16_t(TileHoseFirst + i);
  return TileHoseFirst;
}
