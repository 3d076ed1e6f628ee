// Pictures loaded into canvases, and single pixels read from SDL surfaces.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "util/Canvas.h"

// The pixel at (x, y) by the surface's bytes per pixel: 1 the byte, 2 the 16-bit value, 3 the bytes
// in memory order (low first), 4 the little-endian value rotated left by 8 (ARGB becomes RGBA);
// 0 for other sizes and for positions outside the surface.
uint32_t SurfacePixel(SDL_Surface* surface, int x, int y);

// A new canvas of the surface's size holding its pixels read with SurfacePixel (so an ARGB8888
// surface gives RGBA pixels); null when the canvas cannot be made.
Canvas* CanvasFromSurface(SDL_Surface* surface);

// Loads a picture (any format SDL_image reads) from stream, which the load closes, into a new
// RGBA canvas. Null, after two messages on standard output, when the picture cannot be loaded.
Canvas* LoadCanvasFromStream(SDL_RWops* stream);
Canvas* LoadCanvasFromFile(const char* path);
Canvas* LoadCanvasFromMemory(const void* data, size_t size);
