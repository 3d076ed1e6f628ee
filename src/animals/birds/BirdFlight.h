// A bird's flight, one tick at a time: the ceiling rule, arrival and new perches, progress and the path
// search when stalled, steering along the path, climbing over obstacles ahead, the move; and the
// breadth-first tile search around solid ground, on buffers kept between searches.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/birds/BirdWater.h"

namespace tn {

// Moves a flying bird one step per call and, once it is within 0.6 cells of its goal, snaps it
// there and switches it to its nextState. A steered move needs free cells at the new position and
// in the four rows above, so the space test comes before all other work. Progress is remembered in
// the bird itself: when the distance stops shrinking, the tile search fills bird.path, and later
// steps fly along it from its back end before heading for the goal again.
template <BirdCellAccess World>
bool Birds<World>::headroom(double x, double y) const {
  const int column = int(std::floor(x)), row = int(std::floor(y));
  for (int r = row; r >= row - 4; --r) {
    if (blocks(column, r)) return false;
  }
  return true;
}

template <BirdCellAccess World>
void Birds<World>::birdFlightStep(Animal& bird) {
  ++bird.steps;
  const bool leaving = bird.state == AnimalLeave;
  // Under an overhang the bird sinks (or, inside rock, rises) and does nothing else.
  if (!headroom(bird.x, bird.y)) {
    // Half a cell per step, so passing one row takes two steps; the return also leaves arrival and
    // the stall count untouched.
    bird.y += blocks(int(std::floor(bird.x)), int(std::floor(bird.y))) ? -0.5 : 0.5;
    bird.vx = bird.vy = 0.0;
    return;
  }
  double dx = bird.goalX - bird.x, dy = bird.goalY - bird.y;
  if (leaving && dy > 0.0) dy = 0.0;  // a leaving bird never descends
  double d = std::sqrt(dx * dx + dy * dy);

  if (!leaving && d < 0.6) {
    const int next = bird.nextState;
    if ((next == AnimalRest || next == AnimalForage || next == AnimalSleep) && bird.reperchCount < 3 &&
        !isHeldAt(bird.goalX, bird.goalY, bird.homeX, bird.homeY)) {
      const int tree = birdTree(bird);
      double px = 0.0, py = 0.0;
      // A perch within half a cell of the old goal in both axes brings nothing new, so the bird
      // then lands as planned.
      if (tree >= 0 && findPerch(tree, px, py) &&
          (std::abs(px - bird.goalX) > 0.5 || std::abs(py - bird.goalY) > 0.5)) {
        bird.goalX = px;
        bird.goalY = py;
        ++bird.reperchCount;
        bird.bestDistance = 1e30;
        ++AnimalStores::of(s_.animals).counters[AnimalCounter::NewPerches];
        return;
      }
    }
    bird.state = next;
    bird.stateTime = 0.0;
    bird.thinkCountdown = 0;
    bird.x = bird.goalX;
    bird.y = bird.goalY;
    bird.vx = bird.vy = 0.0;
    bird.path.clear();
    if (!birdIsHeld(bird)) {
      const int column = std::clamp(int(bird.x), 0, cells_.gridWidth() - 1);
      bool water = false;
      for (int r = int(bird.y); r <= int(bird.y) + 3 && !water; ++r) {
        water = r >= 0 && r < cells_.gridHeight() && cells_.mass(column, r) >= 0.05;
      }
      if (!water) ++AnimalStores::of(s_.animals).counters[AnimalCounter::LandedInTheAir];
    }
    return;
  }

  // Only a gain of more than half a cell counts: with a best of 50, 49.4 resets the stall count
  // while 49.6 adds to it.
  if (d < bird.bestDistance - 0.5) {
    bird.bestDistance = d;
    bird.stallSteps = 0;
  } else if (++bird.stallSteps >= 40) {
    bird.stallSteps = 0;
    bird.bestDistance = d;
    if (!findFlightPath(bird)) {
      // No way around: the next decision chooses anew.
      bird.path.clear();
      // birdThink leaves a flying bird alone until steps reaches 2000, so raising it here lets the
      // next decision drop this goal.
      bird.steps = std::max(bird.steps, 2000);
    }
  }

  // The path holds x, y pairs with the next waypoint last. Waypoints within two cells in both axes
  // are dropped; if none remains, dx, dy and d still point at the goal.
  while (bird.path.size() >= 2) {
    const double px = bird.path[bird.path.size() - 2] + 0.5, py = bird.path.back() + 0.5;
    if (std::abs(px - bird.x) < 2.0 && std::abs(py - bird.y) < 2.0) {
      bird.path.resize(bird.path.size() - 2);
      bird.bestDistance = 1e30;
      continue;
    }
    dx = px - bird.x;
    dy = py - bird.y;
    d = std::sqrt(dx * dx + dy * dy);
    break;
  }
  const bool onPath = bird.path.size() >= 2;

  // The speed falls near the target: 0.45 from 3.75 cells on, 0.23 at one cell.
  double speed = std::min(0.45, 0.08 * d + 0.15);
  if (onPath) speed = std::max(speed, 0.25);
  const double wantX = d > 0.0 ? dx / d * speed : 0.0, wantY = d > 0.0 ? dy / d * speed : 0.0;
  // Each axis changes by at most 0.06 per step, so reaching 0.45 from rest takes eight steps.
  bird.vx += std::clamp(wantX - bird.vx, -0.06, 0.06);
  bird.vy += std::clamp(wantY - bird.vy, -0.06, 0.06);

  if (!onPath) {
    // Something ahead: climb while there is room above.
    const bool ahead = blocks(int(std::floor(bird.x + 6.0 * bird.vx)), int(std::floor(bird.y - 1.0 + 6.0 * bird.vy))) ||
                       blocks(int(std::floor(bird.x + 3.0 * bird.vx)), int(std::floor(bird.y)));
    if (ahead && headroom(bird.x, bird.y - 1.0)) {
      bird.vx *= 0.9;
      bird.vy = std::max(bird.vy - 0.12, -0.45);
    }
  }

  // Full move first, then vertical alone, then horizontal alone, so the bird slides along an
  // obstacle; a small lift is the last try before it stops.
  if (headroom(bird.x + bird.vx, bird.y + bird.vy)) {
    bird.x += bird.vx;
    bird.y += bird.vy;
  } else if (headroom(bird.x, bird.y + bird.vy)) {
    bird.y += bird.vy;
  } else if (headroom(bird.x + bird.vx, bird.y)) {
    bird.x += bird.vx;
  } else if (headroom(bird.x, bird.y - 0.3)) {
    bird.y -= 0.3;
  } else {
    bird.vx = bird.vy = 0.0;
  }
  bird.y = std::max(bird.y, 2.0);

  if (bird.vx < -0.03) bird.facingLeft = 1;
  else if (bird.vx > 0.03) bird.facingLeft = 0;
}

// Returns true when a route exists, even with an empty path if the goal's tile is a neighbour of
// the bird's; the bird then flies straight on. Returns false with the path cleared when both share
// a tile or no route lies inside the search window.
template <BirdCellAccess World>
bool Birds<World>::findFlightPath(Animal& bird) {
  bird.path.clear();
  const int tilesX = cells_.gridWidth() / 8, tilesY = cells_.gridHeight() / 8;
  if (tilesX <= 0 || tilesY <= 0) return false;
  const int fromX = std::clamp(int(bird.x) / 8, 0, tilesX - 1), fromY = std::clamp(int(bird.y) / 8, 0, tilesY - 1);
  const int toX = std::clamp(int(bird.goalX) / 8, 0, tilesX - 1), toY = std::clamp(int(bird.goalY) / 8, 0, tilesY - 1);
  if (fromX == toX && fromY == toY) return false;
  const int left = std::max(0, std::min(fromX, toX) - 32), right = std::min(tilesX - 1, std::max(fromX, toX) + 32);
  const int top = std::max(0, std::min(fromY, toY) - 32), bottom = std::min(tilesY - 1, std::max(fromY, toY) + 32);
  const int spanX = right - left + 1, spanY = bottom - top + 1;
  const size_t count = size_t(spanX) * size_t(spanY);
  FlightPathBuffers& b = s_.paths;
  // 0 is untested, 1 passes, 2 is closed, so a tile's cells are read at most once per search.
  b.passable.assign(count, 0);
  b.parent.assign(count, -1);
  b.queue.clear();
  b.queue.reserve(count);
  auto index = [&](int tx, int ty) { return (ty - top) * spanX + (tx - left); };
  const int start = index(fromX, fromY), goal = index(toX, toY);
  // A tile passes when all its 64 cells are open; the bird's and the goal's tiles always pass.
  auto passes = [&](int tx, int ty) {
    const int i = index(tx, ty);
    if (b.passable[size_t(i)] == 0) {
      bool open = true;
      for (int y = ty * 8; y < ty * 8 + 8 && open; ++y) {
        for (int x = tx * 8; x < tx * 8 + 8 && open; ++x) open = cells_.cellKind(x, y) == 0;
      }
      b.passable[size_t(i)] = open || i == start || i == goal ? 1 : 2;
    }
    return b.passable[size_t(i)] == 1;
  };
  static constexpr int kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  b.parent[size_t(start)] = start;
  b.queue.push_back(start);
  for (size_t head = 0; head < b.queue.size(); ++head) {
    const int at = b.queue[head];
    const int tx = left + at % spanX, ty = top + at / spanX;
    for (const auto& step : kSteps) {
      const int nx = tx + step[0], ny = ty + step[1];
      if (nx < left || nx > right || ny < top || ny > bottom) continue;
      const int next = index(nx, ny);
      if (b.parent[size_t(next)] >= 0 || !passes(nx, ny)) continue;
      // A diagonal step needs both side tiles too, or the path would cut across a solid corner.
      if (step[0] != 0 && step[1] != 0 && (!passes(nx, ty) || !passes(tx, ny))) continue;
      b.parent[size_t(next)] = at;
      if (next == goal) {
        // From the goal's parent back to the bird's tile, goal side first: the next step is last.
        for (int i = at; i != start; i = b.parent[size_t(i)]) {
          // Row 6 of the tile leaves the four rows above, 2 to 5, inside the same tile, so an open
          // tile has the needed headroom.
          bird.path.push_back((left + i % spanX) * 8 + 4);
          bird.path.push_back((top + i / spanX) * 8 + 6);
        }
        return true;
      }
      b.queue.push_back(next);
    }
  }
  return false;
}

}  // namespace tn
