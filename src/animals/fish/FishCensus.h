// The fish census over connected water: the tile map of the water connected to a fish, the free room
// for fish in it, and the fish and prey fish within reach.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "animals/fish/FishWater.h"

// The tiles of water connected to a fish inside a window around it; one byte per window tile, 1 marked.
struct FishWaterRegion {
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t width = 0;
  std::vector<uint8_t> tiles;

  bool contains(double x, double y) const {
    if (width <= 0) return false;
    const int tx = int(std::floor(x)) / 8 - originX, ty = int(std::floor(y)) / 8 - originY;
    const int height = int(tiles.size()) / width;
    return tx >= 0 && ty >= 0 && tx < width && ty < height && tiles[size_t(ty) * size_t(width) + size_t(tx)] != 0;
  }
  int markedTiles() const {
    int n = 0;
    for (uint8_t t : tiles) n += t;
    return n;
  }
};

namespace tn {

template <FishCellAccess World>
class FishCensus {
 public:
  // With caching on, the regions are kept per fish tile and reach for the census's lifetime: for a
  // report over many fish while the water stands still.
  FishCensus(FishWater<World>& water, const std::vector<Animal>& animals, bool cacheRegions = false)
      : water_(water), animals_(animals), cache_(cacheRegions) {}

  FishWaterRegion fishWaterRegion(const Animal& fish, int reach) const {
    const int tx = int(std::floor(fish.x)) / 8, ty = int(std::floor(fish.y)) / 8;
    FishWaterRegion region;
    const int tilesPerRow = water_.cells().gridWidth() / 8, tileRows = water_.cells().gridHeight() / 8;
    const int x0 = std::max(0, tx - reach), x1 = std::min(tilesPerRow - 1, tx + reach);
    const int y0 = std::max(0, ty - reach / 2), y1 = std::min(tileRows - 1, ty + reach / 2);
    if (x1 < x0 || y1 < y0) return region;
    region.originX = x0;
    region.originY = y0;
    region.width = x1 - x0 + 1;
    region.tiles.assign(size_t(region.width) * size_t(y1 - y0 + 1), 0);
    if (tx < x0 || tx > x1 || ty < y0 || ty > y1) return region;
    std::vector<std::pair<int, int>> open{{tx, ty}};
    region.tiles[size_t(ty - y0) * size_t(region.width) + size_t(tx - x0)] = 1;
    while (!open.empty()) {
      const auto [x, y] = open.back();
      open.pop_back();
      const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : neighbours) {
        if (n[0] < x0 || n[0] > x1 || n[1] < y0 || n[1] > y1) continue;
        uint8_t& mark = region.tiles[size_t(n[1] - y0) * size_t(region.width) + size_t(n[0] - x0)];
        if (mark != 0 || !isWaterTile(n[0], n[1])) continue;
        mark = 1;
        open.emplace_back(n[0], n[1]);
      }
    }
    return region;
  }

  // Free places for fish in the fish's connected water, for one species or for all with -1.
  int lakeRoom(const Animal& fish, int species) const {
    const FishWaterRegion& region = regionOf(fish, 96);
    const int cells = 64 * region.markedTiles();
    const int capacity = cells < 19200 ? 24 : cells / 800;
    int n = 0, m = 0;
    for (const Animal& a : animals_) {
      if (a.dead || a.kind != AnimalFish || !region.contains(a.x, a.y)) continue;
      ++n;
      if (ClampFishSpecies(a.variant) == species) ++m;
    }
    if (species < 0) return capacity - n;
    return std::min(capacity - n, int(capacity * 0.5) - m);
  }

  // Live fish of the species (any with -1), the fish itself included, within 8 r cells across and 4 r
  // up and down; beyond 12 tiles only in its connected water.
  int fishInReach(const Animal& fish, int species, int reach) const {
    const FishWaterRegion* region = reach > 12 ? &regionOf(fish, reach) : nullptr;
    int n = 0;
    for (const Animal& a : animals_) {
      if (a.dead || a.kind != AnimalFish) continue;
      if (species >= 0 && ClampFishSpecies(a.variant) != species) continue;
      if (!inWindow(fish, a, reach) || (region && !region->contains(a.x, a.y))) continue;
      ++n;
    }
    return n;
  }

  // Fish of other species that a grown fish of this one's species could eat, in the same window.
  int preyInReach(const Animal& fish, int reach, bool grownOnly) const {
    Animal hunter = fish;
    hunter.age = std::max(hunter.age, FishAdultAge);
    const int species = ClampFishSpecies(fish.variant);
    const FishWaterRegion* region = reach > 12 ? &regionOf(fish, reach) : nullptr;
    int n = 0;
    for (const Animal& a : animals_) {
      if (a.dead || a.kind != AnimalFish || ClampFishSpecies(a.variant) == species) continue;
      if (grownOnly && a.age < FishAdultAge) continue;
      if (!inWindow(fish, a, reach) || !hunter.canEat(a)) continue;
      if (region && !region->contains(a.x, a.y)) continue;
      ++n;
    }
    return n;
  }

 private:
  bool isWaterTile(int tx, int ty) const {
    return water_.isSwimmable(tx * 8 + 2, ty * 8 + 2) || water_.isSwimmable(tx * 8 + 6, ty * 8 + 2) ||
           water_.isSwimmable(tx * 8 + 2, ty * 8 + 6) || water_.isSwimmable(tx * 8 + 6, ty * 8 + 6);
  }

  static bool inWindow(const Animal& fish, const Animal& a, int reach) {
    return std::fabs(a.x - fish.x) <= 8.0 * reach && std::fabs(a.y - fish.y) <= 4.0 * reach;
  }

  const FishWaterRegion& regionOf(const Animal& fish, int reach) const {
    if (!cache_) {
      scratch_ = fishWaterRegion(fish, reach);
      return scratch_;
    }
    const auto key = std::make_tuple(int(std::floor(fish.x)) / 8, int(std::floor(fish.y)) / 8, reach);
    auto found = regions_.find(key);
    if (found == regions_.end()) found = regions_.emplace(key, fishWaterRegion(fish, reach)).first;
    return found->second;
  }

  FishWater<World>& water_;
  const std::vector<Animal>& animals_;
  bool cache_;
  mutable FishWaterRegion scratch_;
  mutable std::map<std::tuple<int, int, int>, FishWaterRegion> regions_;
};

}  // namespace tn
