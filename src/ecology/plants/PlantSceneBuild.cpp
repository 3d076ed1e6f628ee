// Building the plant scene on the simulation thread: an appearance per plant, the seeds as dots, and the
// tiles each plant may paint, sorted by tile; handed over to the refresh thread.
#include <algorithm>
#include <cmath>

#include "ecology/plants/PlantPopulation.h"
#include "util/IntegerDivision.h"

void PlantPopulation::buildScene(int cellSize) {
  PlantScene& scene = scenes.draft();
  scene.cellSize = cellSize;
  scene.items.assign(plants.size(), PlantAppearance{});
  scene.seeds.clear();
  scene.entries.clear();
  constexpr int C = Plant::GridColumns, R = Plant::GridRows;
  for (size_t i = 0; i < plants.size(); ++i) {
    PlantAppearance& a = scene.items[i];
    plants[i].appearance(a, cellSize, yearFractionSnapshot, yearClockSnapshot, windSnapshot);
    if (a.isSeed && a.fromSeedTile) continue;  // the map shows it as a seed tile
    for (int j = 0; j < R; ++j) {
      for (int k = 0; k < C; ++k) {
        const uint8_t byte = a.grid[j * C + k];
        if (byte == 0) continue;
        const int32_t code = 2 * a.layer + (byte != 2 ? 1 : 0) + 1;
        scene.entries.push_back(PlantSceneEntry{PlantTileKey(a.x + k - 4, a.y + j - 11), code, int32_t(i)});
      }
    }
  }
  scene.seeds.reserve(seeds.size());
  for (size_t s = 0; s < seeds.size(); ++s) {
    const int32_t x = int32_t(std::floor(seeds[s].x)), y = int32_t(std::floor(seeds[s].y));
    const int32_t tileX = tn::FloorDiv(x, cellSize), tileY = tn::FloorDiv(y, cellSize);
    scene.entries.push_back(PlantSceneEntry{PlantTileKey(tileX, tileY), 0, int32_t(s)});
    scene.seeds.push_back(PlantSceneSeed{x, y, FruitColour(seeds[s].genome)});
  }
  std::sort(scene.entries.begin(), scene.entries.end(), [](const PlantSceneEntry& a, const PlantSceneEntry& b) {
    return int64_t(a.key) != int64_t(b.key) ? int64_t(a.key) < int64_t(b.key) : a.code < b.code;
  });
  scenes.publish();
}
