// Atlas pictures of the open tiles: sun, pump and the seed tiles of fungi, trees, bushes and flowers.
#include <cmath>

#include "TilePicture.h"
#include "world/map/TileKind.h"

namespace tn::atlas {
namespace {
// Draws small pictograms pixel by pixel into a TilePicture, later shapes covering earlier ones, so
// the order of the calls decides what stays visible. The seed pictures all start from the same
// mound and are chosen by PaintSeedTile, while the sun and the pump have painters of their own.
// Shapes are tested at pixel centres, hence the + 0.5 in the distance formulas.
constexpr double kPi = 3.14159265358979323846;

// A small mound of soil at the bottom that the seedlings grow from.
void paintMound(TilePicture& tile) {
  for (int x = 2; x <= 13; ++x) {
    // The middle columns 4..11 start one row higher, at 13, which is also the row where the stems
    // end.
    int top = 14 - (x >= 4 && x <= 11 ? 1 : 0);
    for (int y = top; y <= 15; ++y) tile.set(x, y, Shade(Rgb{112, 80, 52}, 0.85 + 0.3 * Noise(x, y, 5)));
  }
}

void paintStem(TilePicture& tile, int x, int y0, int y1, Rgb colour) {
  for (int y = y0; y <= y1; ++y) tile.set(x, y, colour);
}

void paintFungusSeed(TilePicture& tile) {
  paintMound(tile);
  tile.fillRect(7, 9, 8, 13, Rgb{236, 226, 204});
  tile.set(8, 10, Rgb{206, 194, 170});
  for (int y = 4; y <= 9; ++y)
    for (int x = 3; x <= 12; ++x) {
      // Upper half of an ellipse centred at (8, 9.5): the cap widens from x 6..9 in row 4 to x
      // 3..12 in row 9, where it covers the top of the stalk.
      double dx = (x + 0.5 - 8.0) / 5.0, dy = (y + 0.5 - 9.5) / 5.5;
      if (dx * dx + dy * dy <= 1.0) tile.set(x, y, Mix(Rgb{214, 44, 36}, Rgb{150, 24, 20}, (y - 4) / 6.0));
    }
  tile.set(6, 6, Rgb{250, 246, 236});
  tile.set(9, 5, Rgb{250, 246, 236});
  tile.set(10, 7, Rgb{250, 246, 236});
  tile.set(5, 8, Rgb{250, 246, 236});
}

void paintDeciduousSeed(TilePicture& tile) {
  paintMound(tile);
  paintStem(tile, 7, 7, 13, Rgb{96, 70, 40});
  // The crown reaches down to row 9 and hides the upper part of the trunk, leaving rows 10..13
  // visible.
  tile.fillDisc(7.5, 5.5, 4.2, Rgb{70, 146, 54});
  tile.fillDisc(6.4, 4.4, 1.8, Rgb{112, 184, 74});
  tile.set(10, 7, Rgb{52, 112, 42});
  tile.set(4, 7, Rgb{52, 112, 42});
}

void paintConiferSeed(TilePicture& tile) {
  paintMound(tile);
  paintStem(tile, 7, 11, 13, Rgb{96, 66, 38});
  paintStem(tile, 8, 11, 13, Rgb{80, 54, 30});
  for (int tier = 0; tier < 3; ++tier) {
    // Tiers start at rows 2, 5 and 8 and are four rows high, so the narrow tip of one overlaps the
    // wide foot of the one above.
    int top = 2 + tier * 3;
    for (int y = top; y < top + 4; ++y) {
      // The integer division gives 0, 0 and 1, so the lowest tier is one pixel wider on each side.
      int half = (y - top) + 1 + tier / 2;
      for (int x = 8 - half; x < 8 + half; ++x)
        tile.set(x, y, x < 8 ? Rgb{44, 110, 62} : Rgb{30, 84, 50});
    }
  }
}

void paintBushSeed(TilePicture& tile) {
  paintMound(tile);
  tile.fillDisc(5.5, 9.5, 3.6, Rgb{58, 124, 48});
  tile.fillDisc(10.5, 9.5, 3.6, Rgb{52, 116, 44});
  tile.fillDisc(8.0, 7.0, 4.0, Rgb{74, 148, 58});
  const int berries[][2] = {{5, 9}, {9, 6}, {11, 10}, {7, 11}};
  for (const auto& b : berries) tile.set(b[0], b[1], Rgb{200, 30, 48});
}

void paintFlowerSeed(TilePicture& tile) {
  paintMound(tile);
  paintStem(tile, 8, 7, 13, Rgb{70, 140, 50});
  tile.set(9, 11, Rgb{86, 162, 60});
  tile.set(10, 10, Rgb{86, 162, 60});
  tile.set(6, 10, Rgb{86, 162, 60});
  for (int i = 0; i < 5; ++i) {
    // Starts at the top, since y grows downwards, and goes on in steps of 72 degrees; the first
    // petal is centred at (8.5, 2.4).
    double a = -kPi / 2 + i * 2 * kPi / 5;
    tile.fillDisc(8.5 + 2.6 * std::cos(a), 5.0 + 2.6 * std::sin(a), 1.6, Rgb{236, 104, 160});
  }
  // Painted after the petals so that it covers their inner ends.
  tile.fillDisc(8.5, 5.0, 1.3, Rgb{250, 210, 50});
}

// The seed of any species: a seed grain sprouting a first leaf.
void paintGenericSeed(TilePicture& tile) {
  paintMound(tile);
  for (int y = 8; y <= 13; ++y)
    for (int x = 4; x <= 11; ++x) {
      double dx = (x + 0.5 - 8.0) / 4.0, dy = (y + 0.5 - 11.0) / 3.0;
      if (dx * dx + dy * dy <= 1.0) tile.set(x, y, Mix(Rgb{196, 148, 84}, Rgb{140, 96, 50}, (y - 8) / 5.0));
    }
  tile.set(6, 9, Rgb{226, 190, 130});
  // The sprout comes after the grain, so its foot in row 8 stays visible on top of it.
  paintStem(tile, 8, 4, 8, Rgb{84, 156, 60});
  tile.fillDisc(10.0, 4.0, 1.8, Rgb{104, 180, 70});
  tile.fillDisc(6.2, 5.0, 1.4, Rgb{92, 170, 64});
}
}  // namespace

void PaintSun(TilePicture& tile) {
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4;
    // r runs from 5.0 to 7.0, which leaves a gap to the disc of radius 4.2 and reaches column 15
    // at most.
    for (double r = 5.0; r <= 7.4; r += 0.5)
      tile.set(int(std::floor(8.0 + r * std::cos(a))), int(std::floor(8.0 + r * std::sin(a))), Rgb{255, 196, 40});
  }
  for (int y = 0; y < TilePicture::Size; ++y)
    for (int x = 0; x < TilePicture::Size; ++x) {
      double d = std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0);
      if (d <= 4.2) tile.set(x, y, Mix(Rgb{255, 246, 150}, Rgb{255, 176, 30}, d / 4.2));
    }
}

