// The pictures of animal homes (nests, spawning sites, burrows, dens, resting places), cell by cell.
#include "animals/AnimalScene.h"

#include "animals/Animal.h"

uint32_t AnimalDenPixel(int x, int y, int kind, int col, int row) {
  const int dx = col - x;
  const int dy = row - y;
  switch (kind) {
    case AnimalFish:  // spawning site: a pale ring of gravel
      if (dy == -1 && (dx == -1 || dx == 1)) return 0xe4d898ffu;
      if (dy == 0 && (dx == -2 || dx == 2)) return 0xe4d898ffu;
      if (dy == 0 && dx == 0) return 0xf0e8b0ffu;
      return 0;
    case AnimalMouse:
    case AnimalHare:  // a small hole with a heap beside it
      if (dy == 0 && dx == 2) return 0x6a4a2cffu;
      if (dy == 1 && dx >= -1 && dx <= 1) return 0x24160cffu;
      if (dy == 2 && dx == 0) return 0x24160cffu;
      return 0;
    case AnimalFox:  // a wide den with its spoil heap
      if (dy == -1 && dx == 4) return 0x6a4a2cffu;
      if (dy == 0 && dx >= 3 && dx <= 5) return 0x6a4a2cffu;
      if (dy == 1 && dx >= -2 && dx <= 2) return 0x1e120affu;
      if (dy == 2 && dx >= -1 && dx <= 1) return 0x1e120affu;
      return 0;
    default:  // a nest or a resting place
      if ((dy == -1 || dy == 0) && (dx == -2 || dx == 2)) return 0x5a3e22ffu;
      if (dy == 0 && (dx == -1 || dx == 1)) return 0x7e5a34ffu;
      if (dy == 0 && dx == 0) return 0x6a4a2affu;
      return 0;
  }
}
