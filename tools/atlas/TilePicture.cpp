// Pixel helpers of the atlas generator's tile pictures and the choice of painter per tile kind.
#include "TilePicture.h"

#include <algorithm>
#include <cmath>

#include "world/map/Hose.h"
#include "world/core/PositionHash.h"
#include "world/map/TileKind.h"

namespace tn::atlas {
namespace {
// Provides the colour arithmetic, the repeatable noise and the drawing primitives that the
// painters share, and picks the painter for a kind. Drawing ends in set, which guards the borders,
// keeps the two reserved colours out and marks the pixel as painted; blend relies on that mark.
bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// The bounds are long because std::clamp needs the same type as the result of lround.
uint8_t clampByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
  return Rgb{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}

Rgb Shade(Rgb c, double factor) { return Rgb{clampByte(c.r * factor), clampByte(c.g * factor), clampByte(c.b * factor)}; }

double Noise(int x, int y, int seed) {
  // The unsigned product wraps around, which is well defined and gives the same value on each run.
  const uint32_t h = hashMix(positionSeed(x, y) + uint32_t(seed) * 2246822519u);
  // Uses the low 24 bits, so both 0.0 and 1.0 can occur.
  return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

TilePicture::TilePicture() {
  for (auto& row : pixels_) row.fill(Background);
}

void TilePicture::set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= Size || y >= Size) return;
  // Flipping the lowest bit of blue is invisible but enough: the background's 236 becomes 237, the
  // marker's 168 becomes 169.
  if (same(colour, Background) || same(colour, Marker)) colour.b = uint8_t(colour.b ^ 1);
  pixels_[y][x] = colour;
  painted_[y][x] = true;
}

void TilePicture::blend(int x, int y, Rgb colour, double alpha) {
  // The check in set would come too late, because painted_ and pixels_ are read first.
  if (x < 0 || y < 0 || x >= Size || y >= Size) return;
  set(x, y, painted_[y][x] ? Mix(pixels_[y][x], colour, alpha) : colour);
}

void TilePicture::fillRect(int x0, int y0, int x1, int y1, Rgb colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set(x, y, colour);
}

void TilePicture::fillDisc(double cx, double cy, double radius, Rgb colour) {
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) set(x, y, colour);
}

// Unlike set, this does not check the range, so x and y must lie in 0..15.
bool TilePicture::isOpen(int x, int y) const { return !painted_[y][x]; }

TilePicture PaintTileKind(int kind) {
  TilePicture tile;
  if (IsWaterLevelKind(kind)) {
    // Levels count from 1, so the first level kind fills one row.
    PaintWaterLevel(tile, kind - TileWaterLevelFirst + 1);
  } else if (IsHoseKind(kind)) {
    PaintHose(tile, HoseMaskOfKind(kind));
  } else {
    switch (kind) {
      case TileStone: PaintStone(tile); break;
      case TileIceBlock: PaintIceBlock(tile); break;
      case TileEarth: PaintEarth(tile, 0, 15, true); break;
      case TileSpring: PaintSpring(tile); break;
      case TileCulvert: PaintCulvert(tile); break;
      case TileCulvertOpenTop: PaintCulvertOpenTop(tile); break;
      case TileSun: PaintSun(tile); break;
      case TilePump: PaintPump(tile); break;
      // Needs its own case, or the default would paint a seed on the empty tile.
      case TileEmpty: break;
      default: PaintSeedTile(tile, kind); break;
    }
  }
  return tile;
}

}  // namespace tn::atlas
