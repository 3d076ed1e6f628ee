// Clouds charging and raining or snowing, and every drop falling one tick until it lands.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "world/core/Seasons.h"
#include "ecology/weather/CloudLayer.h"
#include "ecology/weather/WeatherCells.h"
#include "ecology/weather/WeatherRecords.h"
#include "ecology/weather/WeatherStores.h"

namespace tn {

inline constexpr double kCloudEmpty = 1e-9;
inline constexpr double kRainDropWater = 0.25;
inline constexpr double kMaxRainCharge = 6.5;

// The wave of a cloud's charge rate times its water term, at drift counter n.
inline double CloudChargeRate(const Cloud& cloud, int32_t n) {
  const double p = Seasons::TwoPi * double(n) / 2500.0;
  const double r = 97.0 * cloud.speed;
  const double wave = (0.6 * std::sin(r + p) + 0.4 * std::sin(2.3 * p + 1.7 * r)) * 0.8 + 1.0;
  return wave * (0.0002 * cloud.water + 0.01 * std::max(0.0, cloud.water - 250.0));
}

// Charges every cloud and releases its drops (snowflakes in frost); clouds left empty give their rest
// to the reservoir and leave the list. The drift counter of this tick sets the wind and the charge.
template <WeatherCellAccess World>
void ChargeClouds(World& world, CloudLayer& sky, std::vector<FallingDrop>& drops, double airTemperature) {
  const bool frost = airTemperature <= 0.0;
  CloudFields& stores = WeatherStores::of(sky);
  XorShift32& random = stores.generator;
  const int32_t n = stores.driftCounter;
  const double wind = CloudLayer::windAt(n);
  for (Cloud& cloud : stores.clouds) {
    const double t = CloudChargeRate(cloud, n);
    const double q = frost ? std::max(0.1, kRainDropWater * t) : kRainDropWater;
    cloud.rainCharge = std::min(kMaxRainCharge, cloud.rainCharge + std::min(6.0, t));
    const double sigma = 0.004 * cloud.water + 1.5;
    const double scatter = sigma > 8.0 ? 6.4 : 0.8 * sigma;
    int64_t count = 0;
    bool dissolve = false;
    if (cloud.water < 0.5 && !cloud.fresh) {
      dissolve = true;
      count = 1;
    } else {
      cloud.fresh = 0;
      count = int64_t(cloud.rainCharge / q);
    }
    for (int64_t k = 0; k < count && cloud.water > kCloudEmpty; ++k) {
      FallingDrop drop;
      drop.water = dissolve ? cloud.water : std::min(cloud.water, q);
      const double u1 = random.uniform(), u2 = random.uniform(), u3 = random.uniform();
      drop.x = 8.0 * sky.wrap(cloud.x + (u1 + u2 + u3 - 1.5) * 2.0 * scatter);
      drop.y = 8.0 * cloud.size - 1.0 + 2.0 * random.uniform();
      drop.vy = (0.85 + 0.3 * random.uniform()) * 3.5;
      drop.vx = (0.8 + 0.4 * random.uniform()) * wind * 64.0;
      if (frost) {
        drop.snow = 1;
        drop.vx = 0.0;
        drop.vy = (0.8 + 0.4 * random.uniform()) * 0.3;
      }
      cloud.water -= drop.water;
      cloud.rainCharge = std::max(0.0, cloud.rainCharge - drop.water);
      drops.push_back(drop);
    }
  }
  std::erase_if(stores.clouds, [&world](const Cloud& cloud) {
    if (cloud.water > kCloudEmpty) return false;
    world.toReservoir(cloud.water);
    return true;
  });
}

// A drop that leaves the grid: its water to the reservoir, its dirt to the books of what went out
// across the border (like water flushed out at the border, not like dirt a user removed).
template <WeatherCellAccess World>
void LoseDrop(World& world, FallingDrop& drop) {
  world.toReservoir(drop.water);
  world.bookDirtOut(drop.dirt);
  drop.water = 0.0;
  std::fill(std::begin(drop.dirt), std::end(drop.dirt), 0.0);
  drop.life = -1;
}

template <WeatherCellAccess World>
bool InGrid(const World& world, int x, int y) {
  return x >= 0 && y >= 0 && x < world.gridWidth() && y < world.gridHeight();
}

// Inside the grid and not open: rock, earth or ice.
template <WeatherCellAccess World>
bool IsSolidCell(const World& world, int x, int y) {
  return InGrid(world, x, y) && !world.isOpen(x, y);
}

// Sub-steps of a raindrop's tick: one a cell of its speed, so that it never skips a cell.
inline int RainSubSteps(const FallingDrop& drop) {
  return std::max(1, int(std::ceil(std::max(std::fabs(drop.vx), drop.vy))));
}

// The water that stops a falling drop: any for a raindrop, half a cell for a drip.
inline float StoppingMass(const FallingDrop& drop) { return drop.drip ? 0.5f : 1e-4f; }

// True when no sub-step of this tick can stop the drop: every cell of the box from the drop's cell to
// the last sub-step's cell lies in the grid and is open, and every one but the drop's own cell holds
// less water than stops it. A sub-step's column and row are roundings monotone in the step, so the box
// holds every cell the sub-steps visit; the last one is computed as the sub-steps compute it.
template <WeatherCellAccess World>
bool FallsFreely(const World& world, const FallingDrop& drop) {
  const int steps = RainSubSteps(drop);
  const float threshold = StoppingMass(drop);
  const int cx = int(std::floor(drop.x));
  const int cy = int(std::floor(drop.y));
  const int lx = int(std::floor(drop.x + drop.vx * steps / steps));
  const int ly = int(std::floor(drop.y + drop.vy * steps / steps));
  const int x0 = std::min(cx, lx), x1 = std::max(cx, lx);
  const int y0 = std::min(cy, ly), y1 = std::max(cy, ly);
  if (x0 < 0 || y0 < 0 || x1 >= world.gridWidth() || y1 >= world.gridHeight()) return false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!world.isOpen(x, y)) return false;
      if ((x != cx || y != cy) && world.mass(x, y) >= threshold) return false;
    }
  }
  return true;
}

