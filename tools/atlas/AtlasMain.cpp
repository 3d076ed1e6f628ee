// Draws data/tiles.png: one framed 16 x 16 picture per tile kind, in reading order, on the atlas background.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "TilePicture.h"
#include "world/map/TileKind.h"

namespace {
// Lays the tile pictures out in a grid of seven columns and saves them as a PNG at the path given
// on the command line. The surface is first filled with the background, then each kind gets an 18
// x 18 outline around the picture from PaintTileKind.
constexpr int kColumns = 7;
constexpr int kPitch = 20;   // outline (18) plus a 2-pixel gap, so outlines never touch
constexpr int kMargin = 2;

// No bounds check; the three bytes per pixel match the RGB24 surface made in main.
void putPixel(SDL_Surface* surface, int x, int y, tn::atlas::Rgb colour) {
  auto* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  // Rounds up, so a partly filled last row counts: 43 kinds would need (43 + 6) / 7 = 7 rows.
  const int rows = (TileKindCount + kColumns - 1) / kColumns;
  // The last column and row need no gap after them, hence the - 2: the width is 4 + 140 - 2 = 142.
  const int width = 2 * kMargin + kColumns * kPitch - 2, height = 2 * kMargin + rows * kPitch - 2;
  SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (!atlas) {
    std::fprintf(stderr, "cannot create the atlas surface: %s\n", SDL_GetError());
    return 1;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) putPixel(atlas, x, y, tn::atlas::Background);

  for (int kind = 0; kind < TileKindCount; ++kind) {
    // Kind 8 falls in column 1, row 1, so its outline starts at (22, 22) and its picture at (23,
    // 23).
    const int ox = kMargin + (kind % kColumns) * kPitch, oy = kMargin + (kind / kColumns) * kPitch;
    for (int i = 0; i < 18; ++i) {
      putPixel(atlas, ox + i, oy, tn::atlas::Marker);
      putPixel(atlas, ox + i, oy + 17, tn::atlas::Marker);
      putPixel(atlas, ox, oy + i, tn::atlas::Marker);
      putPixel(atlas, ox + 17, oy + i, tn::atlas::Marker);
    }
    tn::atlas::TilePicture tile = tn::atlas::PaintTileKind(kind);
    for (int y = 0; y < tn::atlas::TilePicture::Size; ++y)
      for (int x = 0; x < tn::atlas::TilePicture::Size; ++x) putPixel(atlas, ox + 1 + x, oy + 1 + y, tile.at(x, y));
  }

  int status = 0;
  if (IMG_SavePNG(atlas, argv[1]) != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[1], IMG_GetError());
    status = 1;
  }
  SDL_FreeSurface(atlas);
  return status;
}
