// Ice in the tick: every tenth tick the ice cover decides what thaws, falls, sinks, rises and freezes and
// writes requests; the second phase carries them out. Written against the frozen-cell contract
// (FrozenCellAccess.h), so the simulation and the tests run the same code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ecology/snowice/FrozenCellAccess.h"
#include "ecology/snowice/SnowIceState.h"
#include "ecology/snowice/SnowIceStores.h"
#include "ecology/weather/SkyHandle.h"

namespace tn {

inline constexpr float kIceWetMass = 1e-4f;

// Keys of the ice cover: row x grid width + column; the map holds only keys of cells in the grid.
struct IceCell {
  int x;
  int y;
};
inline IceCell IceCellOf(int32_t key, int width) { return {key % width, key / width}; }

// The chance that a cell is asked to freeze at air temperature T with k ice cells beside it, under
// the damping U (1 at a surface, 2 m + 1 under m ice cells).
inline double FreezeChance(double airTemperature, int iceBeside, int damping) {
  return airTemperature * -10.0 / 25000.0 * (20.0 * iceBeside + 1.0) / damping;
}

// What the ice tick reads of the world besides the cells.
struct IceWeather {
  double air;       // T, degrees
  double daylight;  // D, 0..1
};

namespace ice_detail {

template <FrozenCellAccess World>
bool MovingWater(const World& w, int x, int y) {
  if (!w.isOpen(x, y) || w.mass(x, y) < kIceWetMass) return false;
  return w.verticalFlux(x, y) >= 0.02f || std::fabs(w.horizontalFlux(x, y)) >= 0.02f ||
         (x > 0 && std::fabs(w.horizontalFlux(x - 1, y)) >= 0.02f);
}

template <FrozenCellAccess World>
bool CalmWater(const World& w, int x, int y) {
  return w.verticalFlux(x, y) < 0.005f && std::fabs(w.horizontalFlux(x, y)) < 0.005f &&
         (x == 0 || std::fabs(w.horizontalFlux(x - 1, y)) < 0.005f);
}

inline bool IsRoot(const std::vector<int32_t>& roots, int32_t key) {
  return std::binary_search(roots.begin(), roots.end(), key);
}

// The top row of the unbroken run of ice cells ending at (x, y).
inline int IceColumnTop(const IceCover& cover, int x, int y, int width) {
  int t = y;
  while (t > 0 && cover.ice.count((t - 1) * width + x) != 0) --t;
  return t;
}

}  // namespace ice_detail

// The sun tiles' melt of the tenth tick: strength e melts the first ice or snow below each sun tile and
// records which rows the sun reaches. sunTiles are packed (row << 32) | column.
template <FrozenCellAccess World>
void SunMeltIce(SnowIceState& state, World& world, const std::vector<uint64_t>& sunTiles, double strength,
                SkyHandle& sky) {
  IceCover& cover = SnowIceStores::ice(state);
  cover.sunlitTopRow.clear();
  cover.sunlitBottomRow.clear();
  if (sunTiles.empty() || !(strength > 0.0)) return;
  const int width = world.gridWidth();
  const int height = world.gridHeight();
  cover.sunlitTopRow.assign(size_t(width), height);
  cover.sunlitBottomRow.assign(size_t(width), -1);
  for (const uint64_t packed : sunTiles) {
    const int tx = int(uint32_t(packed));
    const int ty = int(uint32_t(packed >> 32));
    const int endRow = std::min(8 * ty + 72, height);
    for (int x = 8 * tx; x < std::min(8 * tx + 8, width); ++x) {
      int k = 8 * ty;
      for (; k < endRow; ++k) {
        const int32_t key = k * width + x;
        const uint8_t kind = world.cellKind(x, k);
        if (kind == 2) {
          const auto entry = cover.ice.find(key);
          if (entry != cover.ice.end() && strength > sky.uniform() * entry->second) {
            cover.meltRequests.push_back(key);
            world.wakeChunk(x, k);
          }
          break;
        }
        if (kind != 0) break;
        SnowCover& snow = SnowIceStores::snow(state);
        const auto pile = snow.piles.find(key);
        if (pile != snow.piles.end()) {
          snow.meltRequests.push_back({key, std::min(pile->second, strength)});
          world.wakeChunk(x, k);
          break;
        }
        if (world.mass(x, k) >= kIceWetMass) break;
      }
      const int ended = std::min(endRow - 1, k);
      cover.sunlitTopRow[size_t(x)] = std::min(cover.sunlitTopRow[size_t(x)], 8 * ty);
      cover.sunlitBottomRow[size_t(x)] = std::max(cover.sunlitBottomRow[size_t(x)], ended);
    }
  }
}

// Thawing and repair, falling, and the sinking and rising decisions of a tenth tick, over the ice cells.
// Ice under a solid tile leaves as a falling drop. roots: sorted keys of the plants' root cells.
template <FrozenCellAccess World>
void IceDecide(SnowIceState& state, World& world, IceWeather weather, const std::vector<int32_t>& roots,
               SkyHandle& sky) {
  using namespace ice_detail;
  IceCover& cover = SnowIceStores::ice(state);
  const int width = world.gridWidth();
  const int height = world.gridHeight();
  const double T = weather.air;
  const double D = weather.daylight;

  // Thawing and repair.
  for (auto entry = cover.ice.begin(); entry != cover.ice.end();) {
    const int32_t key = entry->first;
    const auto [x, y] = IceCellOf(key, width);
    const uint8_t kind = world.cellKind(x, y);
    if (kind == 1) {
      FallingDrop drop;
      drop.x = x + 0.5;
      drop.y = y + 0.5;
      drop.vy = 0.5;
      drop.water = entry->second;
      drop.temperature = 0.0f;
      sky.dropFalls(drop);
      entry = cover.ice.erase(entry);
      continue;
    }
    if (kind != 2) {
      world.setKind(x, y, 2);
      world.wakeChunk(x, y);
    }
    double warmest = 0.0;
    constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kNeighbours) {
      const int nx = x + step[0], ny = y + step[1];
      if (!world.isOpen(nx, ny) || world.mass(nx, ny) < kIceWetMass) continue;
      warmest = std::max(warmest, double(world.temperature(nx, ny)));
    }
    bool thaw = IsRoot(roots, key) || (T > 0.0 && sky.uniform() < (D + 1.0) * T * 10.0 / 50000.0) ||
                (warmest > 0.5 && sky.uniform() < warmest * 10.0 / 25000.0);
    if (!thaw) {
      const bool moving = (x > 0 && MovingWater(world, x - 1, y)) || (x + 1 < width && MovingWater(world, x + 1, y)) ||
                          (y > 0 && MovingWater(world, x, y - 1));
      thaw = moving && sky.uniform() < 0.01;
    }
    if (thaw) {
      cover.meltRequests.push_back(key);
      world.wakeChunk(x, y);
    }
    ++entry;
  }

