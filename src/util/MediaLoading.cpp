// Loading pictures through SDL_image into RGBA canvases.
#include "util/MediaLoading.h"

#include <SDL_image.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "util/RegularFileStream.h"

// Turns pictures from files or memory into RGBA canvases. Both loaders make an SDL stream and pass
// it on, even when null, to LoadCanvasFromStream, which decodes it, converts the result to
// ARGB8888 and has the pixels copied one by one through SurfacePixel. The fixed format matters: it
// makes SurfacePixel take its four-byte case, whose rotation gives RGBA. Both surfaces are freed
// on the way, so only the canvas is left to the caller.
Canvas* CanvasFromSurface(SDL_Surface* surface) {
  Canvas* canvas = CanvasCreate(static_cast<uint32_t>(surface->w), static_cast<uint32_t>(surface->h));
  if (!canvas) return nullptr;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      canvas->pixels[static_cast<size_t>(y) * canvas->width + x] = SurfacePixel(surface, x, y);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return canvas;
}

uint32_t SurfacePixel(SDL_Surface* surface, int x, int y) {
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  const int bytesPerPixel = surface->format->BytesPerPixel;
  // Rows lie pitch bytes apart, which can be more than width times bytesPerPixel when rows are
  // padded.
  const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * bytesPerPixel;
  switch (bytesPerPixel) {
    case 1: return p[0];
    case 2: {
      uint16_t value;
      std::memcpy(&value, p, sizeof value);
      return value;
    }
    case 3: return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
    case 4: {
      uint32_t value = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
      // Opaque red, 0xFFFF0000 as ARGB, becomes 0xFF0000FF: alpha moves from the top byte to the
      // lowest.
      return value << 8 | value >> 24;
    }
    default: return 0;
  }
}

Canvas* LoadCanvasFromStream(SDL_RWops* stream) {
  SDL_Surface* loaded = IMG_Load_RW(stream, 1);
  if (!loaded) {
    // A picture that does not load is the caller's to handle, never a reason to end the program.
    std::printf("s == NULL (tile_data == %p)\n", static_cast<void*>(stream));
    std::printf("IMG_Load_RW: %s\n", SDL_GetError());
    return nullptr;
  }
  std::printf("Loaded surface with a size of %dx%d\n", loaded->w, loaded->h);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // The conversion made a separate surface, so the decoded one goes before the check and is freed
  // on both paths.
  SDL_FreeSurface(loaded);
  if (!converted) return nullptr;
  Canvas* canvas = CanvasFromSurface(converted);
  SDL_FreeSurface(converted);
  return canvas;
}

Canvas* LoadCanvasFromFile(const char* path) {
  SDL_RWops* stream = RegularFileStream(path);
  if (!stream) std::printf("Failed loading '%s'\n", path ? path : "");
  Canvas* canvas = LoadCanvasFromStream(stream);
  if (canvas) std::printf("Loaded object with a size of %ux%u\n", canvas->width, canvas->height);
  return canvas;
}

Canvas* LoadCanvasFromMemory(const void* data, size_t size) {
  // SDL takes the length as an int; a larger size gives no stream instead of a wrapped length.
  SDL_RWops* stream = size <= INT_MAX ? SDL_RWFromConstMem(data, static_cast<int>(size)) : nullptr;
  if (stream) SDL_RWseek(stream, 0, RW_SEEK_SET);
  return LoadCanvasFromStream(stream);
}
