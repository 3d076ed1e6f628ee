// The view: window-to-world positions, keyboard scrolling, pointer nudging, the minimap jump, zoom lookup.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "ui/paint/RenderSnapshot.h"
#include "ui/paint/MapScene.h"
#include "ui/view/Minimap.h"


// Converts window positions to world pixels and moves the view origin kept in g_mapScene. Key
// scrolling and the minimap jump write that origin directly, then call clampMapOrigin before they
// return. publishView passes the origin on together with the draw size.
int ZoomIndexForFactor(double factor) {
  int best = 0;
  // Logarithms compare ratios, not differences: between entries 1 and 2 the choice changes near
  // 1.41, not 1.5. A tie keeps the lower index.
  double bestDistance = std::fabs(std::log(TarnvelEngine::ZoomTable[0] / factor));
  for (int i = 1; i < TarnvelEngine::ZoomLevels; ++i) {
    const double distance = std::fabs(std::log(TarnvelEngine::ZoomTable[i] / factor));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// At zoom 2 and view 10, window pixel 5 gives 12.5 and so world pixel 12. The floor keeps
// positions left of the world negative.
int TarnvelEngine::worldXAt(int windowX) const { return int(std::floor(windowX / zoomFactor() + viewX())); }
int TarnvelEngine::worldYAt(int windowY) const { return int(std::floor(windowY / zoomFactor() + viewY())); }

void TarnvelEngine::publishView() const {
  if (g_world) PublishRenderView({g_mapScene.viewX, g_mapScene.viewY, g_drawWidth, g_drawHeight});
}

void TarnvelEngine::scrollByKeys() {
  if (!g_world) return;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  const int step = keys[SDL_SCANCODE_LALT] ? 2 : keys[SDL_SCANCODE_LSHIFT] ? 16 : 1;
  auto lower = [step](int32_t& origin) {
    // Stops at 0 when the step is larger than what is left: 5 with step 16 becomes 0.
    if (origin > 0) origin = std::max(0, origin - step);
  };
  if (keys[SDL_SCANCODE_RIGHT]) g_mapScene.viewX += step;
  if (keys[SDL_SCANCODE_LEFT]) lower(g_mapScene.viewX);
  if (keys[SDL_SCANCODE_UP]) lower(g_mapScene.viewY);
  if (keys[SDL_SCANCODE_DOWN]) g_mapScene.viewY += step;
  clampMapOrigin();
}

void TarnvelEngine::nudgePointerByKeys() {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  const struct {
    SDL_Scancode key;
    int dx, dy;
  } moves[] = {{SDL_SCANCODE_LEFT, -1, 0}, {SDL_SCANCODE_RIGHT, 1, 0}, {SDL_SCANCODE_UP, 0, -1}, {SDL_SCANCODE_DOWN, 0, 1}};
  for (const auto& move : moves) {
    if (!keys[move.key]) continue;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_WarpMouseGlobal(x + move.dx, y + move.dy);
  }
}

SDL_Rect TarnvelEngine::minimapRect() const { return MinimapRect(g_windowWidth); }

bool TarnvelEngine::minimapJump(int x, int y) {
  const SDL_Rect area = minimapRect();
  if (!showMinimap || !g_world || x < area.x || x >= area.x + area.w || y < area.y || y >= area.y + area.h) return false;
  // Multiplying before dividing keeps the fraction of a tile. The middle of the minimap on a map
  // 200 tiles wide gives pixel 1600, less half the draw width to centre it.
  g_mapScene.viewX = ((x - area.x) * g_world->width * 16) / MinimapWidth - g_drawWidth / 2;
  g_mapScene.viewY = ((y - area.y) * g_world->height * 16) / MinimapHeight - g_drawHeight / 2;
  clampMapOrigin();
  // Rounds down to an even pixel, the start of a 2-pixel cell; done last because clamping could
  // leave an odd origin.
  g_mapScene.viewX &= ~1;
  g_mapScene.viewY &= ~1;
  return true;
}