  // Falling into a dry void, a column one cell per tenth tick (lowest cells first).
  std::vector<int32_t>& falling = SnowIceStores::falling(state);
  falling.clear();
  auto dryVoidBelow = [&](int x, int y) {
    return y + 1 < height && world.isOpen(x, y + 1) && world.mass(x, y + 1) < kIceWetMass;
  };
  for (auto entry = cover.ice.rbegin(); entry != cover.ice.rend(); ++entry) {
    const auto [x, y] = IceCellOf(entry->first, width);
    if (dryVoidBelow(x, y) && !IsRoot(roots, entry->first + width)) falling.push_back(entry->first);
  }
  for (const int32_t key : falling) {
    const auto [x, y] = IceCellOf(key, width);
    const auto entry = cover.ice.find(key);
    if (entry == cover.ice.end() || !dryVoidBelow(x, y)) continue;
    const double water = entry->second;
    cover.ice.erase(entry);
    cover.ice[key + width] = water;
    world.setKind(x, y, 0);
    world.setKind(x, y + 1, 2);
    world.wakeChunk(x, y);
    world.wakeChunk(x, y + 1);
  }

  // Shallow water below: the ice sinks through it.
  for (auto entry = cover.ice.rbegin(); entry != cover.ice.rend(); ++entry) {
    const auto [x, y] = IceCellOf(entry->first, width);
    if (y + 1 >= height || !world.isOpen(x, y + 1) || IsRoot(roots, entry->first + width)) continue;
    const float below = world.mass(x, y + 1);
    if (below < kIceWetMass || below >= 0.5f) continue;
    cover.shallowSinkRequests.push_back(entry->first);
    world.wakeChunk(x, y);
    world.wakeChunk(x, y + 1);
  }

