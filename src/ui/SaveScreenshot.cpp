// The screenshot: the renderer's output read back into a surface and saved as PNG.
#include "ui/SaveScreenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/EngineGlobals.h"
#include "util/CorvanLog.h"

// Copies the renderer's current output, at its real pixel size, into a temporary ARGB surface and
// writes that as a PNG. It returns true only if both steps succeed; without a renderer or with
// empty output it stops before allocating.
bool saveScreenshot(const std::string& path) {
  int width = 0, height = 0;
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return false;
  bool saved = SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) == 0 &&
               IMG_SavePNG(picture, path.c_str()) == 0;
  if (!saved) TN_LOG(LogError, "Screenshot %s failed: %s", path.c_str(), SDL_GetError());
  SDL_FreeSurface(picture);
  return saved;
}
