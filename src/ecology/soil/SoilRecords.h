// Records of the soil: the tiles that hold soil and the open cells that touch them.
#pragma once

#include <cstdint>

struct SoilTile {
  int32_t tileX = 0;
  int32_t tileY = 0;
  uint64_t solidMask = 0;  // bit row x 8 + column
  int32_t firstContact = 0;  // half-open range in the contact list
  int32_t endContact = 0;
};

// An open cell touching a solid cell of a soil tile.
struct SoilContact {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t side = 0;  // 0 above the solid cell, 1 beside it, 2 below it
};