  // Deep water below: the ice column sinks beside a dry top, or rises when water presses from below.
  auto openBelowHalf = [&](int x, int y) { return world.isOpen(x, y) && world.mass(x, y) < 0.5f; };
  for (const auto& [key, water] : cover.ice) {
    const auto [x, y] = IceCellOf(key, width);
    if (y + 1 >= height || !world.isOpen(x, y + 1)) continue;
    const float L = world.mass(x, y + 1);
    if (L < 0.5f) continue;
    const int t = IceColumnTop(cover, x, y, width);
    if (t == 0 || !world.isOpen(x, t - 1) || IsRoot(roots, (t - 1) * width + x)) continue;
    auto dryBeside = [&](int s) {
      return s >= 0 && s < width && t + 1 < height && openBelowHalf(s, t) && openBelowHalf(s, t + 1);
    };
    const bool hasLeft = x > 0;
    const bool hasRight = x + 1 < width;
    bool sink = false;
    bool rise = false;
    if (hasLeft && openBelowHalf(x - 1, t - 1)) {
      sink = dryBeside(x - 1) || dryBeside(x + 1);
    } else if (hasRight && openBelowHalf(x + 1, t - 1)) {
      sink = (hasLeft && dryBeside(x - 1)) || dryBeside(x + 1);
    } else if (L >= 0.99f) {
      const int below = y + 1;  // a plain copy: lambdas may not name a structured binding before clang 16
      auto pressingColumn = [&](int s) {
        if (s < 0 || s >= width) return false;
        for (int r = t - 1; r <= below; ++r) {
          if (!world.isOpen(s, r) || world.mass(s, r) < 0.5f) return false;
        }
        return CalmWater(world, s, t - 1) && CalmWater(world, s, t);
      };
      rise = world.mass(x, t - 1) >= 0.5f || pressingColumn(x - 1) || pressingColumn(x + 1) ||
             (world.confined(x, y + 1) && world.weightAbove(x, y + 1) > float(y - t + 1) + 1.0f);
    }
    if (!sink && !rise) continue;
    (sink ? cover.deepSinkRequests : cover.riseRequests).push_back(key);
    world.wakeChunk(x, t - 1);
    world.wakeChunk(x, y + 1);
  }
}

// Freezing of the cells of one busy chunk (x0..x1 - 1, y0..y1 - 1) at air temperature T below 0.
template <FrozenCellAccess World>
void FreezeChunkCells(SnowIceState& state, World& world, double T, const std::vector<int32_t>& roots,
                      SkyHandle& sky, int x0, int y0, int x1, int y1) {
  using namespace ice_detail;
  IceCover& cover = SnowIceStores::ice(state);
  const int width = world.gridWidth();
  const int height = world.gridHeight();
  const bool sunlit = !cover.sunlitTopRow.empty();
  auto isIce = [&](int x, int y) { return world.cellKind(x, y) == 2 && x >= 0 && y >= 0 && x < width && y < height; };
  for (int i = std::max(y0, 1); i < y1; ++i) {
    for (int j = x0; j < x1; ++j) {
      const int32_t key = i * width + j;
      if (!world.isOpen(j, i) || world.mass(j, i) < 0.5f || IsRoot(roots, key)) continue;
      const float temperature = world.temperature(j, i);
      if (temperature != -1000.0f && temperature > 0.5f) continue;
      if (sunlit && cover.sunlitTopRow[size_t(j)] <= i && i <= cover.sunlitBottomRow[size_t(j)]) continue;
      int above = 0;
      while (above < 4 && i - above - 1 >= 0 && isIce(j, i - above - 1)) ++above;
      if (above >= 4) continue;
      int damping = 2 * above + 1;
      if (above == 0) {
        if (!world.isOpen(j, i - 1) || world.mass(j, i - 1) >= 0.5f || !CalmWater(world, j, i)) continue;
        if (std::fabs(world.horizontalFlux(j, i - 1)) >= 0.005f) continue;
        if (j > 0 && std::fabs(world.horizontalFlux(j - 1, i - 1)) >= 0.005f) continue;
        auto dryNeighbour = [&](int n) { return world.isOpen(n, i) && world.mass(n, i) < 0.5f; };
        if (dryNeighbour(j - 1) || dryNeighbour(j + 1)) continue;
        int below = 0;
        while (below < 4 && isIce(j, i + below + 1)) ++below;
        if (below >= 4) continue;
        damping = 1;
      }
      const int beside = (isIce(j - 1, i) ? 1 : 0) + (isIce(j + 1, i) ? 1 : 0);
      if (FreezeChance(T, beside, damping) > sky.uniform()) {
        cover.freezeRequests.push_back(key);
        world.rearmChunk(j, i);
      }
    }
  }
}

