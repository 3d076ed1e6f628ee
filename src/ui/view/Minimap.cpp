// The minimap's pixels and view outline.
#include "ui/view/Minimap.h"

#include <algorithm>

#include "util/RelaxedAccess.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

namespace {
// Turns the world into minimap pixels and places the view's outline on them. BuildMinimapPixels
// cuts the tile grid into one block per pixel, has BlockColour choose each block's colour and then
// draws the plants, which therefore cover the tiles. BlockColour returns at the first spring, but
// only notes sun and solid tiles until the whole block is read, because a spring may still follow
// in a later layer. MinimapViewRect scales the view's origin and size from world pixels to the
// same picture.
uint32_t BlockColour(const Map& map, int col0, int col1, int row0, int row1) {
  bool sun = false, solid = false;
  for (int layer = 0; layer < Map::LayerCount; ++layer)
    for (int row = row0; row < row1; ++row)
      for (int col = col0; col < col1; ++col) {
        const int kind = map.tileAt(col, row, layer);
        if (kind == TileSpring) return MinimapSpring;
        sun = sun || kind == TileSun;
        solid = solid || (kind > 0 && map.kindMask(uint16_t(kind)) != 0);
      }
  if (sun) return MinimapSun;
  if (solid) return MinimapSolid;
  const int cellX = col0 * Map::CellsPerTile, cellY = row0 * Map::CellsPerTile;
  const int spanX = (col1 - col0) * Map::CellsPerTile, spanY = (row1 - row0) * Map::CellsPerTile;
  for (int ky : {1, 3, 5})
    for (int kx : {1, 3, 5}) {
      // Sixths 1, 3 and 5 are the middles of the block's thirds: a span of 12 cells is sampled at
      // offsets 2, 6 and 10.
      const int x = cellX + spanX * kx / 6, y = cellY + spanY * ky / 6;
      if (x < map.cellWidth && y < map.cellHeight && size_t(map.cellIndex(x, y)) < map.wetFlags.size() &&
          tn::LoadRelaxed(map.wetFlags[map.cellIndex(x, y)]) != 0)
        return MinimapWater;
    }
  return MinimapEmpty;
}
}  // namespace

void BuildMinimapPixels(const Map& map, const std::vector<PlantMarkView>& plants, int width, int height,
                        std::vector<uint32_t>& pixels) {
  pixels.assign(size_t(width) * size_t(height), 0);
  const int w = map.width, h = map.height;
  // An empty map leaves every pixel 0; the divisions by w and h further down rely on this return.
  if (w <= 0 || h <= 0) return;
  for (int i = 0; i < height; ++i) {
    // A pixel takes at least one tile row, even when the map has fewer rows than the picture: with
    // 50 rows on 73 pixels, pixels 0 and 1 both show row 0.
    const int row0 = i * h / height, row1 = std::min(h, std::max(row0 + 1, (i + 1) * h / height));
    for (int j = 0; j < width; ++j) {
      const int col0 = j * w / width, col1 = std::min(w, std::max(col0 + 1, (j + 1) * w / width));
      pixels[size_t(i) * size_t(width) + size_t(j)] = BlockColour(map, col0, col1, row0, row1);
    }
  }
  for (const PlantMarkView& plant : plants) {
    const int column = plant.tileColumn * width / w;
    if (column < 0 || column >= width) continue;
    for (int row = plant.bottomRow - plant.heightTiles; row <= plant.bottomRow; ++row) {
      const int y = row * height / h;
      if (y >= 0 && y < height) pixels[size_t(y) * size_t(width) + size_t(column)] = plant.dead ? MinimapDeadPlant : MinimapPlant;
    }
  }
}

SDL_Rect MinimapViewRect(const Map& map, SDL_Rect minimap, SDL_Point origin, SDL_Point drawn) {
  const int worldW = 16 * std::max(1, map.width), worldH = 16 * std::max(1, map.height);
  const int dx = origin.x * minimap.w / worldW, dy = minimap.h * origin.y / worldH;
  // The outline is at least 3 pixels wide and high, unless less room is left before the minimap's
  // edge.
  return {minimap.x + dx, minimap.y + dy, std::min(minimap.w - dx, std::max(3, minimap.w * drawn.x / worldW)),
          std::min(minimap.h - dy, std::max(3, minimap.h * drawn.y / worldH))};
}

SDL_Rect MinimapRect(int32_t windowWidth) {
  constexpr int32_t margin = 10;
  return {windowWidth - MinimapWidth - margin, margin, MinimapWidth, MinimapHeight};
}
