// A 16 x 16 RGB tile picture for the atlas generator; untouched pixels keep the background colour.
#pragma once

#include <array>
#include <cstdint>

namespace tn::atlas {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb Background{147, 187, 236};
constexpr Rgb Marker{50, 97, 168};

// Mixes a toward b by t (0..1).
Rgb Mix(Rgb a, Rgb b, double t);
// Brightens (> 1) or darkens (< 1) a colour.
Rgb Shade(Rgb c, double factor);
// A repeatable value 0..1 per position and seed.
double Noise(int x, int y, int seed);

class TilePicture {
 public:
  static constexpr int Size = 16;
  TilePicture();
  // Sets a pixel inside the tile; colours equal to the atlas background or marker are nudged,
  // so a painted pixel never reads as open or as part of a frame outline.
  void set(int x, int y, Rgb colour);
  // Blends toward colour by alpha over what is there (background counts as the colour itself).
  void blend(int x, int y, Rgb colour, double alpha);
  void fillRect(int x0, int y0, int x1, int y1, Rgb colour);  // inclusive corners
  void fillDisc(double cx, double cy, double radius, Rgb colour);
  bool isOpen(int x, int y) const;
  Rgb at(int x, int y) const { return pixels_[y][x]; }

 private:
  std::array<std::array<Rgb, Size>, Size> pixels_;
  std::array<std::array<bool, Size>, Size> painted_{};
};

// Paints the picture of one tile kind 0..41.
TilePicture PaintTileKind(int kind);

// Painters by family (TileGroundPictures.cpp, TileIconPictures.cpp, TileHosePictures.cpp).
void PaintStone(TilePicture& tile);
void PaintIceBlock(TilePicture& tile);
// Earth in rows firstRow..lastRow, with a grass top when grassTop is set.
void PaintEarth(TilePicture& tile, int firstRow, int lastRow, bool grassTop);
void PaintSpring(TilePicture& tile);
void PaintCulvert(TilePicture& tile);
void PaintCulvertOpenTop(TilePicture& tile);
void PaintWaterLevel(TilePicture& tile, int level);
void PaintSun(TilePicture& tile);
void PaintPump(TilePicture& tile);
void PaintSeedTile(TilePicture& tile, int kind);
void PaintHose(TilePicture& tile, int32_t mask);

}  // namespace tn::atlas
