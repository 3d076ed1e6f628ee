// The life of the fungi: spawning on free moist soil and on dead wood, growth from the soil, drying,
// drowning, spores drifting with the wind and settling, and the fungi that wait on seed tiles.
// Written against the cell-access contract (with the cell kinds); the plants are read for dead wood and
// tiles taken, and what other subsystems do for a fungus comes through Hooks:
//   const double* soilMoisture(tx, ty)        the moisture of that soil tile, nullptr without soil
//   double takeSoilWater(tx, ty, amount)      amount out of that soil tile: exactly what its moisture lost
//   int openToppedCount()                     soil tiles open to the air above
//   void openToppedTile(i, int& tx, int& ty)  the i-th of them
//   bool shadedByCrown(tx, ty)                a live crown one to five tiles above
//   void addOrganic(x, y, amount)             organic matter into a cell, booked to the fungi source
//   void queueSeedTileUsed(tx, ty)            the seed tile has done its work
//   void waterToSoil(const Fungus&)           a dead fungus's water, into the soil below or the reservoir
//   int seedVariant(tx, ty)                   the kind chosen for a seed tile plus 1, 0 for none
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecology/fungi/FungusPopulation.h"
#include "ecology/fungi/FungusStores.h"
#include "ecology/plants/PlantPopulation.h"
#include "world/core/Seasons.h"
#include "world/core/CellAccess.h"
#include "util/IntegerDivision.h"
#include "world/core/PositionHash.h"

namespace tn {

inline constexpr double kFungusDryDeath = DayUnits;
inline constexpr double kFungusFloodDeath = 30000.0;
inline constexpr double kSporeReleaseUnits = 20000.0;
inline constexpr double kSporeLifetime = 10000.0;

// The season as the fungi see it in one tick.
struct FungusSeason {
  double step = 1.0;      // time units of this tick
  double activity = 0.0;  // vegetation activity; winter rest below 0.02
  double factor = 0.0;    // the fungus season, 0 in winter rest

