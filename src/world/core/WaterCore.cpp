// The water core itself: construction, the unlocked read of a cell and the tile test.
#include "world/core/WaterCore.h"

#include "util/RelaxedAccess.h"

#include <atomic>

WaterCore::WaterCore() {
  takeTickInputs();  // the start values, for passes run without a tick (tests, tools)
}

WaterCore::~WaterCore() = default;

float WaterCore::mass(int column, int row) const {
  return tn::LoadRelaxed(cellMass[row][column]);
}

bool WaterCore::isSwimmable(int x, int y) const {
  return cellInGrid(x, y) && cellKind[y][x] == 0 && cellMass[y][x] >= 0.5f;
}

bool WaterCore::tileIsOpen(int tileColumn, int tileRow) const {
  const int x0 = tileColumn * 8;
  const int y0 = tileRow * 8;
  if (x0 + 7 >= width || y0 + 7 >= height) return false;
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      if (cellKind[y][x] != 0) return false;
    }
  }
  return true;
}
