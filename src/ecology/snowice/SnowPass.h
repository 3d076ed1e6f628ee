// Snow in the tick: piles that lose their support fall as flakes, tall piles slide onto lower neighbours
// or over edges, snow melts into its cell above 0 degrees and floats off in water; the column index for
// the falling drops and the published pile list. Written against the frozen-cell contract.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ecology/snowice/FrozenCellAccess.h"
#include "ecology/snowice/SnowIceState.h"
#include "ecology/snowice/SnowIceStores.h"

namespace tn {

// The cell of a pile key (row x width + column), by floor division so that no key maps into the grid
// by accident; keys outside the grid give cells outside it.
struct SnowCell {
  int x;
  int y;
};
inline SnowCell SnowCellOf(int32_t key, int width) {
  int y = key / width;
  int x = key % width;
  if (x < 0) {
    x += width;
    --y;
  }
  return {x, y};
}

// A pile's melt in one tenth tick (ten ticks at once) at air temperature T and daylight D, for ticks of
// timeStep time units: the air warms by the simulated clock, so under time-lapse a tick melts as much
// more as it spans (at x100 a summer has a hundredth of the ticks to melt a winter's snow).
inline double SnowMeltPerTenthTick(double air, double daylight, double timeStep) {
  return air * 1.6666666666666667e-6 * (daylight + 1.0) * 10.0 * timeStep;
}

// Rebuilds the column index: for each column its piles from the lowest upwards.
void IndexSnowColumns(SnowCover& cover, int width, int height);
// The key of a pile in that column whose drawn height reaches the row, or -1.
int32_t SnowPileAt(const SnowCover& cover, int width, int column, int row);

// Snow water leaving as flakes: spawn(column, row, water).
template <class Spawn>
concept SnowSpawn = requires(Spawn& s, int column, double row, double water) { s(column, row, water); };

// Collects the slides of every pile taller than 0.8 cells, then applies them in that order.
template <FrozenCellAccess World, SnowSpawn Spawn>
void SettleSnow(SnowIceState& state, World& world, Spawn&& spawn) {
  SnowCover& cover = SnowIceStores::snow(state);
  const int width = world.gridWidth();
  const int height = world.gridHeight();
  std::vector<SnowMove>& moves = SnowIceStores::moves(state);
  moves.clear();
  auto pileWater = [&](int x, int y) {
    const auto pile = cover.piles.find(y * width + x);
    return pile == cover.piles.end() ? 0.0 : pile->second;
  };
  auto solid = [&](int x, int y) { return world.cellKind(x, y) != 0; };
  for (const auto& [key, water] : cover.piles) {
    if (!(4.0 * water > 0.8)) continue;
    const auto [x, y] = SnowCellOf(key, width);
    const double t = y - 4.0 * water;
    double e = water;
    for (const int n : {x - 1, x + 1}) {
      if (n < 0 || n >= width) continue;
      double v = 0.0;
      int h = y;
      int32_t target = -1;
      if (solid(n, y)) {
        if (y == 0) continue;
        bool blocked = false;
        while (solid(n, h)) {
          if (h <= t || h == 0) {
            blocked = true;
            break;
          }
          --h;
        }
        if (blocked) continue;
        if (world.mass(n, h) < 0.5f) {
          target = h * width + n;
          v = h - 4.0 * pileWater(n, h);
        } else {
          v = h + 1;
        }
      } else {
        int j = y;
        int steps = 0;
        while (steps < 4 && world.isOpen(n, j + 1) && world.mass(n, j + 1) < 0.5f) {
          ++j;
          ++steps;
        }
        h = j;
        if (steps == 4) {
          v = y + 5;
          if (y + 5 < height && solid(n, y + 5) && world.mass(n, y + 4) < 0.5f) {
            target = (y + 4) * width + n;
            v = y + 4 - 4.0 * pileWater(n, y + 4);
          }
        } else if (j + 1 < height && solid(n, j + 1) && world.mass(n, j) < 0.5f) {
          target = j * width + n;
          v = j - 4.0 * pileWater(n, j);
        } else {
          v = j + 1;
        }
      }
      const double o = v - t - 0.8;
      if (!(o > 0.0)) continue;
      const double amount = std::min(0.5 * e, o / 16.0);
      moves.push_back({key, target, amount, n, h});
      e -= amount;
    }
  }
  for (const SnowMove& move : moves) {
    const auto source = cover.piles.find(move.source);
    const double have = source == cover.piles.end() ? 0.0 : source->second;
    const double d = std::min(have, move.amount);
    if (move.target < 0) {
      spawn(move.column, move.row + 0.5, d);
    } else {
      cover.piles[move.target] += d;
    }
    if (source != cover.piles.end()) {
      source->second -= d;
      if (source->second <= 0.0) {
        world.toReservoir(source->second);
        cover.piles.erase(source);
      }
    }
    cover.changed = 1;
  }
}

// The snow cover's tenth tick: support, melt requests, floating off, sliding, then the published list.
// Piles outside the grid (none should exist) give their water to the reservoir.
template <FrozenCellAccess World, SnowSpawn Spawn>
void SnowTickPass(SnowIceState& state, World& world, double air, double daylight, double timeStep, Spawn&& spawn) {
  SnowCover& cover = SnowIceStores::snow(state);
  const int width = world.gridWidth();
  const int height = world.gridHeight();
  for (auto pile = cover.piles.begin(); pile != cover.piles.end();) {
    const int32_t key = pile->first;
    double& w = pile->second;
    const auto [x, y] = SnowCellOf(key, width);
    if (x < 0 || y < 0 || y >= height) {
      world.toReservoir(w);
      pile = cover.piles.erase(pile);
      cover.changed = 1;
      continue;
    }
    if (world.cellKind(x, y) != 0 || y + 1 >= height || world.cellKind(x, y + 1) == 0) {
      spawn(x, y + 0.5, w);
      pile = cover.piles.erase(pile);
      cover.changed = 1;
      continue;
    }
    if (air > 0.0) {
      const double m = std::min(w, SnowMeltPerTenthTick(air, daylight, timeStep));
      if (m > 0.0) {
        if (world.mass(x, y) >= 0.5f) {
          const double h = std::max(m, std::min(w, 0.001 * w));
          spawn(x, std::max(0.5, y + 0.5 - 4.0 * w), h);
          w -= h;
          cover.changed = 1;
          if (w <= 1e-9) {
            world.toReservoir(w);
            pile = cover.piles.erase(pile);
            continue;
          }
        } else {
          cover.meltRequests.push_back({key, m});
          world.wakeChunk(x, y);
        }
      }
    }
    ++pile;
  }
  SettleSnow(state, world, spawn);
  if (!cover.changed) return;
  cover.changed = 0;
  std::vector<SnowPileView>& list = SnowIceStores::viewScratch(state);
  list.clear();
  for (const auto& [key, water] : cover.piles) {
    const auto [x, y] = SnowCellOf(key, width);
    list.push_back({x, y, float(4.0 * water)});
  }
  SnowIceStores::view(state).publish(list);
}

// The second phase: melt requests pour into their cells; a pile gives exactly what its cell took.
template <FrozenCellAccess World>
void ApplySnowMelt(SnowCover& cover, World& world) {
  const int width = world.gridWidth();
  for (const SnowCover::MeltRequest& request : cover.meltRequests) {
    const auto pile = cover.piles.find(request.key);
    if (pile == cover.piles.end()) continue;
    const auto [x, y] = SnowCellOf(request.key, width);
    if (x < 0 || y < 0 || y >= world.gridHeight() || world.snapshotKind(x, y) != 0 || !world.chunkMarked(x, y)) {
      continue;
    }
    const float m = world.mass(x, y);
    const double f = std::min(double(1.0f - m), request.amount);
    if (!(f > 0.0)) continue;
    world.mixTemperature(x, y, m, f, 0.0f);
    pile->second -= PourIntoCell(world, x, y, f);
    if (pile->second <= 1e-9) {
      world.toReservoir(pile->second);
      cover.piles.erase(pile);
    }
    cover.changed = 1;
  }
  cover.meltRequests.clear();
}

template <FrozenCellAccess World>
void ApplySnowMelt(SnowIceState& state, World& world) {
  ApplySnowMelt(SnowIceStores::snow(state), world);
}

}  // namespace tn
