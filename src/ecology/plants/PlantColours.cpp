// The plant colours the renderer asks for, cell by cell: seeds in front, body tiles of a plant overlapped
// by the margins of its neighbours along a noisy border, the back layer hazed towards the sky.
#include <algorithm>

#include "ecology/plants/PlantPictures.h"
#include "util/IntegerDivision.h"

namespace {

// Plants of the back layer fade towards the sky colour (147, 187, 236).
uint32_t Haze(uint32_t c) {
  // Takes 30 percent of the saturation away, darkens to 78 percent and adds 6 percent of the sky.
  // White ends with a red of 207 and black with 8; alpha passes through unchanged.
  const double r = double(c >> 24), g = double((c >> 16) & 0xffu), b = double((c >> 8) & 0xffu);
  const double lum = 0.3 * (0.3 * r + 0.59 * g + 0.11 * b);
  auto channel = [lum](double k, double h) { return std::min(255u, uint32_t(int32_t((0.7 * k + lum) * 0.78 + 0.06 * h))); };
  return channel(r, 147.0) << 24 | channel(g, 187.0) << 16 | channel(b, 236.0) << 8 | (c & 0xffu);
}

// Whether the margin plant m reaches over the body tile (tx, ty) at this cell.
bool MarginCovers(const PlantAppearance& m, int32_t cellX, int32_t cellY, int32_t tx, int32_t ty, int cs) {
  const double u = (cellX - cs * tx + 0.5) / cs, v = (cellY - cs * ty + 0.5) / cs;
  // Distance from the edge facing the plant m, 0 at that edge and 1 at the far one; a sideways
  // offset takes precedence over a vertical one. As the noise stays within 0..1, nothing beyond
  // about 0.54 is covered.
  const double d = m.x < tx ? u : m.x > tx ? 1.0 - u : m.y > ty ? 1.0 - v : v;
  return SeededValueNoise(0.5 * cellX + double(m.positionHash % 97u), 0.5 * cellY, 4711) > 1.3 * d + 0.3;
}

// The entry range of a tile in the sorted scene, through the one-tile cache.
bool TileRange(const PlantScene& scene, uint64_t key, int64_t& cacheKey, uint64_t& first, uint64_t& end) {
  // Only the key is compared, so the remembered range holds only as long as the scene's entries
  // stay the same. Empty tiles are remembered too.
  if (cacheKey != int64_t(key)) {
    cacheKey = int64_t(key);
    const auto& entries = scene.entries;
    // Keys are compared as signed numbers, so the entries must be sorted that way for the search
    // to work.
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const PlantSceneEntry& e, uint64_t k) { return int64_t(e.key) < int64_t(k); });
    first = end = uint64_t(it - entries.begin());
    while (end < entries.size() && entries[end].key == key) ++end;
  }
  return first < end;
}

}  // namespace

