// A walker in deep water (rising, looking for a bank, swimming, climbing out) and a fox's pounce flight
// with the catch on landing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/walkers/WalkerWorld.h"

namespace tn {

// The bank a swimmer in row row can climb onto in column k: the first standing row whose water covers
// at most half the body, at or below the swimmer's row or straight up a solid bank; -1 without one.
template <CellAccess World, class Hooks>
int SwimLanding(WalkerContext<World, Hooks>& ctx, const WalkerParams& p, int k, int row) {
  const int last = std::min(row + 1, ctx.cells.gridHeight() - 2);
  for (int j = std::max(1, row - p.climb); j <= last; ++j) {
    if (!ctx.canStand(k, j, p.bodyHeight, 1e9f)) continue;
    if (2 * WaterColumnHeight(ctx.cells, k, j, p.bodyHeight) > p.bodyHeight) continue;
    bool reachable = j >= row;
    if (!reachable) {
      reachable = true;
      for (int i = j + 1; i <= row; ++i) {
        if (ctx.cells.isOpen(k, i)) {
          reachable = false;
          break;
        }
      }
    }
    if (reachable) return j;
  }
  return -1;
}

// One tick of a walker in deep water at (col, row).
template <CellAccess World, class Hooks>
void WalkerSwim(WalkerContext<World, Hooks>& ctx, Animal& a, int col, int row) {
  World& cells = ctx.cells;
  const WalkerParams& p = WalkerParamsOf(a);
  if (a.state != AnimalSwim) {
    a.state = AnimalSwim;
    a.path.clear();
    a.running = 0;
    a.thinkCountdown = 0;
    a.goalX = a.x;
  }
  a.vy = 0.0;
  if (row - 1 >= 0 && cells.isOpen(col, row - 1) && cells.mass(col, row - 1) >= 0.5f) {
    a.y = std::max(a.y - 0.25, (row - 1) + 0.99);
    return;
  }
  if (--a.thinkCountdown < 1) {
    a.thinkCountdown = 25;
    const int reach = 16 * p.range;
    int bestK = -1, bestJ = -1;
    for (int dir = -1; dir <= 1; dir += 2) {
      for (int step = 1; step <= reach; ++step) {
        const int k = col + dir * step;
        if (k < 0 || k >= cells.gridWidth()) break;
        const int j = SwimLanding(ctx, p, k, row);
        if (j >= 0) {
          if (bestK < 0 || std::abs(k - col) < std::abs(bestK - col)) bestK = k, bestJ = j;
          break;
        }
        if (!cells.isOpen(k, row) && !cells.isOpen(k, std::max(row - p.climb, 0))) break;  // too high a wall
      }
    }
    if (bestK >= 0) {
      a.goalX = bestK + 0.5;
      a.goalY = bestJ + 0.99;
    } else if (std::fabs(a.goalX - a.x) < 0.5) {
      const double u1 = ctx.nextRandom();
      const double u2 = ctx.nextRandom();
      const double reachCells = (2.0 + 3.0 * u2) * 8.0;
      a.goalY = -1.0;
      a.goalX = std::clamp(u1 >= 0.5 ? a.x + reachCells : a.x - reachCells, 0.5, cells.gridWidth() - 0.5);
    }
  }
  const double d = a.goalX - a.x;
  if (std::fabs(d) < 0.01) return;
  a.facingLeft = d < 0.0 ? 1 : 0;
  double speed = 0.5 * p.walkSpeed;
  if (a.age < AdultAge(a.kind)) speed *= 0.7;
  const double n = a.x + (d < 0.0 ? -1.0 : 1.0) * std::min(std::fabs(d), speed);
  if (a.goalY >= 0.0 && std::fabs(a.goalX - n) < 1.5) {
    a.state = AnimalRest;
    a.thinkCountdown = 0;
    a.underWaterTime = 0.0;
    a.x = a.goalX;
    a.y = a.goalY;
    return;
  }
  const int k = int(std::floor(n));
  if (k == col || cells.isOpen(k, row)) a.x = n;
  else a.goalX = a.x;  // blocked
}

// The catch when a pounce ends: the first prey in the list within 3 columns and 4 rows.
template <CellAccess World, class Hooks>
void FoxCatch(WalkerContext<World, Hooks>& ctx, Animal& fox) {
  for (Animal& prey : AnimalStores::of(ctx.world.pop).animals) {
    if (&prey == &fox || !IsFoxPrey(prey)) continue;
    if (std::fabs(prey.x - fox.x) > 3.0 || std::fabs(prey.y - fox.y) > 4.0) continue;
    double chance = fox.age >= AdultAge(AnimalFox) ? 0.6 : 0.3;
    if (prey.running) chance *= 0.6;
    if (ctx.nextRandom() < chance) {
      ctx.giveToBody(fox, ctx.takeFromBody(prey, std::max(fox.waterNeed() - fox.water, 0.0)));
      double meal = prey.kind == AnimalMouse ? 0.3 : 0.9;
      if (prey.age < AdultAge(prey.kind)) meal *= 0.5;
      fox.food = std::min(fox.food + meal, 1.0);
      ++AnimalStores::of(ctx.world.pop).counters[AnimalCounter::CaughtByFox];
      ctx.hooks.killAnimal(prey, AnimalCounter::Eaten);
    }
    break;
  }
  fox.preyIndex = -1;
}

// One move of a fox's pounce flight: gravity 0.12, a wall stops the sideways flight, the head bumps, and
// the fox lands on ground or in water (or ends the flight after 200 steps) and tries its catch.
template <CellAccess World, class Hooks>
void WalkerJump(WalkerContext<World, Hooks>& ctx, Animal& a) {
  World& cells = ctx.cells;
  const int h = WalkerParamsOf(a).bodyHeight;
  a.vy = std::min(a.vy + 0.12, 1.5);
  const double nx = a.x + a.vx;
  const int k = int(std::floor(nx));
  if (k < 0 || k >= cells.gridWidth()) {
    a.vx = 0.0;
  } else {
    bool blocked = false;
    const int top = int(std::floor(a.y));
    for (int i = 0; i < h && !blocked; ++i) {
      const int r = top - i;
      blocked = r >= 0 && r < cells.gridHeight() && !cells.isOpen(k, r);
    }
    if (blocked) a.vx = 0.0;
    else a.x = nx;
  }
  const int column = int(std::floor(a.x));
  ++a.steps;
  const bool over = a.steps > 200;
  bool landed = false;
  const double ny = a.y + a.vy;
  if (a.vy < 0.0) {
    const int head = int(std::floor(ny)) - h + 1;
    if (head < 0 || !cells.isOpen(column, head)) a.vy = 0.0;
    else a.y = ny;
  } else if (a.vy > 0.0 && !over) {
    double p = a.y;
    while (p < ny) {
      p = std::min(p + 0.5, ny);
      const int q = int(std::floor(p));
      if (q + 1 >= cells.gridHeight() || !cells.isOpen(column, q + 1) || cells.mass(column, q) >= 0.5f) {
        a.y = q + 0.99;
        landed = true;
        break;
      }
    }
    if (!landed) a.y = ny;
  }
  if (!landed && !over) return;
  a.state = AnimalRest;
  a.vx = a.vy = 0.0;
  a.thinkCountdown = 25;
  FoxCatch(ctx, a);
}

}  // namespace tn
