// Painting the renderer's animal scene into the refresh buffer: each animal's picture, mirrored when it
// faces left, tilted while a walker swims, tinted blue where it is under water.
#include <algorithm>
#include <cmath>

#include "simulation/Simulation.h"
#include "animals/AnimalScene.h"
#include "animals/AnimalSprites.h"

namespace {

int FloorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

uint32_t UnderWater(uint32_t pixel) {
  const uint32_t r = pixel >> 24, g = (pixel >> 16) & 0xffu, b = (pixel >> 8) & 0xffu;
  return ((3 * r + 16) / 4) << 24 | ((3 * g + 80) / 4) << 16 | ((3 * b + 208) / 4) << 8 | 0xffu;
}

}  // namespace

void Simulation::paintSprites(uint32_t* pixels, int pixelsWide, int pixelsHigh, int originX, int originY) {
  // Only the render thread adopts scenes (slot 12), so the drawn one is read here without the mutex.
  const AnimalScene* scene = animals.drawnScene();
  if (!scene || scene->draws.empty() || !pixels) return;
  for (const AnimalScene::Draw& d : scene->draws) {
    const int kind = d.kind, variant = d.variant;
    const AnimalFrame& frame = AnimalSpriteFrame(kind, variant, d.frame);
    const int w = frame.width, h = frame.height;
    const int left = d.x - w / 2, top = d.row - h + 1;
    if (left + w <= originX || left >= originX + pixelsWide || top >= originY + pixelsHigh) continue;
    const bool mirrored = (d.flags & AnimalDrawFacingLeft) != 0;
    const bool swimming = (d.flags & AnimalDrawSwimming) != 0;
    // A swimming walker holds its head up and its back end under.
    const long tiltDepth = swimming ? std::lround(h * 0.35) : 0;
    for (int i = 0; i < w; ++i) {
      const int px = left + i - originX;
      if (px < 0 || px >= pixelsWide) continue;
      const int u = mirrored ? w - 1 - i : i;
      const int s = mirrored ? i : w - 1 - i;
      const int tilt = swimming ? int(std::lround(double(s) * double(tiltDepth) / double(std::max(1, w - 1)))) : 0;
      const int cellX = FloorHalf(originX + px);
      for (int j = 0; j < h; ++j) {
        const int py = top + j + tilt - originY;
        if (py < 0 || py >= pixelsHigh) continue;
        const char letter = frame.rows[j][u];
        if (letter == '.') continue;
        const uint32_t colour = AnimalSpriteLetterColour(kind, variant, d.flags, letter, u, j);
        if (colour == 0) continue;
        uint32_t pixel = colour << 8 | 0xffu;
        const int cellY = FloorHalf(originY + py);
        if (core.cellInGrid(cellX, cellY) && mass(cellX, cellY) >= 0.5f) {
          pixel = UnderWater(pixel);
          if (swimming) pixel = UnderWater(pixel);
        }
        pixels[size_t(py) * size_t(pixelsWide) + size_t(px)] = pixel;
      }
    }
  }
}