  template <CellAccess World>
  static FungusSeason of(const World& world) {
    FungusSeason s;
    s.step = world.timeStep();
    s.activity = Seasons::vegetationActivity(world.yearFraction());
    s.factor = Seasons::fungusSeason(world.yearFraction());
    return s;
  }
};

// The tile key of the fungus seed tile list and the scenes: row and column each as 32 bits.
inline uint64_t FungusTileKey(int32_t column, int32_t row) {
  return (uint64_t(uint32_t(row)) << 32) | uint64_t(uint32_t(column));
}

// A fresh seed from the population's generator: its next state, never 0.
inline int32_t FreshFungusSeed(FungusPopulation& population) {
  const uint32_t s = FungusStores::of(population).generator.next();
  return int32_t(s != 0 ? s : 1u);
}

// The kind draw of the spawning.
inline int32_t DrawFungusKind(FungusPopulation& population, bool shaded) {
  const double u = FungusStores::of(population).generator.uniform();
  if (shaded) return u < 0.4 ? FungusFlyAgaric : u < 0.8 ? FungusPorcini : FungusCaps;
  return u < 0.2 ? FungusFlyAgaric : u < 0.4 ? FungusPorcini : FungusCaps;
}

inline Fungus& AddFungus(FungusPopulation& population, int32_t tx, int32_t ty, int32_t kind, int32_t seed) {
  Fungus& f = FungusStores::of(population).fungi.emplace_back();
  f.tileX = tx, f.tileY = ty, f.kind = kind, f.seed = seed;
  return f;
}

inline bool GroundFungusAt(const FungusPopulation& population, int tx, int ty) {
  for (const Fungus& f : FungusStores::of(population).fungi) {
    if (f.kind != FungusTree && !f.dead && f.tileX == tx && f.tileY == ty) return true;
  }
  return false;
}

// Dead wood that a fungus may still grow on.
inline bool IsSoundDeadWood(const Plant& p) { return p.deadWood && p.decay <= 0.8; }

template <class Hooks>
double SoilMoistureOf(Hooks& hooks, int tx, int ty) {
  const double* m = hooks.soilMoisture(tx, ty);
  return m != nullptr ? *m : 0.0;
}

// Soil below, the whole tile open and inside the grid, not flooded, no plant based on it and no ground
// fungus standing on it.
template <CellAccess World, class Hooks>
bool IsFreeSoilTile(const FungusPopulation& population, const std::vector<Plant>& plants, const World& world,
                    Hooks& hooks, int tx, int ty) {
  if (ty < 0 || tx < 0 || hooks.soilMoisture(tx, ty + 1) == nullptr) return false;
  if ((tx + 1) * 8 > world.gridWidth() || (ty + 1) * 8 > world.gridHeight()) return false;
  for (int y = ty * 8; y < ty * 8 + 8; ++y) {
    for (int x = tx * 8; x < tx * 8 + 8; ++x) {
      if (world.cellKind(x, y) != 0) return false;
    }
  }
  if (world.mass(tx * 8 + 4, ty * 8 + 5) >= 0.4f) return false;
  for (const Plant& p : plants) {
    if (p.tileX == tx && p.tileY == ty) return false;
  }
  return !GroundFungusAt(population, tx, ty);
}

// What the soil gave (exactly what its double lost) grows the fungus; the fungus's rounding goes to the
// reservoir, so no water is made or lost.
template <CellAccess World>
void GrowFromSoil(Fungus& f, double taken, World& world) {
  const double sizeBefore = f.size;
  f.size = sizeBefore + taken;
  const double rounding = taken - (f.size - sizeBefore);
  if (rounding != 0.0) world.toReservoir(rounding);
}

// Every tenth tick: ground fungi on moist open soil, tree fungi on dead wood over moist soil.
template <CellAccess World, class Hooks>
void SpawnFungi(FungusPopulation& population, const std::vector<Plant>& plants, World& world, Hooks& hooks,
                const FungusSeason& season) {
  if (season.activity < 0.02) return;
  const double e = season.factor, a = season.step;
  const int n = hooks.openToppedCount();
  if (n > 0) {
    const double p = (e * 0.25 * a * 10.0 / DayUnits) * n * 0.25;
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (FungusStores::of(population).fungi.size() >= size_t(FungusPopulation::FungusLimit)) break;
      const double u = FungusStores::of(population).generator.uniform();
      int tx = 0, ty = 0;
      hooks.openToppedTile(std::min(n - 1, int(u * n)), tx, ty);
      const double m = SoilMoistureOf(hooks, tx, ty);
      if (!(m >= 1.0) || !IsFreeSoilTile(population, plants, world, hooks, tx, ty - 1)) continue;
      const bool shaded = hooks.shadedByCrown(tx, ty - 1);
      double chance = p;
      if (!shaded) chance *= 0.3;
      if (m / 2.5 < 1.0) chance *= m / 2.5;
      if (FungusStores::of(population).generator.uniform() < chance) {
        const int32_t kind = DrawFungusKind(population, shaded);
        AddFungus(population, tx, ty - 1, kind, FreshFungusSeed(population));
      }
    }
  }
  const double q = std::max(0.5, e) * a * 10.0 / DayUnits;
  for (const Plant& p : plants) {
    if (FungusStores::of(population).fungi.size() >= size_t(FungusPopulation::FungusLimit)) break;
    if (!IsSoundDeadWood(p) || !(SoilMoistureOf(hooks, p.tileX, p.tileY + 1) >= 0.3)) continue;
    if (FungusStores::of(population).generator.uniform() < q && population.treeFungiAt(p.tileX, p.tileY) < 3) {
      AddFungus(population, p.tileX, p.tileY, FungusTree, FreshFungusSeed(population));
    }
  }
}

inline void ReleaseSpores(FungusPopulation& population, const Fungus& f) {
  const int count = int(3.0 * FungusStores::of(population).generator.uniform()) + 1;
  const bool tree = f.kind == FungusTree;
  const double side = !tree ? 0.0 : hashFraction(hashSalted(uint32_t(f.seed), 1874907386u)) < 0.5 ? -3.0 : 3.0;
  for (int i = 0; i < count; ++i) {
    if (FungusStores::of(population).spores.size() >= size_t(FungusPopulation::SporeLimit)) break;
    const double u1 = FungusStores::of(population).generator.uniform();
    const double u2 = FungusStores::of(population).generator.uniform();
    const double u3 = FungusStores::of(population).generator.uniform();
    Spore& s = FungusStores::of(population).spores.emplace_back();
    s.x = f.tileX * 8.0 + 4.0 + 0.5 + 2.0 * (u1 - 0.5) + side;
    s.y = f.tileY * 8.0 + 8.0 - (tree ? 6.0 : 4.0);
    s.vx = (u2 - 0.5) * 0.2;
    s.vy = -0.05 - 0.05 * u3;
    s.kind = f.kind;
  }
}

