// Building, publishing and adopting the fungus scene, and the lookup of a cell's entries by tile.
#include "ecology/fungi/FungusScene.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ecology/fungi/FungusLife.h"
#include "ecology/fungi/FungusPopulation.h"
#include "world/core/PositionHash.h"

// Turns the fungi and spores into a tile index sorted by key, then answers colour queries for
// single cells from it. buildScene fills and publishes a draft, adoptScene takes a published scene
// over, and entryRange finds the entries of a cell's tile for pixelAtCell and quartersAtCell.
// Entries hold indexes into items and sporePoints of the same scene, so the three lists must be
// filled together. The cached range also belongs to one scene and is dropped when another is
// adopted.
void FungusPopulation::buildScene(int cellSize) {
  FungusScene& scene = scenes.draft();
  const int32_t cs = cellSize;
  scene.cellSize = cs;
  scene.items.clear();
  scene.sporePoints.clear();
  scene.entries.clear();
  for (const Fungus& f : fungi) {
    if (f.waiting) continue;
    const uint32_t s = uint32_t(f.seed) * 374761393u;
    FungusDrawItem item;
    item.kind = f.kind;
    item.seed = uint32_t(f.seed);
    item.size = float(std::clamp(f.size, 0.0, 1.0));
    const double lifetime = (0.6 * hashUnit(s + 1497240932u) + 0.7) * 480000.0;
    // Fades from 0 at 85% of the lifetime to 1 at its end: with a lifetime of 480000, age 444000
    // gives 36000 / 72000 = 0.5.
    item.ageFade = float(std::clamp((f.age - 0.85 * lifetime) / (0.15 * lifetime), 0.0, 1.0));
    // The foot starts at the tile's middle column and bottom row: with 8 cells a tile, tile (2, 3)
    // gives (20, 31).
    item.x = cs * f.tileX + cs / 2;
    item.y = cs * (f.tileY + 1) - 1;
    if (f.kind == FungusTree) {
      item.dir = hashUnit(s + 1874907386u) < 0.5 ? -1 : 1;
      item.x += item.dir;
      item.y -= int32_t(7.0 * hashUnit(s + 495027872u)) + 2;  // 2 to 8 cells up the wood
    } else {
      item.x += int32_t(std::floor(3.0 * (hashUnit(s - 884851642u) - 0.5)));
    }
    const int32_t index = int32_t(scene.items.size());
    scene.items.push_back(item);
    // The item is listed under every tile its box touches, 5 cells to each side and 6 up, since a
    // lookup sees only its own tile's entries. Foot (20, 31) with 8-cell tiles gives columns 1 to
    // 3 of row 3.
    for (int32_t row = tn::FloorDiv(item.y - 6, cs); row <= tn::FloorDiv(item.y, cs); ++row) {
      for (int32_t col = tn::FloorDiv(item.x - 5, cs); col <= tn::FloorDiv(item.x + 5, cs); ++col) {
        scene.entries.push_back({tn::FungusTileKey(col, row), index});
      }
    }
  }
  for (const Spore& spore : spores) {
    const FungusScenePoint point{int32_t(std::floor(spore.x)), int32_t(std::floor(spore.y))};
    const int32_t index = int32_t(scene.sporePoints.size());
    // The complement makes spore indexes negative (0 becomes -1), which tells them from items and
    // sorts them ahead of the items of the same tile.
    scene.entries.push_back({tn::FungusTileKey(tn::FloorDiv(point.x, cs), tn::FloorDiv(point.y, cs)), ~index});
    scene.sporePoints.push_back(point);
  }
  // entryRange's binary search and its scan over equal keys both need this order.
  std::sort(scene.entries.begin(), scene.entries.end());
  scenes.publish();
}

void FungusPopulation::adoptScene() {
  scenes.adopt();
  sceneKey = -1;
  sceneFirst = sceneEnd = 0;
}

bool FungusPopulation::entryRange(int32_t column, int32_t row, size_t& first, size_t& end) {
  const FungusScene* scene = scenes.drawn();
  if (scene == nullptr || scene->entries.empty()) return false;
  const uint64_t key = tn::FungusTileKey(tn::FloorDiv(column, scene->cellSize), tn::FloorDiv(row, scene->cellSize));
  // Tile (-1, -1) has the key that means "none", so it is looked up afresh every time.
  if (int64_t(key) != sceneKey || key == ~uint64_t(0)) {
    const std::vector<FungusSceneEntry>& entries = scene->entries;
    // INT32_MIN sorts before any stored value, so the search lands on the tile's first entry,
    // spores included.
    const auto at = std::lower_bound(entries.begin(), entries.end(), FungusSceneEntry{key, INT32_MIN});
    size_t stop = size_t(at - entries.begin());
    while (stop < entries.size() && entries[stop].key == key) ++stop;
    // An empty range is cached too, so further cells of a tile without entries skip the search.
    sceneKey = int64_t(key);
    sceneFirst = size_t(at - entries.begin());
    sceneEnd = stop;
  }
  first = sceneFirst;
  end = sceneEnd;
  return first != end;
}

uint32_t FungusPopulation::pixelAtCell(int32_t column, int32_t row) {
  size_t first = 0, end = 0;
  if (!entryRange(column, row, first, end)) return 0;
  const FungusScene& scene = *scenes.drawn();
  for (size_t i = first; i < end; ++i) {
    const int32_t value = scene.entries[i].value;
    if (value < 0) {
      const FungusScenePoint& point = scene.sporePoints[size_t(~value)];
      if (point.x == column && point.y == row) return FungusScene::SporeColour;
    } else if (const uint32_t colour = FungusScene::itemPixel(scene.items[size_t(value)], column, row)) {
      return colour;
    }
  }
  return 0;
}

int FungusPopulation::quartersAtCell(int32_t column, int32_t row, uint32_t out[4]) {
  for (int q = 0; q < 4; ++q) out[q] = 0;
  size_t first = 0, end = 0;
  if (!entryRange(column, row, first, end)) return -1;
  const FungusScene& scene = *scenes.drawn();
  int count = 0;
  for (size_t i = first; i < end && count < 4; ++i) {
    const int32_t value = scene.entries[i].value;
    if (value < 0) {
      // A spore is a dot in the top-left quarter; it counts only where it paints.
      const FungusScenePoint& point = scene.sporePoints[size_t(~value)];
      if (point.x == column && point.y == row && out[0] == 0) {
        out[0] = FungusScene::SporeColour;
        ++count;
      }
      continue;
    }
    const FungusDrawItem& item = scene.items[size_t(value)];
    for (int q = 0; q < 4; ++q) {
      if (out[q] != 0) continue;
      // Bit 0 of q picks the right half and bit 1 the lower half: cell (10, 4) with q = 3 samples
      // (21, 9). A quarter already painted keeps its colour, so earlier entries lie in front.
      out[q] = FungusScene::finePixel(item, 2 * column + (q & 1), 2 * row + (q >> 1), 2);
      count += out[q] != 0;
    }
  }
  return count;
}