// The sub-steps of a raindrop's or drip's tick, its speed already updated: landing on solid ground or
// water, or leaving the grid.
template <WeatherCellAccess World>
void StepRainDrop(World& world, std::vector<FallingDrop>& drops, std::vector<DropLanding>& landings, int32_t index) {
  FallingDrop& drop = drops[size_t(index)];
  const int steps = RainSubSteps(drop);
  int cx = int(std::floor(drop.x));
  int cy = int(std::floor(drop.y));
  if (IsSolidCell(world, cx, cy)) {
    drop.y -= 1.0;
    return;
  }
  const float threshold = StoppingMass(drop);
  bool landed = false;
  int waterRow = -1;
  for (int j = 1; j <= steps && !landed; ++j) {
    const int px = int(std::floor(drop.x + drop.vx * j / steps));
    const int py = int(std::floor(drop.y + drop.vy * j / steps));
    if (px < 0 || px >= world.gridWidth() || py < 0 || py >= world.gridHeight()) {
      LoseDrop(world, drop);
      return;
    }
    if (px == cx && py == cy) continue;
    if (!world.isOpen(px, py)) {
      landed = true;
    } else if (const float m = world.mass(px, py); m >= threshold) {
      landed = true;
      if (px == cx && m < 1.0f) waterRow = py;
    } else {
      cx = px;
      cy = py;
    }
  }
  if (!landed) {
    drop.x += drop.vx;
    drop.y += drop.vy;
    return;
  }
  if (world.isOpen(cx, cy)) {
    landings.push_back(DropLanding{index, cx, cy, waterRow});
    world.wakeChunk(cx, cy);
    if (waterRow != -1) world.wakeChunk(cx, waterRow);
  }
  if (drop.life >= 0) {
    drop.x = cx + 0.5;
    drop.y = cy + 0.5;
  }
}

// The first part of a raindrop's or drip's tick. In a heavy rain most drops fall through open sky, where
// one look at the box of cells they cross gives what the sub-steps give at a fraction of the work. It
// reads cells and writes only the drop, and no drop's tick changes a cell's kind or mass, so the drops
// can take this look apart from each other and before the ticks of the drops ahead of them.
template <WeatherCellAccess World>
DropLook LookAtDrop(const World& world, FallingDrop& drop) {
  if (drop.splash || drop.forming || drop.snow) return DropLook::WholeTick;
  if (drop.drip) drop.vy = std::min(4.0, drop.vy + 0.15);
  if (!FallsFreely(world, drop)) return DropLook::SubSteps;
  drop.x += drop.vx;
  drop.y += drop.vy;
  return DropLook::Done;
}

// One tick of a raindrop or drip.
template <WeatherCellAccess World>
void MoveRainDrop(World& world, std::vector<FallingDrop>& drops, std::vector<DropLanding>& landings, int32_t index) {
  if (LookAtDrop(world, drops[size_t(index)]) == DropLook::SubSteps) StepRainDrop(world, drops, landings, index);
}