// Every tick: drowning, waiting, ageing, growth, drying and spores; the dead give their water back.
template <CellAccess World, class Hooks>
void FungusLifeTick(FungusPopulation& population, const std::vector<Plant>& plants, World& world, Hooks& hooks,
                    const FungusSeason& season) {
  const double e = season.factor, a = season.step;
  for (Fungus& f : FungusStores::of(population).fungi) {
    if (f.dead) continue;
    if (f.kind == FungusTree) {
      bool wood = false;
      for (const Plant& p : plants) wood = wood || (p.deadWood && p.tileX == f.tileX && p.tileY == f.tileY);
      if (!wood) {
        f.dead = 1;
        continue;
      }
    } else if (world.mass(f.tileX * 8 + 4, f.tileY * 8 + 5) >= 0.4f) {
      f.floodedTime += a;
      if (f.floodedTime > kFungusFloodDeath) {
        f.dead = 1;
        const int x = f.tileX * 8 + 4;
        for (int y = f.tileY * 8 + 7; y >= f.tileY * 8; --y) {
          if (world.isOpen(x, y) && world.mass(x, y) >= 0.0001f) {
            hooks.addOrganic(x, y, f.size * 0.5);
            break;
          }
        }
        continue;
      }
    } else {
      f.floodedTime = 0.0;
    }

    const double* soil = hooks.soilMoisture(f.tileX, f.tileY + 1);
    const double m = soil != nullptr ? *soil : 0.0;
    if (f.waiting) {
      if (e > 0.0 && m >= 1.0) {
        f.waiting = 0;
        if (f.seedTile) {
          hooks.queueSeedTileUsed(f.tileX, f.tileY);
          f.seedTile = 0;
        }
      }
      continue;
    }

    const double lifetime = FungusLifetime(f.seed);
    if (e == 0.0) {
      f.age += 4.0 * a;
    } else {
      f.age += a;
      if (m > 0.3 && f.size < 1.0 && f.age <= 0.85 * lifetime) {
        const double g = std::min({e * 0.0004 * a, m - 0.3, 1.0 - f.size});
        GrowFromSoil(f, hooks.takeSoilWater(f.tileX, f.tileY + 1, g), world);
      }
    }
    if (m > 0.3) {
      f.dryTime = 0.0;
      if (f.age > lifetime) f.dead = 1;
    } else {
      f.dryTime += a;
      if (f.age > lifetime || f.dryTime > kFungusDryDeath) f.dead = 1;
    }

    if (!f.dead && f.age >= 0.35 * lifetime && f.age <= 0.85 * lifetime && f.size > 0.6 && e > 0.0) {
      if (f.sporeTimer + a >= kSporeReleaseUnits) {
        f.sporeTimer = 0.0;
        ReleaseSpores(population, f);
      } else {
        f.sporeTimer += a;
      }
    }
  }

  std::vector<Fungus>& fungi = FungusStores::of(population).fungi;
  size_t kept = 0;
  for (size_t i = 0; i < fungi.size(); ++i) {
    if (fungi[i].dead) {
      if (fungi[i].seedTile) hooks.queueSeedTileUsed(fungi[i].tileX, fungi[i].tileY);
      hooks.waterToSoil(fungi[i]);
      continue;
    }
    if (kept != i) fungi[kept] = fungi[i];
    ++kept;
  }
  fungi.resize(kept);
}

// The first dead wood within reach of a tree-fungus spore settling on tile (tx, ty) takes it, while
// fewer than three live tree fungi share it.
inline void SettleTreeSpore(FungusPopulation& population, const std::vector<Plant>& plants, int tx, int ty) {
  for (const Plant& p : plants) {
    if (!IsSoundDeadWood(p) || std::abs(p.tileX - tx) > 1 || ty < p.tileY - 2 || ty > p.tileY) continue;
    if (population.treeFungiAt(p.tileX, p.tileY) < 3) {
      AddFungus(population, p.tileX, p.tileY, FungusTree, FreshFungusSeed(population));
    }
    return;
  }
}

