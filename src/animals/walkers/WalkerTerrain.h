// The walkers' sense of terrain on the cell-access contract: where a body stands, where one step to the
// side lands, the breadth-first path search and path following, falling, and the depth of water.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animals/Animal.h"
#include "animals/AnimalKinds.h"
#include "animals/walkers/PathSearchBuffers.h"
#include "animals/walkers/WalkerParams.h"
#include "world/core/CellAccess.h"

namespace tn {

// A body of height h stands in row r of column a: ground below, h open cells of body, and the water of
// the standing cell below the limit. With h <= 0 only the ground and the water count.
template <CellAccess World>
bool CanStand(const World& cells, int a, int r, int h, float limit) {
  if (a < 0 || a >= cells.gridWidth() || r - h < -1 || r + 1 < 0 || r + 1 >= cells.gridHeight()) return false;
  if (cells.isOpen(a, r + 1)) return false;
  for (int i = 0; i < h; ++i) {
    if (!cells.isOpen(a, r - i)) return false;
  }
  return cells.mass(a, r) < limit;
}

// The row a walker standing at (x, y) reaches in column x + dx, -1 when the step is impossible. Climbing
// is tried before dropping; a drop never passes through water at or above the limit.
template <CellAccess World>
int StepTarget(const World& cells, int x, int y, int dx, int h, int climb, int drop, float limit) {
  const int n = x + dx;
  if (n < 0 || n >= cells.gridWidth() || y - h < -1 || y < 0 || y >= cells.gridHeight()) return -1;
  if (CanStand(cells, n, y, h, limit)) return y;
  if (climb > 0) {
    for (int i = y - 1; i - h >= -1; --i) {
      if (!cells.isOpen(x, i + 1 - h)) break;  // no head room in the own column
      if (CanStand(cells, n, i, h, limit)) return i;
      if (i == y - climb) break;
    }
  }
  for (int i = 0; i < h; ++i) {
    if (!cells.isOpen(n, y - i)) return -1;  // a wall
  }
  if (drop > 0 && y + 2 < cells.gridHeight()) {
    for (int i = y + 1; i <= cells.gridHeight() - 2; ++i) {
      if (!cells.isOpen(n, i) || cells.mass(n, i) >= limit) return -1;
      if (CanStand(cells, n, i, h, limit)) return i;
      if (i == y + drop) return -1;
    }
  }
  return -1;
}

// Breadth-first search over standing cells within radius tiles (a window of 16 radius + 1 cells around the
// start). The goal test sees every reached cell but the start; the route found has the fewest steps, left
// before right at every cell. On success the path holds the route, goal first, next step last; on failure
// the path is untouched.
template <CellAccess World, class Goal>
bool FindPath(const World& cells, PathSearchBuffers& buffers, const Animal& animal, int h, int climb, int drop,
              int radius, Goal&& goal, std::vector<int32_t>& path, float limit) {
  const int column = int(std::floor(animal.x));
  int row = int(std::floor(animal.y));
  if (!CanStand(cells, column, row, h, limit)) {
    const int tries[4] = {row + 1, row - 1, row + 2, row - 2};
    bool placed = false;
    for (int t : tries) {
      if (CanStand(cells, column, t, h, limit)) {
        row = t;
        placed = true;
        break;
      }
    }
    if (!placed) return false;
  }
  const int side = 16 * radius + 1;
  const int left = column - 8 * radius, top = row - 8 * radius;
  const auto indexOf = [&](int c, int r) { return int32_t((r - top) * side + (c - left)); };
  buffers.begin(size_t(side) * size_t(side));
  const int32_t start = indexOf(column, row);
  buffers.visit(size_t(start), start);
  size_t head = 0, tail = 0;
  buffers.queue[tail++] = start;
  while (head < tail) {
    const int32_t cell = buffers.queue[head++];
    const int a = left + cell % side, r = top + cell / side;
    if (cell != start && goal(a, r)) {
      path.clear();
      for (int32_t at = cell; at != start; at = buffers.parents[size_t(at)]) {
        path.push_back(left + at % side);
        path.push_back(top + at / side);
      }
      return true;
    }
    for (int dx = -1; dx <= 1; dx += 2) {
      const int u = StepTarget(cells, a, r, dx, h, climb, drop, limit);
      const int n = a + dx;
      if (u < 0 || n < left || n >= left + side || u < top || u >= top + side) continue;
      const int32_t next = indexOf(n, u);
      if (buffers.visited(size_t(next))) continue;
      buffers.visit(size_t(next), cell);
      buffers.queue[tail++] = next;
    }
  }
  return false;
}

// Walking along the path: `moves` moves, the later ones while the walk goes on. Each move approaches the
// next cell by step cells; an empty path ends the walk in the next state, an unstandable next cell (the
// terrain changed) drops the path. The cells stand still between the moves, so the footing of a next
// cell is checked on the first move towards it only.
template <CellAccess World>
void FollowPath(const World& cells, Animal& a, double step, int moves = 1) {
  const int height = WalkerParamsOf(a).bodyHeight;
  size_t footingChecked = 0;  // the path's length when its next cell's footing was found good
  for (int move = 0; move < moves && (move == 0 || a.state == AnimalWalk); ++move) {
    ++a.steps;
    if (a.path.size() < 2) {
      a.state = a.nextState;
      a.stateTime = 0.0;
      a.thinkCountdown = 0;
      a.running = 0;
      continue;
    }
    const int col = a.path[a.path.size() - 2], row = a.path[a.path.size() - 1];
    if (a.path.size() != footingChecked) {
      if (!CanStand(cells, col, row, height, a.wadeLimit)) {
        a.path.clear();
        a.state = AnimalRest;
        a.thinkCountdown = 0;
        return;
      }
      footingChecked = a.path.size();
    }
    // A climb starts at once; a descent waits until the body has entered the lower column, so the walker
    // never steps down into the ground of its own column.
    const double stand = row + 0.99;
    if (stand < a.y || int(std::floor(a.x)) == col) a.y += std::clamp(stand - a.y, -1.0, 1.5);
    const double dx = col + 0.5 - a.x;
    if (step >= std::fabs(dx)) {
      a.x = col + 0.5;
      a.y = stand;
      a.path.resize(a.path.size() - 2);
      continue;
    }
    a.x += dx < 0.0 ? -step : step;
    a.facingLeft = dx < 0.0 ? 1 : 0;
    // A fast walker reaching the higher column before its climb is done steps onto it, not into it.
    if (int(std::floor(a.x)) == col && a.y > stand) a.y = stand;
  }
}

// Water cells from row r upwards in column a (open, at least 0.5 water), at most m and at most r + 1.
template <CellAccess World>
int WaterColumnHeight(const World& cells, int a, int r, int m) {
  if (m <= 0 || r < 0) return 0;
  int count = 0;
  while (count < m && count <= r && cells.isOpen(a, r - count) && cells.mass(a, r - count) >= 0.5f) ++count;
  return count;
}

// One tick of falling: gravity 0.08 up to 1.5 cells a tick, in sub-steps of at most half a cell; the walker
// lands on the first solid cell (or the bottom row) under its feet. Water does not stop the fall.
template <CellAccess World>
void Fall(const World& cells, Animal& a) {
  a.vy = std::min(a.vy + 0.08, 1.5);
  const int column = int(std::floor(a.x));
  const double target = a.y + a.vy;
  double p = a.y;
  while (p < target) {
    p = std::min(p + 0.5, target);
    const int q = int(std::floor(p));
    if (q + 1 >= cells.gridHeight() || !cells.isOpen(column, q + 1)) {
      a.y = q + 0.99;
      a.vy = 0.0;
      return;
    }
  }
  a.y = target;
}

// A walker of a den kind asleep or brooding within one cell of its home's standing point.
inline bool IsInDen(const Animal& a) {
  if (!IsWalker(a.kind) || !WalkerParamsOf(a).den || a.homeX < 0) return false;
  if (a.state != AnimalSleep && a.state != AnimalBrood) return false;
  return std::fabs(a.x - (a.homeX + 0.5)) < 1.0 && std::fabs(a.y - (a.homeY + 0.99)) < 1.0;
}

// What a fox hunts: a live mouse, or a live rabbit or young hare, neither in its den nor swimming.
inline bool IsFoxPrey(const Animal& a) {
  if (a.dead) return false;
  const bool kind = a.kind == AnimalMouse || (a.kind == AnimalHare && (a.variant == 1 || a.age < AdultAge(AnimalHare)));
  return kind && !IsInDen(a) && a.state != AnimalSwim;
}

}  // namespace tn
