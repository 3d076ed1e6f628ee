// Seeds: grown plants throw them in late summer, they fly with the wind or fall, float and drift on
// water, and where they come to rest above earth they become lying seeds. Written against the
// cell-access contract; what else a seed needs comes through Hooks:
//   float horizontalFlux(x, y)        the water's flow at the cell's right face
//   bool hasEarth(tx, ty)             one of the tile's layers holds an earth kind
//   bool shadedByCrown(tx, ty)        a live crown stands one to five tiles above
//   int chooseLayer(tx, ty, skip)     the layer of a new plant, -1 when none is free
//   bool anyBird()                    a live bird carries heavy seeds, so they fall where they grow
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantStores.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/Seasons.h"
#include "world/core/CellAccess.h"

namespace tn {

// Counter slots of PlantPopulation::counters.
enum PlantCounter : int {
  CountThrown = 0,
  CountEdge,
  CountFloated,
  CountLanded,
  CountRow,
  CountNoEarth,
  CountNeighbour,
  CountNotOpen,
  CountShade,
  CountFull,
  CountLying,
  CountSprouted,
  CountExpired,
  CountYoungDrowned,
  CountYoungDried,
  CountNotThrown,
};

inline constexpr double kSeedFloatAge = DayUnits;

// Wind for seeds in cells a tick at that drift counter of the cloud layer.
inline double SeedWind(int32_t driftCounter) {
  return (0.005 + 0.004 * std::sin(Seasons::TwoPi * double(driftCounter) / 8000.0)) * 8.0 * 1.2;
}

template <CellAccess World>
bool IsSolidCell(const World& world, int x, int y) {
  return x >= 0 && y >= 0 && x < world.gridWidth() && y < world.gridHeight() && !world.isOpen(x, y);
}

// Grown, healthy plants throw one to three seeds every 15000 units half the time, while the year
// stands between 0.5 and 0.7.
template <CellAccess World>
void ReleaseSeeds(PlantPopulation& population, const World& world, bool anyBird) {
  PlantFields& stores = PlantStores::of(population);
  const double a = world.timeStep();
  const double y = world.yearFraction();
  const double f = y - std::floor(y);
  if (f < 0.5 || f >= 0.7) return;
  XorShift32& random = stores.generator;
  for (Plant& p : stores.plants) {
    if (!p.canFlower()) continue;
    p.seedTimer += a;
    if (p.seedTimer < 15000.0) continue;
    p.seedTimer = 0.0;
    if (random.uniform() > 0.5) continue;
    const int throwCount = int(3.0 * random.uniform()) + 1;
    const PlantShapeList& shape = p.shape();
    for (int n = 0; n < throwCount; ++n) {
      if (p.absorbedWater <= 0.0) break;
      if (stores.plants.size() + stores.seeds.size() >= size_t(PlantPopulation::PlantLimit)) {
        stores.counters[CountNotThrown] += throwCount - n;
        break;
      }
      const int first = int(random.uniform() * shape.count);
      int cell = first;
      for (int step = 0; step < shape.count; ++step) {
        const int j = (first + step) % shape.count;
        if (shape.cells[j].part == PlantFoliage && p.shapeCells[j] > 0.0) {
          cell = j;
          break;
        }
      }
      Seed seed;
      const double u1 = random.uniform(), u2 = random.uniform();
      seed.x = double((p.tileX + shape.cells[cell].dx) * 8) + 8.0 * u1;
      seed.y = double((p.tileY + shape.cells[cell].dy) * 8) + 8.0 * u2;
      seed.vx = (random.uniform() - 0.5) * 0.1;
      seed.drift = (random.uniform() - 0.5) * 2.0 * 0.08;
      const uint32_t own = p.effectiveGenome();
      if (random.uniform() < 0.05) {
        const uint32_t fresh = random.next();
        seed.genome = fresh != 0 ? fresh : 1u;
      } else {
        seed.genome = own;
      }
      if ((own & 0xfff00000u) == 0xf1a00000u) seed.genome = (seed.genome & 0xfffffu) | 0xf1a00000u;
      if (PlantSpeciesTable[PlantSpeciesOfGenome(seed.genome)].heavySeed && !anyBird) {
        const double u6 = random.uniform(), u7 = random.uniform();
        const int d = int(9.0 * u6) + 2;
        const double x2 = seed.x + (u7 >= 0.5 ? 8.0 * d : -8.0 * d);
        const double column = std::floor(x2);
        if (column >= 0 && column < world.gridWidth()) {
          const int row0 = int(std::floor(seed.y));
          for (int r = row0; r > row0 - 40 && r >= 0; --r) {
            if (world.isOpen(int(column), r)) {
              seed.x = x2;
              seed.y = r + 0.5;
              break;
            }
          }
        }
      }
      seed.water = std::min(1.0, p.absorbedWater);
      p.absorbedWater -= seed.water;
      stores.seeds.push_back(seed);
      ++stores.counters[CountThrown];
    }
  }
}

// A landed seed becomes a lying seed where it rests on a tile's bottom row above earth with a layer
// free; each refusal is counted. The population's tile index must be fresh; it is kept so.
template <CellAccess World, class Hooks>
bool SproutSeed(PlantPopulation& population, const World& world, Hooks& hooks, const Seed& seed, int cx, int cy) {
  PlantFields& stores = PlantStores::of(population);
  int32_t* counters = stores.counters;
  if (stores.plants.size() >= size_t(PlantPopulation::PlantLimit)) {
    ++counters[CountFull];
    return false;
  }
  const int tx = cx / 8, ty = cy / 8;
  const int belowRow = (ty + 1) * 8;
  if (cy % 8 != 7 || belowRow + 7 >= world.gridHeight() || !world.isOpen(tx * 8 + 4, cy) ||
      world.isOpen(tx * 8 + 4, belowRow)) {
    ++counters[CountRow];
    return false;
  }
  if (!hooks.hasEarth(tx, ty + 1)) {
    ++counters[CountNoEarth];
    return false;
  }
  const PlantTileIndex& index = stores.tileIndex;
  bool blocked[2] = {false, false};
  for (int y = ty - 1; y <= ty + 1; ++y) {
    for (int x = tx - 1; x <= tx + 1; ++x) {
      const bool here = x == tx && y == ty;
      if (index.seedsAt(x, y) > 0 || (here && index.plantsAt(x, y, 0) + index.plantsAt(x, y, 1) > 0)) {
        blocked[0] = blocked[1] = true;
      }
      for (int layer = 0; layer < 2; ++layer) blocked[layer] = blocked[layer] || index.plantsAt(x, y, layer) > 0;
    }
  }
  if (blocked[0] && blocked[1]) {
    ++counters[CountNeighbour];
    return false;
  }
  const int layer = hooks.chooseLayer(tx, ty, stores.plants.size());
  if (layer < 0) {
    ++counters[CountNotOpen];
    return false;
  }
  if (hooks.shadedByCrown(tx, ty) &&
      stores.generator.uniform() < PlantSpeciesTable[PlantSpeciesOfGenome(seed.genome)].shadeRefusal) {
    ++counters[CountShade];
    return false;
  }
  Plant& p = stores.plants.emplace_back();
  p.tileX = tx, p.tileY = ty, p.absorbedWater = seed.water, p.genome = seed.genome, p.isSeed = 1, p.layer = layer;
  stores.tileIndex.addPlant(p, 1);
  ++counters[CountLying];
  return true;
}

// Every seed flies, floats or lands; lost and refused seeds give their water to the reservoir.
template <CellAccess World, class Hooks>
void SeedFlight(PlantPopulation& population, World& world, Hooks& hooks, int32_t driftCounter) {
  PlantFields& stores = PlantStores::of(population);
  const double a = world.timeStep();
  const double wind = SeedWind(driftCounter);
  int32_t* counters = stores.counters;
  std::vector<Seed>& seeds = stores.seeds;
  const int width = world.gridWidth(), height = world.gridHeight();
  auto inGrid = [&](double col, double row) { return col >= 0 && row >= 0 && col < width && row < height; };
  size_t kept = 0;
  for (size_t i = 0; i < seeds.size(); ++i) {
    Seed s = seeds[i];
    s.age += a;
    double colD = std::floor(s.x), rowD = std::floor(s.y);
    enum { Keep, Lost, Land } fate = Keep;
    if (!inGrid(colD, rowD)) {
      if (!(s.floating && s.age > kSeedFloatAge)) ++counters[CountEdge];
      fate = Lost;
    } else {
      int col = int(colD), row = int(rowD);
      const float m = world.mass(col, row);
      if (!s.floating && m >= 0.3f) {
        s.floating = 1;
      } else if (s.floating && m < 0.1f) {
        s.floating = 0;
      }
      const PlantSpecies& species = PlantSpeciesTable[PlantSpeciesOfGenome(s.genome)];
      if (!s.floating) {
        if (species.heavySeed) {
          s.vx = 0.97 * s.vx;
          s.vy = std::min(0.5, s.vy + 0.02);
        } else {
          s.vy = species.seedFallSpeed;
          const double u = stores.generator.uniform();
          s.vx += (u - 0.5) * 0.012 + (species.seedWindDrift * wind + s.drift - s.vx) * 0.02;
        }
        const double x2 = s.x + s.vx;
        const double col2 = std::floor(x2);
        if (inGrid(col2, row) && !world.isOpen(int(col2), row)) {
          s.vx = 0.0;
        } else {
          s.x = x2;
          colD = col2;
        }
        const double y2 = s.y + s.vy;
        const double lastRow = std::floor(y2);
        bool stopped = false;
        if (colD >= 0 && colD < width) {
          col = int(colD);
          for (double r = rowD + 1; r <= lastRow && r < height; ++r) {
            if (r >= 0 && !world.isOpen(col, int(r))) {
              s.y = r - 0.5;
              stopped = true;
              break;
            }
          }
        }
        if (stopped) {
          fate = Land;
        } else {
          s.y = y2;
          if (!inGrid(colD, y2)) {
            if (!(s.floating && s.age > kSeedFloatAge)) ++counters[CountEdge];
            fate = Lost;
          }
        }
      } else {
        if (row > 0 && world.isOpen(col, row - 1) && world.mass(col, row - 1) >= 0.3f) s.y -= 0.25;
        const double u = stores.generator.uniform();
        const double left = col > 0 ? double(hooks.horizontalFlux(col - 1, row)) : 0.0;
        const double q = std::clamp((left + double(hooks.horizontalFlux(col, row))) * 0.5 / std::max(0.2, double(m)), -0.3, 0.3);
        s.vx = (u - 0.5) * 0.01 + 0.2 * wind + q;
        const double col2 = std::floor(s.x + s.vx);
        if (!IsSolidCell(world, int(col2), row)) s.x += s.vx;
        const bool old = s.age > kSeedFloatAge;
        const bool belowOpen = row + 1 >= height || world.isOpen(col, row + 1);
        if (belowOpen) {
          if (row + 2 < height && !world.isOpen(col, row + 2)) {
            s.y = row + 1.5;
            fate = Land;
            if (old) ++counters[CountFloated];
          } else if (old) {
            ++counters[CountFloated];
            fate = Lost;
          }
        } else {
          const bool shallow = m < 0.35f || row == 0 || world.mass(col, row - 1) <= 0.3f;
          if (shallow) {
            fate = Land;
            if (old) ++counters[CountFloated];
          } else if (old) {
            ++counters[CountFloated];
            fate = Lost;
          }
        }
      }
    }
    if (fate == Land) {
      ++counters[CountLanded];
      const double cx = std::floor(s.x), cy = std::floor(s.y);
      // A floating seed the water pushed over the map's edge as it landed rests on no tile's row: it is
      // refused as such, so that every landed seed is either a lying seed or a refusal.
      if (!inGrid(cx, cy)) ++counters[CountRow];
      const bool sprouted = inGrid(cx, cy) && SproutSeed(population, world, hooks, s, int(cx), int(cy));
      if (!sprouted) world.toReservoir(s.water);
      continue;
    }
    if (fate == Lost) {
      world.toReservoir(s.water);
      continue;
    }
    seeds[kept++] = s;
  }
  seeds.resize(kept);
}

}  // namespace tn
