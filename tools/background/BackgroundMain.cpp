// Draws data/background.png: a morning sky fading to the horizon, soft clouds and two ranges of far hills.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "world/core/PositionHash.h"

namespace {
// Paints a picture pixel by pixel and saves it as a PNG at the path given as the only argument.
// Fractal sums four layers of lattice noise drawn from Hash with fixed seeds; the result shapes
// both the cloud cover and, through Ridge, the hill outlines. Each pixel is layered back to front
// with Mix: sky, cloud, far hills, near hills.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

uint32_t Hash(int x, int y, uint32_t seed) {
  return hashMix(positionSeed(x, y) + seed * 2246822519u);
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise in 0..1 on a lattice of `cell` pixels, repeating every `period` lattice steps in x.
double Noise(double x, double y, double cell, int period, uint32_t seed) {
  double gx = x / cell, gy = y / cell;
  int ix = int(std::floor(gx)), iy = int(std::floor(gy));
  double fx = Smooth(gx - ix), fy = Smooth(gy - iy);
  // The double remainder keeps the column in 0..period-1 even for negative i: with period 4,
  // column 4 reads column 0 and -1 reads 3.
  auto at = [&](int i, int j) { return (Hash(((i % period) + period) % period, j, seed) & 0xffff) / 65535.0; };
  double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
  double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

double Fractal(double x, double y, double cell, int period, uint32_t seed) {
  double sum = 0, weight = 0.5, total = 0;
  for (int octave = 0; octave < 4; ++octave) {
    sum += weight * Noise(x, y, cell, period, seed + uint32_t(octave));
    total += weight;
    cell /= 2;
    // Doubling the period as the cell halves keeps the repeat width: 4 cells of 256 and 8 of 128
    // both span 1024 pixels.
    period *= 2;
    weight /= 2;
  }
  // The weights add up to 0.9375, so dividing brings the sum back to 0..1.
  return sum / total;
}

struct Colour {
  double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Height of a hill range at column x, in pixels from the top.
double Ridge(int x, double base, double amplitude, double cell, uint32_t seed) {
  // Noise only lifts the ridge: base 599 with amplitude 150 gives rows from about 449 to 599.
  return base - amplitude * Fractal(x, 0.5, cell, int(kWidth / cell), seed);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_RGB24);
  if (!picture) return 1;
  const Colour zenith{92, 140, 212}, horizon{196, 220, 240}, cloud{250, 252, 255};
  const Colour farHills{150, 176, 204}, nearHills{118, 150, 170};
  for (int y = 0; y < kHeight; ++y) {
    // Rows are stepped by pitch, which may exceed 3 * kWidth because of padding.
    auto* row = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch;
    for (int x = 0; x < kWidth; ++x) {
      Colour c = Mix(zenith, horizon, std::pow(double(y) / kHeight, 0.8));
      // Clouds thin out towards the horizon and are stretched sideways.
      double density = Fractal(x, y * 2.2, 256, kWidth / 256, 7) - 0.52;
      // Cover starts at noise 0.52 and is full from about 0.83; the second factor is 1 down to row
      // 92 and reaches 0 near row 553.
      double cover = std::clamp(density * 3.2, 0.0, 1.0) * std::clamp(1.2 - double(y) / (kHeight * 0.6), 0.0, 1.0);
      c = Mix(c, cloud, cover * 0.85);
      if (y > Ridge(x, kHeight * 0.78, 150, 256, 21)) c = Mix(c, farHills, 0.8);
      if (y > Ridge(x, kHeight * 0.92, 120, 192, 42)) c = Mix(c, nearHills, 0.9);
      row[3 * x] = uint8_t(std::lround(std::clamp(c.r, 0.0, 255.0)));
      row[3 * x + 1] = uint8_t(std::lround(std::clamp(c.g, 0.0, 255.0)));
      row[3 * x + 2] = uint8_t(std::lround(std::clamp(c.b, 0.0, 255.0)));
    }
  }
  int result = IMG_SavePNG(picture, argv[1]);
  SDL_FreeSurface(picture);
  if (result != 0) {
    std::fprintf(stderr, "Cannot write %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  return 0;
}