void PaintPump(TilePicture& tile) {
  // Base plate, body with a gauge, and the lever on top.
  tile.fillRect(2, 14, 13, 15, Rgb{70, 72, 76});
  // Repaints the upper row of the plate as a lit edge, so it must follow the darker fill.
  tile.fillRect(2, 14, 13, 14, Rgb{104, 106, 110});
  for (int y = 6; y <= 13; ++y)
    for (int x = 4; x <= 11; ++x) {
      // Light falls from the left: the factor drops from 1.15 at x = 4 to 0.66 at x = 11.
      double lit = 1.15 - 0.07 * (x - 4);
      tile.set(x, y, Shade(Rgb{178, 52, 40}, lit));
    }
  tile.fillRect(4, 6, 11, 6, Rgb{210, 90, 70});
  tile.fillDisc(8.0, 10.0, 2.0, Rgb{236, 232, 220});
  tile.set(8, 9, Rgb{40, 40, 40});
  tile.set(7, 10, Rgb{40, 40, 40});
  tile.fillRect(7, 3, 8, 5, Rgb{90, 92, 96});
  tile.fillRect(3, 2, 12, 2, Rgb{120, 122, 128});
  tile.set(2, 2, Rgb{40, 40, 44});
  tile.set(13, 2, Rgb{40, 40, 44});
  // Outlet stubs on both sides, where hoses join.
  tile.fillRect(12, 9, 13, 11, Rgb{98, 100, 104});
  tile.fillRect(2, 9, 3, 11, Rgb{98, 100, 104});
}

void PaintSeedTile(TilePicture& tile, int kind) {
  switch (kind) {
    case TileFungusSeed: paintFungusSeed(tile); break;
    case TileSeedDeciduous: paintDeciduousSeed(tile); break;
    case TileSeedConifer: paintConiferSeed(tile); break;
    case TileSeedBush: paintBushSeed(tile); break;
    case TileSeedFlower: paintFlowerSeed(tile); break;
    // Takes each kind without a picture of its own, including those PaintTileKind does not
    // recognise.
    default: paintGenericSeed(tile); break;
  }
}

}  // namespace tn::atlas