// Every tick: spores drift with the wind, rise and sink, and settle where the air ends.
template <CellAccess World, class Hooks>
void SporeTick(FungusPopulation& population, const std::vector<Plant>& plants, World& world, Hooks& hooks,
               const FungusSeason& season, int32_t driftCounter) {
  if (FungusStores::of(population).spores.empty()) return;
  const double a = season.step, e = season.factor;
  const double wind = (0.005 + 0.004 * std::sin(2.0 * 3.141592653589793 * driftCounter / 8000.0)) * 8.0 * 0.8;
  std::vector<Spore>& spores = FungusStores::of(population).spores;
  size_t kept = 0;
  for (size_t i = 0; i < spores.size(); ++i) {
    Spore s = spores[i];
    s.age += a;
    const double u1 = FungusStores::of(population).generator.uniform();
    const double u2 = FungusStores::of(population).generator.uniform();
    s.vx += (u1 - 0.5) * 0.02 + (wind - s.vx) * 0.03;
    s.vy += (u2 - 0.5) * 0.01 + (0.03 - s.vy) * 0.02;
    const double nextColumn = std::floor(s.x + s.vx);
    const double row = std::floor(s.y);
    if (s.age > kSporeLifetime || nextColumn < 0.0 || nextColumn >= world.gridWidth() || row >= world.gridHeight()) {
      continue;
    }
    const int cx = int(nextColumn), cy = int(row);
    if (cy < 0 || (world.isOpen(cx, cy) && world.mass(cx, cy) < 0.3f)) {
      s.x += s.vx;
      s.y += s.vy;
      spores[kept++] = s;
      continue;
    }
    const int tx = FloorDiv(int32_t(std::floor(s.x)), 8);
    const int ty = cy < 0 ? 0 : cy / 8;
    if (FungusStores::of(population).fungi.size() >= size_t(FungusPopulation::FungusLimit)) continue;
    if (!(FungusStores::of(population).generator.uniform() < e * 0.25)) continue;
    if (s.kind == FungusTree) {
      SettleTreeSpore(population, plants, tx, ty);
    } else if (IsFreeSoilTile(population, plants, world, hooks, tx, ty) && SoilMoistureOf(hooks, tx, ty + 1) >= 1.0) {
      AddFungus(population, tx, ty, s.kind, FreshFungusSeed(population));
    }
  }
  spores.resize(kept);
}

// After a map edit: fungi lose seed tiles that are gone (waiting ones die), and every fungus seed tile
// gets its waiting fungus or, when a fungus already grows there, is reported used at once.
template <class Hooks>
void SyncFungusSeedTiles(FungusPopulation& population, Hooks& hooks) {
  std::vector<uint64_t> sorted(FungusStores::of(population).seedTiles);
  std::sort(sorted.begin(), sorted.end());
  for (Fungus& f : FungusStores::of(population).fungi) {
    if (!f.seedTile || std::binary_search(sorted.begin(), sorted.end(), FungusTileKey(f.tileX, f.tileY))) continue;
    f.seedTile = 0;
    if (f.waiting) f.dead = 1;
  }
  for (const uint64_t packed : FungusStores::of(population).seedTiles) {
    const int32_t column = int32_t(uint32_t(packed));
    const int32_t row = int32_t(uint32_t(packed >> 32));
    const int variant = hooks.seedVariant(column, row);
    Fungus* standing = nullptr;
    for (Fungus& f : FungusStores::of(population).fungi) {
      if (f.kind != FungusTree && !f.dead && f.tileX == column && f.tileY == row) {
        standing = &f;
        break;
      }
    }
    if (standing != nullptr) {
      if (!standing->seedTile) {
        hooks.queueSeedTileUsed(column, row);
      } else if (standing->waiting && variant > 0) {
        standing->kind = std::min(variant - 1, 2);
      }
      continue;
    }
    if (FungusStores::of(population).fungi.size() >= size_t(FungusPopulation::FungusLimit)) continue;
    const int32_t kind =
        variant > 0 ? std::min(variant - 1, 2) : DrawFungusKind(population, hooks.shadedByCrown(column, row));
    Fungus& f = AddFungus(population, column, row, kind, int32_t(positionHash(column, row) ^ 0x5bd1e995u));
    f.seedTile = 1;
    f.waiting = 1;
  }
}

}  // namespace tn