// The second phase: carries out the requests of this tick that still hold, then empties them all.
template <FrozenCellAccess World>
void ApplyIceRequests(SnowIceState& state, World& world) {
  using namespace ice_detail;
  IceCover& cover = SnowIceStores::ice(state);
  const int width = world.gridWidth();
  const int height = world.gridHeight();
  auto inGrid = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
  auto openBoth = [&](int x, int y) { return world.cellKind(x, y) == 0 && world.snapshotKind(x, y) == 0; };
  auto liveIce = [&](int32_t key) { return cover.ice.count(key) != 0 && world.cellKind(key % width, key / width) == 2; };
  // Pours water into (x, y) with its temperature and books the float rounding in the reservoir.
  auto pour = [&](int x, int y, double water, float temperature) {
    world.mixTemperature(x, y, world.mass(x, y), water, temperature);
    world.toReservoir(water - PourIntoCell(world, x, y, water));
  };
  auto moveEntries = [&](int x, int from, int to, int step) {
    // Moves the entries of rows from..to (inclusive, walking by step) one row in the direction -step.
    for (int r = from;; r += step) {
      const auto entry = cover.ice.find(r * width + x);
      if (entry != cover.ice.end()) {
        const double water = entry->second;
        cover.ice.erase(entry);
        cover.ice[(r - step) * width + x] = water;
      }
      if (r == to) break;
    }
  };

  for (const int32_t key : cover.freezeRequests) {
    const auto [x, y] = IceCellOf(key, width);
    if (!world.chunkMarked(x, y) || !openBoth(x, y) || world.mass(x, y) < 0.25f) continue;
    world.moveDirtDown(x, y);
    double& frozen = cover.ice[key];
    frozen += double(world.mass(x, y));
    EmptyCell(world, x, y);
    world.setKind(x, y, 2);
    if (y > 0 && world.chunkMarked(x, y - 1) && openBoth(x, y - 1)) {
      const float thin = world.mass(x, y - 1);
      if (thin > 0.0f && thin < 0.5f) {
        frozen += double(thin);
        EmptyCell(world, x, y - 1);
      }
    }
  }

  for (const int32_t key : cover.shallowSinkRequests) {
    const auto [x, y] = IceCellOf(key, width);
    if (!liveIce(key) || !inGrid(x, y + 1) || !world.isOpen(x, y + 1)) continue;
    double f = double(world.mass(x, y + 1));
    if (!(f < 0.5) || !world.chunkMarked(x, y) || !world.chunkMarked(x, y + 1)) continue;
    if (inGrid(x, y + 2) && world.chunkMarked(x, y + 2) && openBoth(x, y + 2)) {
      pour(x, y + 2, f, world.temperature(x, y + 1));
      world.moveDirt(x, y + 1, x, y + 2, 1.0);
      f = 0.0;
    }
    EmptyCell(world, x, y + 1);
    const double water = cover.ice[key] + f;
    cover.ice.erase(key);
    cover.ice[key + width] = water;
    world.setKind(x, y, 0);
    world.setKind(x, y + 1, 2);
  }

  for (const int32_t key : cover.riseRequests) {
    const auto [x, y] = IceCellOf(key, width);
    if (!liveIce(key)) continue;
    const int t = IceColumnTop(cover, x, y, width);
    if (t == 0 || !openBoth(x, t - 1) || !world.chunkMarked(x, t - 1) || !world.chunkMarked(x, y)) continue;
    const float f = world.mass(x, t - 1);
    world.storePouredMass(x, y, f);
    world.mixTemperature(x, y, 0.0f, double(f), world.temperature(x, t - 1));
    world.moveDirt(x, t - 1, x, y, 1.0);
    world.clearHorizontalFlux(x, y);
    EmptyCell(world, x, t - 1);
    moveEntries(x, t, y, 1);
    world.setKind(x, y, 0);
    world.setKind(x, t - 1, 2);
  }

  for (const int32_t key : cover.deepSinkRequests) {
    const auto [x, y] = IceCellOf(key, width);
    if (!liveIce(key) || y + 1 >= height) continue;
    const int t = IceColumnTop(cover, x, y, width);
    if (t == 0 || !openBoth(x, t - 1) || !openBoth(x, y + 1)) continue;
    if (!world.chunkMarked(x, t - 1) || !world.chunkMarked(x, y + 1)) continue;
    const float L = world.mass(x, y + 1);
    if (L < 0.5f) continue;
    pour(x, t - 1, double(L), world.temperature(x, y + 1));
    world.moveDirt(x, y + 1, x, t - 1, 1.0);
    EmptyCell(world, x, y + 1);
    moveEntries(x, y, t, -1);
    world.setKind(x, t, 0);
    world.setKind(x, y + 1, 2);
  }

  for (const int32_t key : cover.meltRequests) {
    const auto entry = cover.ice.find(key);
    if (entry == cover.ice.end()) continue;
    const auto [x, y] = IceCellOf(key, width);
    if (!inGrid(x, y) || !world.chunkMarked(x, y) || world.cellKind(x, y) != 2) continue;
    const double water = entry->second;
    cover.ice.erase(entry);
    world.setKind(x, y, 0);
    pour(x, y, water, 0.0f);
  }

  cover.freezeRequests.clear();
  cover.shallowSinkRequests.clear();
  cover.riseRequests.clear();
  cover.deepSinkRequests.clear();
  cover.meltRequests.clear();
}

}  // namespace tn
