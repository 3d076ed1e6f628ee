// Screen buffers and label layout for the window size.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "console/ConsoleBuffer.h"
#include "ui/paint/RenderSnapshot.h"
#include "util/Canvas.h"
#include "util/CorvanLog.h"
#include "ui/paint/MapScene.h"

// Sizes what a frame is drawn into and lays the labels along the window's bottom edge.
// createScreenBuffers turns the window size into g_bufferWidth and g_bufferHeight; MakeTexture
// reads those globals, so they must be set before any texture is made. Canvas, snapshot buffers
// and textures are replaced together so that their sizes agree. A side is twice the window's plus
// 4 and even: 1024 gives 2052.
int32_t ScreenBufferSide(int32_t windowSide, int32_t maxTextureSide) {
  int32_t side = (int32_t(2.0 * windowSide) + 4) & ~1;
  // A limit of 0 means none is known. With a limit of 2047, a wanted side of 2052 becomes 2046,
  // still even.
  if (maxTextureSide > 0 && side > maxTextureSide) side = maxTextureSide & ~1;
  return side;
}

namespace {

// Pictures drawn into are ARGB8888, a format the GL renderer keeps natively: with another one, Mesa's
// software GL copied the whole texture each time a frame drew into it.
SDL_Texture* MakeTexture(int access, bool blend) {
  const uint32_t format = access == SDL_TEXTUREACCESS_TARGET ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA8888;
  SDL_Texture* texture = SDL_CreateTexture(g_renderer, format, access, g_bufferWidth, g_bufferHeight);
  if (texture && blend) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}
}  // namespace

// Clearing both flags makes drawTiles and drawCanvas fill the next textures from scratch. The
// pointers end null, so a second call destroys nothing.
void TarnvelEngine::destroyScreenTextures() {
  screen.tileTextureValid = false;
  screen.canvasUploaded = false;
  for (SDL_Texture** texture :
       {&screen.canvasTexture, &screen.snapshotTexture, &screen.worldTexture, &screen.tileTexture}) {
    if (*texture) SDL_DestroyTexture(*texture);
    *texture = nullptr;
  }
}

bool TarnvelEngine::createScreenBuffers() {
  SDL_RendererInfo info{};
  // Without a renderer info stays zeroed, and the sides are not capped.
  if (g_renderer) SDL_GetRendererInfo(g_renderer, &info);
  g_bufferWidth = ScreenBufferSide(g_windowWidth, info.max_texture_width);
  g_bufferHeight = ScreenBufferSide(g_windowHeight, info.max_texture_height);
  if (g_bufferWidth < 2 * g_windowWidth + 4 || g_bufferHeight < 2 * g_windowHeight + 4) {
    TN_LOG(LogWarn, "Screen buffers limited to %dx%d by the renderer; zoomed out, the view does not fill the window",
           g_bufferWidth, g_bufferHeight);
  }

  CanvasFree(g_canvas);
  g_canvas = CanvasCreate(uint32_t(g_bufferWidth), uint32_t(g_bufferHeight));
  const bool snapshotMade = AllocateSnapshotBuffers(g_bufferWidth, g_bufferHeight);
  // drawSnapshot copies the texture only while this rectangle equals the wanted view, so emptying
  // it keeps the new texture off the screen until a picture is uploaded.
  screen.snapshotRect = {0, 0, 0, 0};
  screen.snapshotParts.clear();

  destroyScreenTextures();
  screen.canvasTexture = MakeTexture(SDL_TEXTUREACCESS_STREAMING, true);
  screen.snapshotTexture = MakeTexture(SDL_TEXTUREACCESS_STREAMING, true);
  screen.worldTexture = MakeTexture(SDL_TEXTUREACCESS_TARGET, false);
  // Without the tile cache the tiles are drawn straight onto the world texture each frame.
  screen.tileTexture = MakeTexture(SDL_TEXTUREACCESS_TARGET, false);
  if (screen.tileTexture) SDL_SetTextureBlendMode(screen.tileTexture, SDL_BLENDMODE_NONE);
  bool made = g_canvas && snapshotMade && screen.canvasTexture && screen.snapshotTexture && screen.worldTexture;
  if (!made) TN_LOG(LogError, "Cannot create the %dx%d screen buffers: %s", g_bufferWidth, g_bufferHeight, SDL_GetError());

  view.fitWindow({g_windowWidth, g_windowHeight}, {g_bufferWidth, g_bufferHeight});
  return made;
}

// Works up from the bottom edge. With a console height of 10 in a 768-pixel window, consoleText is
// 154 tall and starts at 592, ending at 746 where consoleLine begins. Both labels must already
// exist.
void TarnvelEngine::layoutLabels() {
  const int width = g_windowWidth, height = g_windowHeight;
  int consoleHeight = g_console ? g_console->height() : 0;
  labels.consoleLine->place(0, height - 22, width, 22);
  labels.consoleText->place(0, height - 22 - (consoleHeight + 1) * 14, width, (consoleHeight + 1) * 14);
  hud.placeMonitor(width, view.showMinimap);
}
