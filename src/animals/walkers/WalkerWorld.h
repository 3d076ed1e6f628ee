// What the walkers see of the world besides the cells: animals, plants, soil, snow and the meadow, and the
// queries on them (counts, capacities, the meadow's load, grazing levels, drinking places, home spots).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animals/AnimalDrinking.h"
#include "animals/AnimalLife.h"
#include "animals/AnimalPopulation.h"
#include "animals/AnimalStores.h"
#include "animals/walkers/WalkerTerrain.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/snowice/SnowIceState.h"
#include "ecology/soil/SoilRecords.h"
#include "world/core/CellAccess.h"

struct WalkerGround {
  AnimalPopulation& pop;
  PlantPopulation& plants;
  AnimalGround ground;  // the soil's moisture per map tile
  SnowIceState& snow;
  const std::vector<SoilTile>& soilTiles;
  const std::vector<int32_t>& surfaceTiles;  // soil tile list indices with an open cell on top

  int surfaceTileCount() const { return int(surfaceTiles.size()); }
  // Soil moisture of the tile, -1 without soil.
  double soilMoistureAt(int tx, int ty) const {
    return ground.hasSoil(tx, ty) ? ground.moistureAt(tx, ty) : -1.0;
  }
  int32_t grazingKey(int tx, int ty) const { return int32_t(tx + ty * ground.tilesPerRow()); }
  // The level of a tile, 1.0 without an entry.
  double grazingLevel(int tx, int ty, bool mice) const { return pop.grazingAt(grazingKey(tx, ty), mice); }
  // Live animals of the kind; hares only of that variant.
  int countAnimals(int kind, int variant) const {
    int n = 0;
    for (const Animal& a : pop.members()) {
      if (!a.dead && a.kind == kind && (kind != AnimalHare || a.variant == variant)) ++n;
    }
    return n;
  }
  int walkerCapacity(int kind, int variant) const {
    const int t = MeadowTilesPerGrazer(kind, variant);
    const int perAnimal = t > 0 ? t : WalkerParamsOf(kind == AnimalFox ? AnimalFox : AnimalMouse, 0).tilesPerAnimal;
    return surfaceTileCount() / perAnimal + 2;
  }
  // The meadow grazers' share of what the meadow carries (1 = full), the extra list's live ones included.
  double meadowLoad(const std::vector<Animal>* extra) const {
    double load = 0.0;
    const auto add = [&](const std::vector<Animal>& list) {
      for (const Animal& a : list) {
        const int t = MeadowTilesPerGrazer(a.kind, a.variant);
        if (!a.dead && t > 0) load += 1.0 / double(surfaceTileCount() / t + 2);
      }
    };
    add(AnimalStores::of(pop).animals);
    if (extra) add(*extra);
    return load;
  }
  // Mean level over the surface soil tiles within radius tiles of the cell's tile; 1.0 without any.
  double meanGrazingLevel(int x, int y, int radius, bool mice) {
    const int tx = x / 8, ty = y / 8;
    double sum = 0.0;
    int n = 0;
    for (int32_t index : surfaceTiles) {
      const SoilTile& tile = soilTiles[size_t(index)];
      if (std::abs(tile.tileX - tx) > radius || std::abs(tile.tileY - ty) > radius) continue;
      sum += grazingLevel(tile.tileX, tile.tileY, mice);
      ++n;
    }
    return n == 0 ? 1.0 : sum / n;
  }
  static bool edible(const Plant& p) { return !p.isSeed && !p.removeMark && !p.deadWood; }
};

namespace tn {

// The walkers' view for one animal tick: cells, the rest of the world, the hooks (killAnimal, addVapour)
// and the tick's season values.
template <CellAccess World, class Hooks>
struct WalkerContext {
  World& cells;
  WalkerGround world;
  Hooks& hooks;
  AnimalTickValues values;

  double nextRandom() { return world.pop.nextRandom(); }
  bool canStand(int a, int r, int h, float limit) const { return CanStand(cells, a, r, h, limit); }
  template <class Goal>
  bool findPath(Animal& a, int radius, Goal&& goal, float limit) {
    const WalkerParams& p = WalkerParamsOf(a);
    return FindPath(cells, AnimalStores::of(world.pop).pathSearch, a, p.bodyHeight, p.climb, p.drop, radius, goal,
                    a.path, limit);
  }

  // The drinking place reachable from a standing cell: water beside or under the feet (column, row), snow
  // (key, -1) or wet soil (tile key, -2).
  bool findDrinkSpot(int x, int y, int h, int& column, int& row) const {
    const int width = cells.gridWidth(), height = cells.gridHeight();
    for (int c = x - 1; c <= x + 1; ++c) {
      if (c < 0 || c >= width) continue;
      for (int r = std::max(y, 0); r < height && r <= y + h && cells.isOpen(c, r); ++r) {
        if (cells.mass(c, r) >= 0.3f) {
          column = c, row = r;
          return true;
        }
      }
    }
    if (x >= 0 && y >= 0 && x < width && y < height && world.snow.hasPile(int32_t(x + y * width))) {
      column = x + y * width, row = -1;
      return true;
    }
    if (world.soilMoistureAt(x / 8, (y + 1) / 8) >= 0.4) {
      column = world.grazingKey(x / 8, (y + 1) / 8), row = -2;
      return true;
    }
    return false;
  }

  // A place for a home: dry enough, on soil for den walkers, under a grown plant with the cover flag, and
  // no home of the same kind within the spacing.
  bool isHomeSpot(const Animal& a, bool cover, int spacing, int x, int y) const {
    if (cells.mass(x, y) > 0.1f) return false;
    if (WalkerParamsOf(a).den && !world.ground.hasSoil(x / 8, (y + 1) / 8)) return false;
    if (cover) {
      bool covered = false;
      for (const Plant& p : world.plants.records()) {
        if (WalkerGround::edible(p) && p.grown() > 0.3 && std::abs(p.tileX - x / 8) <= 3 && std::abs(p.tileY - y / 8) <= 2) {
          covered = true;
          break;
        }
      }
      if (!covered) return false;
    }
    for (const Animal& o : world.pop.members()) {
      if (&o == &a || o.kind != a.kind || o.homeX < 0) continue;
      if (std::abs(x - o.homeX) < spacing && std::abs(o.homeY - y) < spacing) return false;
    }
    return true;
  }

  // Water taken from a cell of an awake chunk that is not frozen, exactly what the float cell gave.
  double drinkFromCell(int x, int y, double amount) { return DrinkFromCell(cells, x, y, amount); }
  // Water taken from a snow pile; a last trace goes to the reservoir and the pile is gone.
  double drinkFromSnow(int32_t key, double amount) { return DrinkFromSnow(world.snow, cells, key, amount); }
  // Water into an animal's body; what the sum rounds away goes to the reservoir.
  void giveToBody(Animal& a, double water) { cells.toReservoir(water - AddToStore(a.water, water)); }
  // Water out of an animal's body, at most what it holds; returns exactly what the body lost.
  static double takeFromBody(Animal& a, double water) {
    const double old = a.water;
    a.water = old - std::min(water, old);
    return old - a.water;
  }
  // Water an animal does not keep: into the soil moisture of the tile, else the reservoir.
  void toSoilOrReservoir(int tx, int ty, double water) {
    if (water == 0.0) return;
    if (world.ground.hasSoil(tx, ty)) cells.toReservoir(water - world.ground.soakIn(tx, ty, water));
    else cells.toReservoir(water);
  }
  // Breathed-out water into the vapour above the tile column.
  void addVapour(int column, double water) { hooks.addVapour(column, water); }
};

}  // namespace tn
