// Screen buffers, label layout and the view: zoom, scrolling and the clamped map origin.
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

int32_t ScreenBufferSide(int32_t windowSide, int32_t maxTextureSide) {
  int32_t side = (int32_t(2.0 * windowSide) + 4) & ~1;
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

int EvenBelow(double value) { return int(std::floor(value)) & ~1; }
}  // namespace

void TarnvelEngine::destroyScreenTextures() {
  tileTextureValid = false;
  canvasUploaded = false;
  for (SDL_Texture** texture : {&canvasTexture, &snapshotTexture, &worldTexture, &tileTexture}) {
    if (*texture) SDL_DestroyTexture(*texture);
    *texture = nullptr;
  }
}

bool TarnvelEngine::createScreenBuffers() {
  SDL_RendererInfo info{};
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
  snapshotRect = {0, 0, 0, 0};
  snapshotParts.clear();

  destroyScreenTextures();
  canvasTexture = MakeTexture(SDL_TEXTUREACCESS_STREAMING, true);
  snapshotTexture = MakeTexture(SDL_TEXTUREACCESS_STREAMING, true);
  worldTexture = MakeTexture(SDL_TEXTUREACCESS_TARGET, false);
  // Without the tile cache the tiles are drawn straight onto the world texture each frame.
  tileTexture = MakeTexture(SDL_TEXTUREACCESS_TARGET, false);
  if (tileTexture) SDL_SetTextureBlendMode(tileTexture, SDL_BLENDMODE_NONE);
  bool made = g_canvas && snapshotMade && canvasTexture && snapshotTexture && worldTexture;
  if (!made) TN_LOG(LogError, "Cannot create the %dx%d screen buffers: %s", g_bufferWidth, g_bufferHeight, SDL_GetError());

  setZoom(zoomIndex, g_windowWidth / 2, g_windowHeight / 2);
  return made;
}

void TarnvelEngine::layoutLabels() {
  const int width = g_windowWidth, height = g_windowHeight;
  int consoleHeight = g_console ? g_console->height() : 0;
  consoleLineLabel->place(0, height - 22, width, 22);
  consoleTextLabel->place(0, height - 22 - (consoleHeight + 1) * 14, width, (consoleHeight + 1) * 14);
  hud.placeMonitor(width, showMinimap);
}

double TarnvelEngine::viewX() const {
  if (g_world && g_mapScene.viewX == EvenBelow(viewPosX)) return viewPosX;
  return g_world ? double(g_mapScene.viewX) : viewPosX;
}

double TarnvelEngine::viewY() const {
  if (g_world && g_mapScene.viewY == EvenBelow(viewPosY)) return viewPosY;
  return g_world ? double(g_mapScene.viewY) : viewPosY;
}

void TarnvelEngine::setZoom(int index, int windowX, int windowY) {
  double oldZoom = zoomFactor();
  double anchorX = windowX / oldZoom + viewX(), anchorY = windowY / oldZoom + viewY();
  zoomIndex = std::clamp(index, 0, ZoomLevels - 1);
  double zoom = zoomFactor();
  g_drawWidth = std::min(g_bufferWidth, (int(std::ceil(g_windowWidth / zoom)) + 3) & ~1);
  g_drawHeight = std::min(g_bufferHeight, (int(std::ceil(g_windowHeight / zoom)) + 3) & ~1);
  if (g_canvas) {
    g_canvas->width = uint32_t(g_drawWidth);
    g_canvas->height = uint32_t(g_drawHeight);
    std::fill_n(g_canvas->pixels, std::size_t(g_drawWidth) * std::size_t(g_drawHeight), 0u);
    g_canvasEdits.fetch_add(1, std::memory_order_release);
  }
  scrollTo(anchorX - windowX / zoom, anchorY - windowY / zoom);
  publishView();
}

void TarnvelEngine::scrollTo(double x, double y) {
  if (!g_world) return;
  double zoom = zoomFactor();
  double limitX = std::max(0.0, g_world->width * 16.0 - g_windowWidth / zoom);
  double limitY = std::max(0.0, g_world->height * 16.0 - g_windowHeight / zoom);
  viewPosX = std::min(limitX, std::max(0.0, x));
  viewPosY = std::min(limitY, std::max(0.0, y));
  g_mapScene.viewX = EvenBelow(viewPosX);
  g_mapScene.viewY = EvenBelow(viewPosY);
  clampMapOrigin();
}

void TarnvelEngine::clampMapOrigin() {
  if (!g_world) return;
  g_mapScene.viewX = std::clamp(g_mapScene.viewX, 0, std::max(0, g_world->width * 16 - g_drawWidth));
  g_mapScene.viewY = std::clamp(g_mapScene.viewY, 0, std::max(0, g_world->height * 16 - g_drawHeight));
}
