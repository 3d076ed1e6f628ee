// Where birds drink and what they stand on: the search for a puddle, a bank or a snow pile, taking water
// from a cell or a pile (also for fish and walkers), and whether a bird is held by ground, water, its
// nest, snow or a branch.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/AnimalDrinking.h"
#include "animals/birds/BirdTrees.h"

namespace tn {

template <BirdCellAccess World>
double Birds<World>::snowHeightAt(int32_t key) const {
  return 4.0 * s_.snow.pileWater(key);
}

template <BirdCellAccess World>
bool Birds<World>::findDrinkingPlace(const Animal& bird, DrinkingPlace& place) {
  const int width = cells_.gridWidth(), height = cells_.gridHeight();
  bool found = false;
  double nearest = 0.0;
  // Offers the place found at the surface cell (column, row); the nearest one wins.
  auto offer = [&](int column, int row, const DrinkingPlace& candidate) {
    const double distance = std::abs(row - bird.y) + std::abs(column - bird.x);
    if (found && distance >= nearest) return;
    found = true;
    nearest = distance;
    place = candidate;
  };
  for (int attempt = 0; attempt < 32; ++attempt) {
    const double u1 = s_.animals.nextRandom(), u2 = s_.animals.nextRandom();
    const double s = u2 < 0.5 ? -u1 : u1;
    const int column = int(bird.x) + int(u1 * s * 320.0);
    if (column < 0 || column >= width) continue;
    const int last = std::min(height - 1, int(bird.y) + 240);
    for (int row = std::max(1, int(bird.y) - 96); row <= last; ++row) {
      const int kind = cells_.cellKind(column, row);
      if (kind == 0) {
        const double water = cells_.mass(column, row);
        if (water >= 0.3) {
          // A puddle lies on ground; water over open water is too deep.
          if (row + 1 < height && !cells_.isOpen(column, row + 1)) {
            offer(column, row, DrinkingPlace{column, row, column, row - 1, false});
          }
          break;
        }
        if (water > 0.05) break;
        continue;
      }
      if (kind == 2) break;
      // Ground: snow on it, else water beside it.
      const double snow = inGrid(column, row - 1) ? snowHeightAt(cellKey(column, row - 1)) : 0.0;
      if (snow > 0.2) {
        offer(column, row,
              DrinkingPlace{cellKey(column, row - 1), -1, column, row - 1 - int(std::floor(snow)), true});
        break;
      }
      const int bottom = std::min(row + 3, height - 1);
      for (int side : {column - 1, column + 1}) {
        if (side < 0 || side >= width) continue;
        bool bank = false;
        for (int r = row - 1; r <= bottom; ++r) {
          if (!cells_.isOpen(side, r)) break;
          if (cells_.mass(side, r) >= 0.3) {
            offer(column, row, DrinkingPlace{side, r, column, row - 1, false});
            bank = true;
            break;
          }
        }
        if (bank) break;
      }
      break;
    }
  }
  return found;
}

template <BirdCellAccess World>
double Birds<World>::drinkFromCell(int column, int row, double amount) {
  return DrinkFromCell(cells_, column, row, amount);
}

template <BirdCellAccess World>
double Birds<World>::drinkFromSnow(int32_t key, double amount) {
  return DrinkFromSnow(s_.snow, cells_, key, amount);
}

template <BirdCellAccess World>
bool Birds<World>::isHeldAt(double x, double y, int homeX, int homeY) const {
  const int cx = int(std::floor(x)), cy = int(std::floor(y));
  if (!inGrid(cx, cy) || cy + 1 >= cells_.gridHeight() - 1 || !cells_.isOpen(cx, cy)) return false;
  if (!cells_.isOpen(cx, cy + 1) || cells_.mass(cx, cy + 1) >= 0.3 || (homeX == cx && homeY == cy + 1)) return true;
  if (hasSnowAt(cx, cy) || hasSnowAt(cx, cy + 1)) return true;
  const int tileX = cx / 8, tileY = cy / 8;
  PlantAppearance look;
  for (const Plant& p : s_.plants.records()) {
    if (p.isSeed || p.removeMark || std::abs(p.tileX - tileX) > 6 || p.tileY < tileY) continue;
    if (!hasGrownCellAt(p, tileX, tileY)) continue;
    bool drawn = false;
    for (int row : {cy + 1, cy}) {
      for (int column = cx - 1; column <= cx + 1; ++column) {
        if (opaqueAt(p, look, drawn, column, row)) return true;
      }
    }
  }
  return false;
}

}  // namespace tn
