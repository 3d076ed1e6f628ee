// Seed-tile plants in line with the map after an edit: plants whose tile or root went leave, every seed
// tile holds its plant, and a waiting seed takes the species the user chose.
#include <algorithm>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantSeedTiles.h"
#include "ecology/plants/PlantSpecies.h"

namespace {

uint64_t PackSeedTile(int32_t column, int32_t row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(column); }

}  // namespace

void PlantPopulation::syncSeedTilePlants(const std::function<int(int x, int y)>& cellKind, int tilesWide,
                                         int tilesHigh, const std::function<void(double water)>& toReservoir) {
  // Sorted copy of the seed tile list with each tile's kind, for lookups by tile.
  std::vector<std::pair<uint64_t, uint16_t>>& tiles = sortedSeedTiles;
  tiles.clear();
  for (size_t i = 0; i < seedTiles.size(); ++i) tiles.emplace_back(seedTiles[i], seedTileKinds[i]);
  std::sort(tiles.begin(), tiles.end());
  auto onSeedTile = [&](int32_t column, int32_t row) {
    const uint64_t key = PackSeedTile(column, row);
    const auto it = std::lower_bound(tiles.begin(), tiles.end(), std::pair<uint64_t, uint16_t>{key, 0});
    return it != tiles.end() && it->first == key;
  };

  std::vector<Plant>& list = plants;
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Plant& p = list[i];
    const int root = cellKind(p.tileX * 8 + 4, p.tileY * 8 + 7);
    const bool rootBlocked = root < 0 || (root != 0 && root != 2);
    const bool seedTile = onSeedTile(p.tileX, p.tileY);
    bool stays = false;
    if (rootBlocked) {
      if (p.seedTile && seedTile) queueSeedTileUsed(p.tileX, p.tileY);
    } else if (p.seedTile) {
      stays = seedTile;
    } else {
      stays = cellKind(p.tileX * 8 + 4, p.tileY * 8 + 8) > 0;  // in the grid and not open
      if (stays && seedTile) queueSeedTileUsed(p.tileX, p.tileY);  // a seed tile put on a grown plant
    }
    if (!stays) {
      toReservoir(p.absorbedWater + p.reserve);
      continue;
    }
    if (kept != i) list[kept] = list[i];
    ++kept;
  }
  list.resize(kept);

  rebuildTileIndex(tilesWide, tilesHigh);
  seedTilesWaiting = false;
  for (size_t i = 0; i < seedTiles.size(); ++i) {
    const int32_t column = int32_t(uint32_t(seedTiles[i]));
    const int32_t row = int32_t(uint32_t(seedTiles[i] >> 32));
    const uint16_t kind = seedTileKinds[i];
    const int32_t variant = seedVariantAt(column, row);
    const int group = tn::SeedTileGroup(kind);
    const uint32_t genome = genomeCache.genome(column, row, kind, variant);

    Plant* based = nullptr;
    if (tileIndex.seedsAt(column, row) + tileIndex.plantsAt(column, row, 0) +
            tileIndex.plantsAt(column, row, 1) > 0 || !tileIndex.inside(column, row)) {
      for (Plant& p : list) {
        if (p.tileX == column && p.tileY == row) {
          based = &p;
          break;
        }
      }
    }
    if (based != nullptr) {
      if (based->seedTile && based->isSeed && group >= 0) {
        const int current = PlantSpeciesTable[based->species()].group;
        if (variant > 0 || current != group) based->genome = genome;
      }
      continue;
    }
    // At the plant limit the tile waits for room, so no saved world holds more plants than load accepts;
    // the removal of marked plants brings it its plant as soon as one leaves.
    if (list.size() >= size_t(PlantPopulation::PlantLimit)) {
      seedTilesWaiting = true;
      continue;
    }
    Plant& p = list.emplace_back();
    p.tileX = column, p.tileY = row, p.genome = genome, p.isSeed = 1, p.seedTile = 1;
    tileIndex.addPlant(p, 1);
  }
}