// One tick of a snowflake: wind and sway, piles joined, walls bounced off, settling on solid ground.
// Snow gives the piles: pileAt(x, y) -> key or -1, pileTop(key) -> row of its top, join(key, water) and
// settle(x, y, water) for a flake that lies down on cell (x, y).
template <WeatherCellAccess World, class Snow>
void MoveSnowFlake(World& world, Snow& snow, CloudLayer& sky, std::vector<FallingDrop>& drops,
                   std::vector<DropLanding>& landings, int32_t index, double drift) {
  FallingDrop& flake = drops[size_t(index)];
  int cx = int(std::floor(flake.x));
  const int cy = int(std::floor(flake.y));
  if (InGrid(world, cx, cy)) {
    if (!world.isOpen(cx, cy)) {
      flake.y -= 1.0;
      return;
    }
    if (world.mass(cx, cy) >= 0.5f) {
      landings.push_back(DropLanding{index, cx, cy, -1});
      world.wakeChunk(cx, cy);
      flake.x = cx + 0.5;
      flake.y = cy + 0.5;
      return;
    }
  }
  double nx = flake.x + drift + 0.12 * std::sin(0.15 * flake.y + 97.0 * flake.vy);
  int mx = int(std::floor(nx));
  if (mx < 0 || mx >= world.gridWidth()) {
    LoseDrop(world, flake);
    return;
  }
  const double ny = flake.y + flake.vy;
  const int my = int(std::floor(ny));
  if (my >= world.gridHeight()) {
    LoseDrop(world, flake);
    return;
  }
  auto joinPile = [&](int32_t key) {
    snow.join(key, flake.water);
    flake.water = 0.0;
    flake.life = -1;
  };
  if (my >= 0) {
    int32_t pile = snow.pileAt(mx, my);
    if (pile >= 0 && mx != cx && !(double(my) <= snow.pileTop(pile))) {
      nx = flake.x;
      mx = cx;
      pile = snow.pileAt(mx, my);
    }
    if (pile >= 0) {
      joinPile(pile);
      return;
    }
  }
  if (mx != cx && my >= 0 && InGrid(world, mx, cy) && (!world.isOpen(mx, cy) || world.mass(mx, cy) >= 0.5f)) {
    const int k = int(4.0 * WeatherStores::of(sky).generator.uniform());
    const int d = mx > cx ? 1 : -1;
    int column = cx;
    for (int c = cx - d, taken = 0; taken < k + 1 && c >= 0 && c < world.gridWidth(); c -= d, ++taken) {
      if (!world.isOpen(c, cy) || world.mass(c, cy) >= 0.5f) break;
      column = c;
    }
    mx = column;
    nx = column + 0.5;
  }
  if (my != cy && my >= 0) {
    if (!world.isOpen(mx, my)) {
      // A flake still above the grid has no cell to lie on: its water goes back to the reservoir.
      if (cy < 0) {
        LoseDrop(world, flake);
        return;
      }
      snow.settle(mx, cy, flake.water);
      flake.water = 0.0;
      flake.life = -1;
      return;
    }
    // Above the grid there is no landing cell: the flake falls on and lands from inside.
    if (const float m = world.mass(mx, my); m >= 0.5f && cy >= 0) {
      const int waterRow = m < 1.0f ? my : -1;
      landings.push_back(DropLanding{index, mx, cy, waterRow});
      world.wakeChunk(mx, cy);
      if (waterRow != -1) world.wakeChunk(mx, waterRow);
      flake.x = mx + 0.5;
      flake.y = cy + 0.5;
      return;
    }
  }
  flake.x = nx;
  flake.y = ny;
}

// Every drop of the list moves one tick by its kind, those appended in this tick included. `looks`, when
// given, holds what LookAtDrop already did for the first drops of the list.
template <WeatherCellAccess World, class Snow>
void MoveDrops(World& world, Snow& snow, CloudLayer& sky, std::vector<FallingDrop>& drops,
               std::vector<DropLanding>& landings, const std::vector<DropLook>* looks = nullptr) {
  landings.clear();
  const double snowDrift = CloudLayer::windAt(sky.driftCount()) * 24.0;
  const size_t looked = looks ? std::min(looks->size(), drops.size()) : 0;
  for (size_t i = 0; i < drops.size(); ++i) {
    FallingDrop& drop = drops[i];
    const DropLook look = i < looked ? (*looks)[i] : DropLook::WholeTick;
    if (look == DropLook::Done) continue;
    if (look == DropLook::SubSteps) {
      StepRainDrop(world, drops, landings, int32_t(i));
    } else if (drop.splash) {
      drop.life -= 1;
      drop.x += drop.vx;
      drop.y += drop.vy;
      drop.vy += 0.12;
    } else if (drop.forming) {
      drop.life += 1;
      const int x = int(std::floor(drop.x)), y = int(std::floor(drop.y));
      if (drop.life > 200 || IsSolidCell(world, x, y)) {
        drop.forming = 0;
        drop.life = 0;
      }
    } else if (drop.snow) {
      MoveSnowFlake(world, snow, sky, drops, landings, int32_t(i), snowDrift);
    } else {
      MoveRainDrop(world, drops, landings, int32_t(i));
    }
  }
}

}  // namespace tn