// Fills the four quarters of a cell and returns how many are painted. Entries are visited front to
// back and the first colour in a quarter wins. Code 0 is a seed, an odd code a body tile, and the
// next even code its margins.
int PlantPictures::pixelAt(int32_t cellX, int32_t cellY, uint32_t out[4]) {
  std::fill_n(out, 4, 0u);
  if (scene == nullptr || scene->entries.empty()) return 0;
  const int cs = scene->cellSize;
  const int32_t tx = tn::FloorDiv(cellX, cs), ty = tn::FloorDiv(cellY, cs);
  if (!TileRange(*scene, PlantTileKey(tx, ty), vegetationCacheKey, vegetationCacheFirst, vegetationCacheEnd)) return 0;
  const auto& entries = scene->entries;
  int painted = 0;
  for (uint64_t i = vegetationCacheFirst; i < vegetationCacheEnd && painted < 4; ++i) {
    const PlantSceneEntry& e = entries[i];
    if (e.code == 0) {
      const PlantSceneSeed& seed = scene->seeds[size_t(e.index)];
      if (seed.x != cellX || seed.y != cellY) continue;
      for (int q = 0; q < 4; ++q) {
        // A seed fills whatever nearer plants left open, so the cell is complete and the search
        // can stop.
        if (out[q] == 0) out[q] = seed.colour;
      }
      return 4;
    }
    const PlantAppearance& a = scene->items[size_t(e.index)];
    // Margin tiles of neighbours of the same layer directly after a body entry may reach over it.
    uint64_t marginEnd = i + 1;
    if (e.code % 2 == 1) {
      while (marginEnd < vegetationCacheEnd && entries[marginEnd].code == e.code + 1) ++marginEnd;
    }
    // 0 means not tested yet, 1 covers, -1 does not. The border test is the same for all four
    // quarters, so it is kept for the first eight neighbours and simply repeated for later ones.
    int8_t covers[8] = {};
    for (int q = 0; q < 4; ++q) {
      if (out[q] != 0) continue;
      // Half-cell coordinates: quarter 3 of cell (10, 4) is (21, 9).
      const int32_t hx = 2 * cellX + q % 2, hy = 2 * cellY + q / 2;
      uint32_t o = itemPixel(e.index, a, hx - 2 * cs * a.x, hy - 2 * cs * a.y, cs);
      // Where the body is transparent its margins are not tried here; they get their own turn
      // later in the loop, without the border test.
      if (o == 0) continue;
      for (uint64_t k = i + 1; k < marginEnd; ++k) {
        const PlantSceneEntry& me = entries[k];
        const PlantAppearance& m = scene->items[size_t(me.index)];
        const uint64_t slot = k - i - 1;
        int8_t cover = slot < 8 ? covers[slot] : 0;
        if (cover == 0) {
          cover = MarginCovers(m, cellX, cellY, tx, ty, cs) ? 1 : -1;
          if (slot < 8) covers[slot] = cover;
        }
        if (cover < 0) continue;
        const uint32_t over = itemPixel(me.index, m, hx - 2 * cs * m.x, hy - 2 * cs * m.y, cs);
        // A covering neighbour that is transparent here lets the next one try.
        if (over != 0) {
          o = over;
          break;
        }
      }
      out[q] = a.layer == 1 ? Haze(o) : o;
      ++painted;
    }
  }
  return painted;
}

// The same front-to-back search with one sample per cell, taken straight from pixel() rather than
// itemPixel(). It shares the tile cache with pixelAt.
uint32_t PlantPictures::cellColour(int32_t cellX, int32_t cellY) {
  if (scene == nullptr || scene->entries.empty()) return 0;
  const int cs = scene->cellSize;
  const int32_t tx = tn::FloorDiv(cellX, cs), ty = tn::FloorDiv(cellY, cs);
  if (!TileRange(*scene, PlantTileKey(tx, ty), vegetationCacheKey, vegetationCacheFirst, vegetationCacheEnd)) return 0;
  const auto& entries = scene->entries;
  for (uint64_t i = vegetationCacheFirst; i < vegetationCacheEnd; ++i) {
    const PlantSceneEntry& e = entries[i];
    if (e.code == 0) {
      const PlantSceneSeed& seed = scene->seeds[size_t(e.index)];
      if (seed.x == cellX && seed.y == cellY) return seed.colour;
      continue;
    }
    const PlantAppearance& a = scene->items[size_t(e.index)];
    uint32_t t = a.pixel(cellX - cs * a.x, cellY - cs * a.y, cs, 1, 1);
    if (t == 0) continue;
    if (e.code % 2 == 1) {
      for (uint64_t k = i + 1; k < vegetationCacheEnd && entries[k].code == e.code + 1; ++k) {
        const PlantAppearance& m = scene->items[size_t(entries[k].index)];
        if (!MarginCovers(m, cellX, cellY, tx, ty, cs)) continue;
        const uint32_t over = m.pixel(cellX - cs * m.x, cellY - cs * m.y, cs, 1, 1);
        if (over != 0) {
          t = over;
          break;
        }
      }
    }
    return a.layer == 1 ? Haze(t) : t;
  }
  return 0;
}
