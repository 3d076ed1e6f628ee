// Atlas pictures of the solid ground tiles: stone, ice block, earth, spring, the two culverts, water levels.
#include <cmath>

#include "TilePicture.h"

namespace tn::atlas {
namespace {
constexpr int S = TilePicture::Size;

// Cobbles: each pixel takes the shade of its nearest cobble centre; pixels between two cobbles are joints.
void paintCobbles(TilePicture& tile, int y0, int y1, Rgb base, int seed) {
  constexpr int kCentres = 7;
  double cx[kCentres], cy[kCentres], tone[kCentres];
  for (int i = 0; i < kCentres; ++i) {
    cx[i] = 1.5 + 13.0 * Noise(i, 1, seed);
    cy[i] = y0 + 1.0 + (y1 - y0 - 1.0) * Noise(i, 2, seed);
    tone[i] = 0.86 + 0.26 * Noise(i, 3, seed);
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x = 0; x < S; ++x) {
      double best = 1e9, second = 1e9;
      int nearest = 0;
      for (int i = 0; i < kCentres; ++i) {
        double d = std::hypot(x + 0.5 - cx[i], y + 0.5 - cy[i]);
        if (d < best) {
          second = best;
          best = d;
          nearest = i;
        } else if (d < second) {
          second = d;
        }
      }
      Rgb colour = Shade(base, tone[nearest] * (0.94 + 0.12 * Noise(x, y, seed + 7)));
      const double edge = second - best;
      if (edge < 0.7) {
        colour = Shade(base, 0.62);
      } else if (edge < 1.6) {
        // The rim of a cobble: lit where it faces up, shadowed where it faces down.
        colour = Shade(colour, y + 0.5 < cy[nearest] ? 1.12 : 0.86);
      }
      tile.set(x, y, colour);
    }
  }
}
}  // namespace

void PaintStone(TilePicture& tile) {
  paintCobbles(tile, 0, S - 1, Rgb{132, 130, 128}, 23);
  for (int x = 0; x < S; ++x) tile.set(x, 0, Mix(tile.at(x, 0), Rgb{220, 218, 210}, 0.45));
  for (int x = 0; x < S; ++x) tile.set(x, S - 1, Shade(tile.at(x, S - 1), 0.8));
}

void PaintIceBlock(TilePicture& tile) {
  const Rgb deep{120, 186, 222}, light{214, 240, 252};
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      double t = 0.25 + 0.55 * (1.0 - (x + y) / 30.0) + 0.1 * Noise(x, y, 24);
      tile.set(x, y, Mix(deep, light, t));
    }
  // Glints along two diagonals and a few trapped bubbles.
  for (int i = 0; i < S; ++i) {
    tile.blend(i, 11 - i, Rgb{250, 253, 255}, 0.65);
    tile.blend(i, 18 - i, Rgb{250, 253, 255}, 0.35);
  }
  tile.set(4, 10, Rgb{236, 248, 255});
  tile.set(11, 5, Rgb{236, 248, 255});
  tile.set(12, 12, Rgb{236, 248, 255});
  for (int i = 0; i < S; ++i) {
    tile.blend(i, 0, Rgb{252, 254, 255}, 0.6);
    tile.blend(0, i, Rgb{240, 250, 255}, 0.4);
    tile.blend(i, S - 1, Rgb{80, 140, 190}, 0.5);
    tile.blend(S - 1, i, Rgb{80, 140, 190}, 0.4);
  }
}

void PaintEarth(TilePicture& tile, int firstRow, int lastRow, bool grassTop) {
  const Rgb soil{118, 84, 56};
  for (int y = firstRow; y <= lastRow; ++y)
    for (int x = 0; x < S; ++x) {
      double n = Noise(x, y, 25);
      Rgb colour = Shade(soil, 0.84 + 0.3 * n);
      if (n > 0.93) colour = Rgb{78, 56, 38};  // crumbs
      tile.set(x, y, colour);
    }
  // Pebbles.
  const int pebbles[][2] = {{3, 11}, {11, 7}, {8, 14}, {13, 12}};
  for (const auto& p : pebbles)
    if (p[1] > firstRow + 3 && p[1] < lastRow) {
      tile.set(p[0], p[1], Rgb{158, 150, 140});
      tile.set(p[0] + 1, p[1], Rgb{128, 122, 114});
    }
  if (!grassTop) return;
  for (int x = 0; x < S; ++x) {
    int depth = 2 + int(Noise(x, 0, 26) * 2.0);
    for (int y = firstRow; y < firstRow + depth && y <= lastRow; ++y)
      tile.set(x, y, Mix(Rgb{98, 168, 62}, Rgb{62, 128, 44}, double(y - firstRow) / depth));
  }
}

void PaintSpring(TilePicture& tile) {
  paintCobbles(tile, 0, S - 1, Rgb{126, 128, 126}, 26);
  for (int x = 0; x < S; ++x) tile.set(x, 0, Mix(tile.at(x, 0), Rgb{110, 176, 80}, 0.7));
  // The outlet: a dark mouth in the bottom middle with water welling out of it.
  tile.fillRect(5, 10, 10, 15, Rgb{52, 56, 60});
  tile.fillRect(6, 9, 9, 9, Rgb{70, 72, 74});
  for (int y = 11; y < S; ++y)
    for (int x = 6; x <= 9; ++x) tile.set(x, y, Mix(Rgb{40, 120, 210}, Rgb{120, 200, 250}, Noise(x, y, 27) * 0.8));
  tile.set(7, 12, Rgb{235, 248, 255});
  tile.set(8, 14, Rgb{235, 248, 255});
}

void PaintCulvert(TilePicture& tile) {
  PaintEarth(tile, 0, 6, true);
  // A concrete lintel over the passage; the rows below it stay open for water.
  for (int y = 7; y <= 10; ++y)
    for (int x = 0; x < S; ++x) {
      Rgb concrete = Shade(Rgb{168, 164, 156}, 0.9 + 0.15 * Noise(x, y, 41));
      if (y == 7) concrete = Shade(concrete, 1.12);
      if (y == 10) concrete = Shade(concrete, 0.7);
      tile.set(x, y, concrete);
    }
  tile.set(3, 8, Rgb{96, 92, 88});
  tile.set(12, 8, Rgb{96, 92, 88});
}

void PaintCulvertOpenTop(TilePicture& tile) {
  PaintEarth(tile, 8, S - 1, false);
  // A concrete sill along the open top.
  for (int x = 0; x < S; ++x) {
    tile.set(x, 8, Shade(Rgb{178, 174, 166}, 0.95 + 0.1 * Noise(x, 8, 6)));
    tile.set(x, 9, Rgb{128, 124, 118});
  }
  tile.set(0, 7, Rgb{150, 146, 140});
  tile.set(S - 1, 7, Rgb{150, 146, 140});
}

void PaintWaterLevel(TilePicture& tile, int level) {
  for (int y = S - level; y < S; ++y)
    for (int x = 0; x < S; ++x) tile.set(x, y, Mix(Rgb{64, 128, 206}, Rgb{40, 96, 176}, double(y) / S));
  for (int x = 0; x < S; ++x) tile.set(x, S - level, Rgb{150, 204, 246});
}

}  // namespace tn::atlas
