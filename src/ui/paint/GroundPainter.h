// Procedural ground pictures (earth, grass, moss, underside, tufts, stone, ice) painted into ARGB surfaces.
#pragma once

#include <cstdint>

struct SDL_Surface;

namespace tn {
// The integer mix of the position hashes: m = (v ^ (v >> 13)) * 1274126177, then m ^ (m >> 16).
uint32_t GroundMix(uint32_t v);
// Tileable value noise in 0..1 that repeats every `period` pixels (period / cell lattice steps).
double ValueNoise2D(double x, double y, int cell, int period, int variant, int salt);
}  // namespace tn

// Each painter returns a new ARGB8888 surface (the caller frees it), or null when none can be made.
// Pictures are width x height; the strips are width x 4 and transparent where nothing is painted.
SDL_Surface* PaintEarth(int width, int height, int variant);
SDL_Surface* PaintGrassTopSurface(SDL_Surface* earth, int variant, int edges);  // bit 1 left, bit 2 right
SDL_Surface* PaintMossLineSurface(SDL_Surface* earth, int variant);
SDL_Surface* PaintUndersideSurface(int width, int variant);
SDL_Surface* PaintGrassTuftsSurface(int width, int variant);
SDL_Surface* PaintStoneSurface(int width, int height, int variant, int finish);  // 0 plain, 1 lit, 2 lit + moss
SDL_Surface* PaintIceSurface(int width, int height, int variant, int snow);      // non-zero: snow on top
